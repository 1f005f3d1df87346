/*
 * Builds the main window's menus and commands from static tables. The constructor makes the
 * top-level menus and the zoom menu first, then walks the command rows in order; a row adds a
 * separator, a submenu or a disabled QAction to a menu already registered in menus_, or an action
 * to the window itself. Actions and menus are afterwards looked up by name, and an action carries
 * its row's tag as its data for the handler. The context menu is filled last, because it copies
 * the list of the Edit menu's entries.
 */
#include "shell/MainActions.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// One row of the command table. Place is the menu the action goes into
// ("" for none, e.g. toolbar-only commands); a name of "-" is a separator
// in that menu and a name starting with "mnu" and a caption but no place
// opens a submenu handled by the row's Submenu.
struct TCommand {
    const char* name;
    // Null marks the row as a submenu, whose text then comes from the kSubmenus row of the same
    // name. A separator is recognised by its name before this field is looked at.
    const char* caption;
    // Must not be null. A non-empty place has to name a menu that exists by the time the row is
    // reached, and a separator needs a non-empty one.
    const char* place;
    const char* keys = nullptr; // shortcuts separated by "; "
    // Stored as the action's data, so that related commands can share one handler: actUndo carries
    // -1 and actRedo 1.
    int tag = 0;
    bool checkable = false;
};

// Marks a text for the translation tools but leaves the plain literal in the table. The context
// must match the one in Translated, or the lookup finds nothing.
#define TR(text) QT_TRANSLATE_NOOP("TfrmMAIN", text)

// Menus: name, caption, parent ("" for the menu bar).
const struct {
    const char* name;
    const char* caption;
    const char* parent;
} kMenus[] = {
    {"mnuFile", TR("&File"), ""},
    {"mnuEdit", TR("&Edit"), ""},
    {"mnuView", TR("&View"), ""},
    {"mnuHelp", TR("&Help"), ""},
};

// Submenus appear at their row in the parent menu.
const struct {
    // Has to equal the name of a kCommands row without a caption; the order of the rows here does
    // not affect the menus.
    const char* name;
    const char* caption;
} kSubmenus[] = {
    {"mnuFileOpenRecent", TR("Open &Recent")},    {"mnuEditArrange", TR("Arrange")},
    {"mnuEditAlign", TR("Align")},                {"mnuEditArrangeFit", TR("Fit into Frame")},
    {"mnuEditCombine", TR("Combine Shapes")},     {"mnuEditPicture", TR("Picture")},
    {"mnuEditTextFormat", TR("Text Format")},     {"mnuViewUI", TR("Appearance")},
    {"mnuViewUILang", TR("Language")},
};

// Row order is menu order, and a submenu's row must stand before the rows placed in it:
// mnuFileOpenRecent comes before mnuFileRecentClear. The French language name is written as two
// adjoining literals because the "a" after the escape \xa7 would otherwise be read as another hex
// digit.
const TCommand kCommands[] = {
    // File
    {"actNew", TR("&New"), "mnuFile", "Ctrl+N"},
    {"mnuFileCapture", TR("Start Screenshot Tool"), "mnuFile"},
    {"actOpen", TR("&Open..."), "mnuFile", "Ctrl+O"},
    {"mnuFileOpenRecent", nullptr, "mnuFile"},
    {"mnuFileRecentClear", TR("Clear Menu"), "mnuFileOpenRecent"},
    {"-", nullptr, "mnuFile"},
    {"actClose", TR("&Close"), "mnuFile", "Ctrl+W"},
    {"actCloseNoSave", TR("Close without Saving"), "mnuFile", "Ctrl+Shift+W"},
    {"-", nullptr, "mnuFile"},
    {"actSave", TR("&Save"), "mnuFile", "Ctrl+S"},
    {"actSaveAs", TR("Save &As..."), "mnuFile", "Ctrl+Shift+S"},
    {"-", nullptr, "mnuFile"},
    {"mnuFileManageFavorites", TR("Manage Favorites and Defaults"), "mnuFile"},
    {"mnuFilePreferences", TR("Preferences..."), "mnuFile"},
    {"-", nullptr, "mnuFile"},
    {"mnuFileExit", TR("&Quit"), "mnuFile", "Ctrl+Q"},
    // Edit
    {"actUndo", TR("&Undo"), "mnuEdit", "Ctrl+Z", -1},
    {"actRedo", TR("&Redo"), "mnuEdit", "Ctrl+Shift+Z; Ctrl+Y", 1},
    {"-", nullptr, "mnuEdit"},
    {"actCut", TR("Cu&t"), "mnuEdit", "Ctrl+X"},
    {"actCopy", TR("&Copy"), "mnuEdit", "Ctrl+C"},
    {"actCopyImage", TR("Copy as Image"), "mnuEdit", "Ctrl+Shift+C"},
    {"actPaste", TR("&Paste"), "mnuEdit", "Ctrl+V"},
    {"actPasteNew", TR("Paste as New Picture"), "mnuEdit", "Ctrl+Shift+V"},
    {"actSelectDelete", TR("&Delete"), "mnuEdit"},
    {"actSelectAll", TR("Select &All"), "mnuEdit", "Ctrl+A"},
    {"-", nullptr, "mnuEdit"},
    {"actFind", TR("Find Element..."), "mnuEdit", "Ctrl+F"},
    {"actPositionSize", TR("Position, Size and Name..."), "mnuEdit"},
    {"-", nullptr, "mnuEdit"},
    {"mnuEditArrange", nullptr, "mnuEdit"},
    {"actMoveObjectFront", TR("Bring to Front"), "mnuEditArrange", "Ctrl+Shift+F", 2},
    {"actMoveObjectForwards", TR("Bring Forward"), "mnuEditArrange", nullptr, 1},
    {"actMoveObjectBackwards", TR("Send Backwards"), "mnuEditArrange", nullptr, -1},
    {"actMoveObjectBack", TR("Send to Back"), "mnuEditArrange", "Ctrl+Shift+B", -2},
    {"mnuEditAlign", nullptr, "mnuEdit"},
    {"actAlignTop", TR("Align Top Borders"), "mnuEditAlign", nullptr, 1},
    {"actAlignLeft", TR("Align Left Borders"), "mnuEditAlign", nullptr, 2},
    {"actAlignRight", TR("Align Right Borders"), "mnuEditAlign", nullptr, 3},
    {"actAlignBottom", TR("Align Bottom Borders"), "mnuEditAlign", nullptr, 4},
    {"actAlignCenterHorz", TR("Align Horizontally Centered"), "mnuEditAlign", nullptr, 5},
    {"actAlignCenterVert", TR("Align Vertically Centered"), "mnuEditAlign", nullptr, 6},
    {"-", nullptr, "mnuEditAlign"},
    {"actAlignSeqHorz", TR("Horizontal Sequence (No Spaces)"), "mnuEditAlign", nullptr, 7},
    {"actAlignSeqVert", TR("Vertical Sequence (No Spaces)"), "mnuEditAlign", nullptr, 8},
    {"actAlignSeqHorzSpace", TR("Horizontal Sequence (Space Equally)"), "mnuEditAlign", nullptr, 10},
    {"actAlignSeqVertSpace", TR("Vertical Sequence (Space Equally)"), "mnuEditAlign", nullptr, 11},
    {"mnuEditArrangeFit", nullptr, "mnuEdit"},
    {"mnuEditArrangeFitFillClient", TR("Fill Picture Frame"), "mnuEditArrangeFit", nullptr, 9},
    {"mnuEditArrangeFitMove", TR("Keep within Frame Borders"), "mnuEditArrangeFit", nullptr, 0},
    {"mnuEditArrangeFitFillTop", TR("Align with Frame (Top)"), "mnuEditArrangeFit", nullptr, 1},
    {"mnuEditArrangeFitFillLeft", TR("Align with Frame (Left)"), "mnuEditArrangeFit", nullptr, 2},
    {"mnuEditArrangeFitFillRight", TR("Align with Frame (Right)"), "mnuEditArrangeFit", nullptr, 3},
    {"mnuEditArrangeFitFillBottom", TR("Align with Frame (Bottom)"), "mnuEditArrangeFit", nullptr, 4},
    {"actCenterObjects", TR("Center Selection on Parent"), "mnuEdit"},
    {"actGroupObjects", TR("&Group"), "mnuEdit", "Ctrl+Shift+G"},
    {"actUngroupObjects", TR("&Ungroup"), "mnuEdit", "Ctrl+Shift+U"},
    {"actFlipHorz", TR("Flip Horizontally"), "mnuEdit", nullptr, 1},
    {"actFlipVert", TR("Flip Vertically"), "mnuEdit", nullptr, 2},
    {"mnuEditCombine", nullptr, "mnuEdit"},
    {"mnuEditCombineIntersect", TR("Intersect"), "mnuEditCombine", nullptr, 0},
    {"actShapesCombineUnion", TR("Union"), "mnuEditCombine", nullptr, 1},
    {"mnuEditCombineDifference", TR("Difference"), "mnuEditCombine", nullptr, 2},
    {"actShapesCombineXOR", TR("Exclusive Or"), "mnuEditCombine", nullptr, 3},
    {"-", nullptr, "mnuEdit"},
    {"mnuEditPicture", nullptr, "mnuEdit"},
    {"actImageModFile", TR("Replace Picture from File..."), "mnuEditPicture", nullptr, 0},
    {"actImageModClipboard", TR("Replace Picture from Clipboard"), "mnuEditPicture", nullptr, 1},
    {"actImageModSize", TR("Resize Picture..."), "mnuEditPicture", nullptr, 2},
    {"actAutosize", TR("Autosize"), "mnuEdit", "Ctrl+R"},
    {"-", nullptr, "mnuEdit"},
    {"mnuEditTextFormat", nullptr, "mnuEdit"},
    {"actFormatTextBold", TR("Bold"), "mnuEditTextFormat", "Ctrl+B", 1},
    {"actFormatTextItalic", TR("Italic"), "mnuEditTextFormat", "Ctrl+I", 2},
    {"actFormatTextUnderline", TR("Underline"), "mnuEditTextFormat", "Ctrl+U", 3},
    {"actFormatPainter", TR("Format Painter"), "mnuEdit", nullptr, 0, true},
    {"actAnimate", TR("Manage Animations"), "mnuEdit", nullptr, 0, true},
    {"-", nullptr, "mnuEdit"},
    {"actAddToFavorites", TR("Add to Favorites"), "mnuEdit"},
    {"actSetAsDefault", TR("Set as Default Style"), "mnuEdit"},
    // View
    {"actZoomIn", TR("Zoom &In"), "mnuView", "Ctrl+=; Ctrl++", 1},
    {"actZoomOut", TR("Zoom &Out"), "mnuView", "Ctrl+-", -1},
    {"actZoom100", TR("Zoom 100%"), "mnuView", "Ctrl+0", 100},
    {"actZoomFit", TR("Zoom to Fit"), "mnuView", "Ctrl+1", 0, true},
    {"-", nullptr, "mnuView"},
    {"mnuViewUI", nullptr, "mnuView"},
    {"mnuViewUIAuto", TR("Automatic"), "mnuViewUI", nullptr, 0, true},
    {"mnuViewUILight", TR("Light"), "mnuViewUI", nullptr, 1, true},
    {"mnuViewUIDark", TR("Dark"), "mnuViewUI", nullptr, 2, true},
    {"mnuViewToolbarIconText", TR("Show Toolbar Text"), "mnuView", nullptr, 0, true},
    {"mnuViewUILang", nullptr, "mnuView"},
    {"mnuViewUILangEN", TR("English"), "mnuViewUILang", nullptr, 0, true},
    {"mnuViewUILangDE", TR("Deutsch"), "mnuViewUILang", nullptr, 1, true},
    {"mnuViewUILangFR", TR("Fran\xc3\xa7" "ais"), "mnuViewUILang", nullptr, 2, true},
    // Help
    {"actHelp", TR("Pictova &Help"), "mnuHelp", "F1; Ctrl+?"},
    {"mnuHelpPictovaWeb", TR("Home Page"), "mnuHelp"},
    {"mnuHelpLike", TR("Give us a Like..."), "mnuHelp", nullptr, 1},
    {"-", nullptr, "mnuHelp"},
    {"mnuHelpAbout", TR("&About Pictova..."), "mnuHelp", nullptr, 0},
    // Zoom button menu
    {"popZoom400", TR("400%"), "popZoom", nullptr, 400},
    {"MenuItem3", TR("200%"), "popZoom", nullptr, 200},
    {"popZoom100", TR("100%"), "popZoom", nullptr, 100},
    {"popZoom50", TR("50%"), "popZoom", nullptr, 50},
    {"popZoom33", TR("33%"), "popZoom", nullptr, 33},
    {"popZoomFit", TR("Fit"), "popZoom", nullptr, 0},
    // Toolbar only
    {"btnSelect", TR("Select"), "", nullptr, -1},
    {"btnInsertFav", TR("Favorites"), "", nullptr, 0},
    {"btnInsertShape", TR("Shape"), "", nullptr, 1},
    {"btnInsertText", TR("Text"), "", nullptr, 2},
    {"btnInsertImage", TR("Picture"), "", nullptr, 3},
    {"btnInsertMore", TR("More"), "", nullptr, 4},
    {"btnShare", TR("Share"), ""},
};

#undef TR

// Looks the text up at the moment of the call, so a translator must be installed before the
// constructor runs to affect these captions. Without a match the source text comes back.
QString Translated(const char* text) { return QCoreApplication::translate("TfrmMAIN", text); }

} // namespace

TMainActions::TMainActions(QMainWindow& window, QMenuBar& menuBar)
{
    // These menus have to be in menus_ before the rows below ask for them by place.
    for (const auto& m : kMenus) {
        QMenu* menu = menuBar.addMenu(Translated(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menus_[menu->objectName()] = menu;
    }
    // Not part of the menu bar, but registered like the others so that rows with the place
    // "popZoom" find it.
    popZoom_ = new QMenu(&window);
    popZoom_->setObjectName(QStringLiteral("popZoom"));
    menus_[popZoom_->objectName()] = popZoom_;

    for (const TCommand& c : kCommands) {
        const QString place = QString::fromLatin1(c.place);
        // at() throws std::out_of_range for a misspelt or not yet created place. An empty place
        // gives null, which only action rows can cope with.
        QMenu* parent = place.isEmpty() ? nullptr : menus_.at(place);
        if (qstrcmp(c.name, "-") == 0) {
            parent->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(c.name);
        if (!c.caption) { // a submenu
            // A name without a kSubmenus row adds nothing here, and a later row placed in it would
            // then throw in menus_.at().
            for (const auto& s : kSubmenus)
                if (qstrcmp(s.name, c.name) == 0) {
                    QMenu* sub = parent->addMenu(Translated(s.caption));
                    sub->setObjectName(name);
                    // The parent menu lists a submenu through this action, so the action gets the
                    // name as well as the menu.
                    sub->menuAction()->setObjectName(name);
                    menus_[name] = sub;
                }
            continue;
        }
        auto* action = new QAction(Translated(c.caption), &window);
        action->setObjectName(name);
        action->setData(c.tag);
        action->setCheckable(c.checkable);
        if (c.keys) {
            // The keys of actRedo, "Ctrl+Shift+Z; Ctrl+Y", become two sequences, of which the
            // first is the primary one that Qt shows in the menu. PortableText reads the key names
            // independently of the user's language.
            QList<QKeySequence> keys;
            for (const QString& k : QString::fromLatin1(c.keys).split(QStringLiteral("; ")))
                keys << QKeySequence(k, QKeySequence::PortableText);
            action->setShortcuts(keys);
        }
        // Until its handler connects it, a command cannot be run.
        action->setEnabled(false);
        // With no menu to carry it, the action is added to the window. addAction does not transfer
        // ownership in either case; the window owns the action as its QObject parent.
        if (parent)
            parent->addAction(action);
        else
            window.addAction(action);
        // Names have to be unique: a repeated one would replace the earlier entry, and Action()
        // could no longer find the first action.
        actions_[name] = action;
    }
    // The theme items are one radio group.
    auto* themes = new QActionGroup(&window);
    // A QActionGroup is exclusive by default, so checking one theme unchecks the other two. at()
    // requires that these rows exist in the table.
    for (const char* n : {"mnuViewUIAuto", "mnuViewUILight", "mnuViewUIDark"})
        themes->addAction(actions_.at(QString::fromLatin1(n)));
    // The languages get a group of their own, which keeps their tick independent of the theme's.
    auto* languages = new QActionGroup(&window);
    for (const char* n : {"mnuViewUILangEN", "mnuViewUILangDE", "mnuViewUILangFR"})
        languages->addAction(actions_.at(QString::fromLatin1(n)));
    // The submenu starts greyed out although its "Clear Menu" entry is already inside.
    menus_.at(QStringLiteral("mnuFileOpenRecent"))->setEnabled(false);

    // The view's context menu shows the Edit menu's own actions (and
    // submenus), so their state is the same in both places.
    popView_ = new QMenu(&window);
    // Not entered in menus_, so Menu("popView") returns null; ViewContextMenu() gives access to
    // it.
    popView_->setObjectName(QStringLiteral("popView"));
    // actions() gives the list as it stands now, so this has to follow the table loop. An entry
    // added to the Edit menu later would not appear here by itself.
    popView_->addActions(menus_.at(QStringLiteral("mnuEdit"))->actions());
}

// Matches the exact name, including case. find() is used because operator[] would insert a null
// entry for an unknown name and cannot be called on a const map.
QAction* TMainActions::Action(const QString& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// Knows the menu bar's menus, the submenus and popZoom; for other names the result is null and has
// to be checked.
QMenu* TMainActions::Menu(const QString& name) const
{
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}
