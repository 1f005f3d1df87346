/*
 * Checks how the window's texts and its language menu follow the translation modules found in the
 * data folder. The data folder is pointed at a temporary directory first, then a language is
 * installed, and only then is the window built, so that it comes up with its titles, menu items
 * and stored language already settled. The German module is compiled on the spot by lrelease, so
 * the first test needs that tool in Qt's binaries folder.
 */
#include "ShellTestSupport.h"

#include "shell/DataPaths.h"
#include "shell/LanguageModules.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A German module of two texts, built by lrelease into Folder/translations.
bool BuildGermanModule(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/translations"));
    const QString ts = folder + QStringLiteral("/pictova_de.ts");
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The ampersands are escaped for XML: &amp;Datei in the file becomes &Datei when loaded, the
    // title expected further down.
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"de_DE\">\n"
               "<context><name>TfrmMAIN</name>\n"
               "<message><source>&amp;File</source><translation>&amp;Datei</translation></message>\n"
               "<message><source>&amp;Edit</source><translation>&amp;Bearbeiten</translation></message>\n"
               "</context>\n</TS>\n");
    file.close();
    const QString lrelease = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lrelease");
    return QProcess::execute(lrelease, {QStringLiteral("-silent"), ts, QStringLiteral("-qm"),
                                        folder + QStringLiteral("/translations/pictova_de.qm")})
        == 0;
}

// Declared after the QTemporaryDir, it is destroyed before it, so the data folder is reset before
// the directory is removed.
struct DataFolderScope {
    explicit DataFolderScope(const QString& folder) { SetDataFolder(folder); }
    ~DataFolderScope() { SetDataFolder(QString()); }
};

} // namespace

TEST(Language, TheStoredModuleIsDetectedAndChoosingItAgainAsksNothing)
{
    QTemporaryDir data;
    ASSERT_TRUE(BuildGermanModule(data.path())) << "lrelease failed";
    DataFolderScope scope(data.path());
    ASSERT_TRUE(TLanguageModules::Exists(QStringLiteral("DE")));
    EXPECT_FALSE(TLanguageModules::Exists(QStringLiteral("FR")));

    TLanguageModules modules;
    EXPECT_EQ(modules.Install(QStringLiteral("DE")), QStringLiteral("DE"));
    TWindowFixture f;
    f.settings.SetUILanguage(QStringLiteral("DE"));
    TfrmMAIN& w = f.Make();
    const TMainActions& a = w.Actions();
    EXPECT_EQ(a.Menu(QStringLiteral("mnuFile"))->title(), QStringLiteral("&Datei"));
    EXPECT_TRUE(a.Menu(QStringLiteral("mnuViewUILang"))->menuAction()->isVisible());
    EXPECT_TRUE(a["mnuViewUILangDE"]->isChecked());
    EXPECT_FALSE(a["mnuViewUILangFR"]->isEnabled());
    EXPECT_EQ(f.settings.UILanguage(), QStringLiteral("DE"));

    // German is already current, so the count of confirmations stays 0; choosing English raises it
    // to 1 and stores EN.
    a["mnuViewUILangDE"]->trigger();
    EXPECT_EQ(f.prompts->confirms, 0);
    a["mnuViewUILangEN"]->trigger();
    EXPECT_EQ(f.prompts->confirms, 1);
    EXPECT_EQ(f.settings.UILanguage(), QStringLiteral("EN"));
    // The next test expects English titles, possibly in the same process.
    modules.Uninstall();
}

TEST(Language, WithoutModulesEnglishAndNoLanguageItems)
{
    QTemporaryDir data;
    DataFolderScope scope(data.path());
    TLanguageModules modules;
    EXPECT_EQ(modules.Install(QStringLiteral("DE")), QString());
    TWindowFixture f;
    // No module backs the stored FR, so building the window sets the stored language back to EN.
    f.settings.SetUILanguage(QStringLiteral("FR"));
    TfrmMAIN& w = f.Make();
    EXPECT_EQ(w.Actions().Menu(QStringLiteral("mnuFile"))->title(), QStringLiteral("&File"));
    EXPECT_FALSE(w.Actions().Menu(QStringLiteral("mnuViewUILang"))->menuAction()->isVisible());
    EXPECT_EQ(f.settings.UILanguage(), QStringLiteral("EN"));
}
