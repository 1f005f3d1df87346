#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TRun {
    int code = -1;
    QString output;
};

TRun RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    TRun r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r.code = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

} // namespace

#ifdef PICTOVA_BUILD_DIR
// A staged installation: the program, its desktop file (valid), the ".pictx"
// type (valid XML; the MIME database built from it maps *.pictx to it) and the icon.
TEST(Install, StagedInstallRegistersTheTypeAndTheDesktopFile)
{
    QTemporaryDir stage;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), stage.path());
    const TRun install = RunTool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(PICTOVA_BUILD_DIR),
                                                       QStringLiteral("--prefix"), QStringLiteral("/usr/local")},
                             env);
    ASSERT_EQ(install.code, 0) << qPrintable(install.output);
    const QString share = stage.path() + QStringLiteral("/usr/local/share");
    EXPECT_TRUE(QFile::exists(stage.path() + QStringLiteral("/usr/local/bin/pictova")));
    EXPECT_TRUE(QFile::exists(share + QStringLiteral("/icons/hicolor/scalable/apps/com.mavrenlabs.pictova.svg")));
    EXPECT_TRUE(QDir(share + QStringLiteral("/pictova")).exists());
    // Nothing was registered outside the stage: the databases stay untouched.
    EXPECT_FALSE(QFile::exists(share + QStringLiteral("/mime/globs2")));

    const QString desktop = share + QStringLiteral("/applications/com.mavrenlabs.pictova.desktop");
    const TRun validate = RunTool(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(validate.code, 0) << qPrintable(validate.output);
    EXPECT_TRUE(validate.output.isEmpty()) << qPrintable(validate.output);
    QFile desktopFile(desktop);
    ASSERT_TRUE(desktopFile.open(QIODevice::ReadOnly));
    const QByteArray entry = desktopFile.readAll();
    EXPECT_TRUE(entry.contains("\nExec=pictova %F\n"));
    EXPECT_TRUE(entry.contains("application/x-pictx;"));
    EXPECT_FALSE(entry.contains("zentro"));

    const QString mimeXml = share + QStringLiteral("/mime/packages/com.mavrenlabs.pictova.xml");
    const TRun lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), mimeXml});
    EXPECT_EQ(lint.code, 0) << qPrintable(lint.output);
    const TRun update = RunTool(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")});
    ASSERT_EQ(update.code, 0) << qPrintable(update.output);
    QFile globs(share + QStringLiteral("/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(globs.readAll().contains(":application/x-pictx:*.pictx"));
    QFile subclasses(share + QStringLiteral("/mime/subclasses"));
    ASSERT_TRUE(subclasses.open(QIODevice::ReadOnly));
    EXPECT_TRUE(subclasses.readAll().contains("application/x-pictx application/zip"));
}
#endif
