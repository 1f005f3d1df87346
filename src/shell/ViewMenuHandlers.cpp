/*
 * Carries out the View menu's choices of look, toolbar text and interface language. Each choice is
 * first stored in the window's settings, and the menu marks and widgets are then set from there,
 * so the Apply methods can also run without a choice being made. Look and toolbar text change at
 * once, while a language is only recorded for the next start.
 */
#include "shell/ViewMenuHandlers.h"

#include "shell/Appearance.h"
#include "shell/LanguageModules.h"
#include "shell/MainToolbar.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/View.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

TViewMenuHandlers::TViewMenuHandlers(TfrmMAIN& window) : window_(window) {}

void TViewMenuHandlers::ApplyTheme()
{
    const bool dark = window_.Settings().CurrentTheme() == TSystemThemeKind::Dark;
    try {
        ApplyAppearance(dark);
        window_.Toolbar()->SetDark(dark);
    } catch (...) {
    }
    // The mark follows the user's choice, not the look in effect: with Unspecified the Auto entry
    // is checked even if the look just applied is dark. It is set after the catch, so a failed
    // restyling still leaves the menu correct.
    const char* checked = window_.Settings().UserTheme() == TSystemThemeKind::Dark    ? "mnuViewUIDark"
                        : window_.Settings().UserTheme() == TSystemThemeKind::Light ? "mnuViewUILight"
                                                                                     : "mnuViewUIAuto";
    window_.Actions()[checked]->setChecked(true);
}

void TViewMenuHandlers::ThemeChosen(int tag)
{
    TUserdata& settings = window_.Settings();
    // Must be read before SetUserTheme, or the comparison below would find no change. Going from
    // Auto on a dark system to tag 2, for example, moves the mark but leaves documents, gallery
    // and panes alone.
    const bool wasDark = settings.CurrentThemeDarkmode();
    settings.SetUserTheme(tag == 2   ? TSystemThemeKind::Dark
                          : tag == 1 ? TSystemThemeKind::Light
                                     : TSystemThemeKind::Unspecified);
    ApplyTheme();
    const bool dark = settings.CurrentThemeDarkmode();
    if (dark == wasDark)
        return;
    // Open documents show the new look's checkerboard behind them, as new
    // ones will.
    for (TfrmVIEW* view : window_.Views())
        view->SetCheckeredBackground(CheckerForLook(dark));
    // The gallery's pictures first: the side panels' quick formats show them.
    if (window_.Services().gallery)
        window_.Services().gallery->LoadResources(dark);
    if (window_.Services().panes)
        window_.Services().panes->AppearanceChanged(dark);
}

void TViewMenuHandlers::ApplyToolbarTextMode()
{
    window_.Toolbar()->SetShowText(window_.Settings().ToolbarIconsText());
    window_.Actions()["mnuViewToolbarIconText"]->setChecked(window_.Settings().ToolbarIconsText());
}

void TViewMenuHandlers::ToolbarTextChosen(bool showText)
{
    window_.Settings().SetToolbarIconsText(showText);
    ApplyToolbarTextMode();
}

// Finds the language in use from the File menu's title and overwrites the stored code with it.
// "&Fichier" with the FR module present gives FR; a title that matches no present module gives EN.
// The menus must already be translated, and a run after LanguageChosen but before the restart
// would undo that choice.
void TViewMenuHandlers::DetectLanguage()
{
    const TMainActions& actions = window_.Actions();
    const bool any = TLanguageModules::AnyExists();
    actions.Menu(QStringLiteral("mnuViewUILang"))->menuAction()->setVisible(any);
    const QString file = actions.Menu(QStringLiteral("mnuFile"))->title();
    const bool de = TLanguageModules::Exists(QStringLiteral("DE"))
        && file.compare(QLatin1String("&Datei"), Qt::CaseInsensitive) == 0;
    const bool fr = TLanguageModules::Exists(QStringLiteral("FR"))
        && file.compare(QLatin1String("&Fichier"), Qt::CaseInsensitive) == 0;
    actions["mnuViewUILangEN"]->setEnabled(any);
    actions["mnuViewUILangDE"]->setEnabled(TLanguageModules::Exists(QStringLiteral("DE")));
    actions["mnuViewUILangFR"]->setEnabled(TLanguageModules::Exists(QStringLiteral("FR")));
    actions["mnuViewUILangDE"]->setChecked(de);
    actions["mnuViewUILangFR"]->setChecked(fr);
    actions["mnuViewUILangEN"]->setChecked(!de && !fr);
    window_.Settings().SetUILanguage(de ? QStringLiteral("DE") : fr ? QStringLiteral("FR") : QStringLiteral("EN"));
}

void TViewMenuHandlers::LanguageChosen(int tag)
{
    const QString code = tag == 1 ? QStringLiteral("DE") : tag == 2 ? QStringLiteral("FR") : QStringLiteral("EN");
    TUserdata& settings = window_.Settings();
    const QString previous = settings.UILanguage();
    // Stored before the question, so the choice stays in the settings even when the user declines
    // to close now.
    settings.SetUILanguage(code);
    if (code == previous)
        return;
    // The language applies at the next start.
    if (window_.Services().Prompts().Confirm(
            &window_, QCoreApplication::translate("TfrmMAIN", "You need to close and restart Pictova to switch the "
                                                              "user interface language. Close now?")))
        window_.close();
}
