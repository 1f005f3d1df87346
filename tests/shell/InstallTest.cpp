#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
    // Both kinds of document the program opens.
    EXPECT_TRUE(entry.contains("application/x-pictx;"));
    EXPECT_TRUE(entry.contains("application/x-zentro;"));

    const QString mimeXml = share + QStringLiteral("/mime/packages/com.mavrenlabs.pictova.xml");
    const TRun lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), mimeXml});
    EXPECT_EQ(lint.code, 0) << qPrintable(lint.output);
    const TRun update = RunTool(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")});
    ASSERT_EQ(update.code, 0) << qPrintable(update.output);
    QFile globs(share + QStringLiteral("/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QByteArray globList = globs.readAll();
    EXPECT_TRUE(globList.contains(":application/x-pictx:*.pictx"));
    EXPECT_TRUE(globList.contains(":application/x-zentro:*.zentro"));
    QFile subclasses(share + QStringLiteral("/mime/subclasses"));
    ASSERT_TRUE(subclasses.open(QIODevice::ReadOnly));
    const QByteArray subclassList = subclasses.readAll();
    EXPECT_TRUE(subclassList.contains("application/x-pictx application/zip"));
    EXPECT_TRUE(subclassList.contains("application/x-zentro application/zip"));
}
#endif

// Installing builds and installs the program and nothing else: the browser
// tests' node packages (npm ci) come with make test only. The install script
// runs against stand-ins of the system's tools that report what was asked.
TEST(Install, OnlyTheTestsInstallTheBrowserTestsNodePackages)
{
    QTemporaryDir tools;
    const QString log = tools.filePath(QStringLiteral("calls.log"));
    auto stub = [&](const char* name, const QByteArray& body) {
        QFile f(tools.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"" + QByteArray(name) + " $*\" >> \"" + log.toUtf8() + "\"\n" + body);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // Every package present, the German locale there, a recent node without
    // the pinned playwright-core: only npm ci would be left to do.
    stub("dpkg-query", "echo 'install ok installed'\n");
    stub("locale", "echo de_DE.utf8\n");
    stub("node", "case \"$*\" in *versions.node*) echo 20;; *dependencies*) echo 1.56.1;; *) echo 0.0.0;; esac\n");
    stub("npm", "");
    stub("apt-get", "");
    stub("sudo", "\"$@\"\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), tools.path() + QStringLiteral(":/usr/bin:/bin"));
    const QString source = QStringLiteral(PICTOVA_SOURCE_DIR);
    auto calls = [&](const QStringList& arguments) {
        QFile::remove(log);
        const TRun run = RunTool(QStringLiteral("bash"),
                                 QStringList{source + QStringLiteral("/scripts/install-deps.sh")} + arguments, env);
        EXPECT_EQ(run.code, 0) << qPrintable(run.output);
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_FALSE(calls({}).contains(QStringLiteral("npm ci")));
    EXPECT_FALSE(calls({QStringLiteral("--bench")}).contains(QStringLiteral("npm ")));
    EXPECT_FALSE(calls({}).contains(QStringLiteral("apt-get")));
    EXPECT_TRUE(calls({QStringLiteral("--tests")}).contains(QStringLiteral("npm ci")));

    // Which script run each make target asks for.
    auto recipe = [&](const char* target) {
        const TRun run = RunTool(QStringLiteral("make"), {QStringLiteral("-n"), QStringLiteral("-C"), source,
                                                          QString::fromLatin1(target)});
        EXPECT_EQ(run.code, 0) << qPrintable(run.output);
        return run.output;
    };
    for (const char* target : {"install", "build", "run"}) {
        const QString commands = recipe(target);
        EXPECT_TRUE(commands.contains(QStringLiteral("scripts/install-deps.sh"))) << target;
        EXPECT_FALSE(commands.contains(QStringLiteral("--tests"))) << target;
    }
    EXPECT_TRUE(recipe("test").contains(QStringLiteral("scripts/install-deps.sh --tests")));
}

// Pictova builds inside another project too (add_subdirectory): its build
// files name the project's own folders, never the top project's, and its
// tests find the source tree through the folders CMake passes in.
TEST(Install, BuildFilesNameTheProjectsOwnFolders)
{
    const QString source = QStringLiteral(PICTOVA_SOURCE_DIR);
    QDirIterator files(source, {QStringLiteral("CMakeLists.txt"), QStringLiteral("*.cmake")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(source).relativeFilePath(path);
        // Build trees inside the source tree (they hold a CMakeCache.txt) are not the project's files.
        bool generated = relative.contains(QLatin1String("node_modules"));
        for (QDir d = QFileInfo(path).dir(); !generated && d.absolutePath().size() > source.size(); d.cdUp())
            generated = d.exists(QStringLiteral("CMakeCache.txt"));
        if (generated)
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QByteArray text = file.readAll();
        ++read;
        for (const char* top : {"CMAKE_SOURCE_DIR", "CMAKE_BINARY_DIR"})
            EXPECT_FALSE(text.contains(top)) << qPrintable(relative) << " uses " << top;
    }
    EXPECT_GT(read, 5);
}
