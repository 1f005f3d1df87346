// The side panels in the real main window: the object panel shows for a
// selection, the shortcuts reach its text buttons, the table command runs
// the table dialog, and a window closed before it was ever shown keeps the
// stored heights and theme.
#include "../../shell/ShellTestSupport.h"

#include "panels/PanelDialogs.h"
#include "panels/PanelServices.h"
#include "panels/dialogs/InsertTableDialog.h"
#include "panels/kit/FormatPanesHost.h"
#include "panels/objectformat/ObjectFormatPanel.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"
#include "model/KRVTable.h"
#include "model/KRVTextFormat.h"
#include "shell/MainCommands.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the panels inside the real main window, with scripted prompts and a silent message function
// in place of the ones a user would see. The tests trigger the window's own commands, then read
// the result from the model, the selection and the pane host.
struct THostWindow : TWindowFixture {
    TViewMessageFunction savedMessages;
    THostWindow()
    {
        // The prompts are replaced after this call, so the scripted ones count whatever the
        // install put there.
        InstallPanelServices(services);
        auto p = std::make_unique<TScriptedPrompts>();
        // The plain pointer has to be taken before the move, which leaves p null; services owns
        // the object from then on.
        prompts = p.get();
        services.prompts = std::move(p);
        savedMessages = ViewMessageFunction();
        ViewMessageFunction() = [](QWidget*, const QString&) {};
    }
    ~THostWindow()
    {
        // The window goes while the silent message function is still installed, then the released
        // objects; the saved function comes back last, so messages during teardown do not reach
        // it.
        window.reset();
        TFmxObject::FreeReleased();
        ViewMessageFunction() = savedMessages;
    }
    // The cast is unchecked: it holds as long as services.panes is a TFormatPanesHost.
    TFormatPanesHost& Host() { return *static_cast<TFormatPanesHost*>(services.panes.get()); }
    // Looks at the direct children of the first frame, so a table inside a group would not be
    // counted.
    std::vector<TKRVTable*> Tables(TfrmVIEW* view)
    {
        std::vector<TKRVTable*> out;
        for (TFmxObject* c : view->CNV()->Frames().front()->Children())
            if (auto* t = dynamic_cast<TKRVTable*>(c))
                out.push_back(t);
        return out;
    }
};

TEST(PanelHostWindow, ObjectPanelTextShortcutsAndTheTableCommand)
{
    THostWindow f;
    TfrmMAIN& w = f.Shown(1100, 750);
    TKRVObject* slide = nullptr;
    TfrmVIEW* view = TWindowFixture::NewEmptyDocument(w, slide);
    ASSERT_NE(view, nullptr);
    // With a new document and nothing selected the slide's pane is up, which makes the switch to
    // the object pane below a real change.
    EXPECT_EQ(f.Host().ShownKind(), TFormatPaneKind::Slide);

    // "Text Table" runs the dialog: Cancel inserts nothing, OK the table.
    QAction* tableItem = nullptr;
    for (QAction* a : w.Commands().InsertTextMenu()->actions())
        if (a->objectName() == QLatin1String("MenuItem25"))
            tableItem = a;
    ASSERT_NE(tableItem, nullptr);
    EXPECT_TRUE(tableItem->isEnabled());
    // Queues the click before the command runs, because trigger() returns after the modal dialog
    // has closed; the zero timer fires in the dialog's own event loop. The flag is captured by
    // value, as this call has ended by then.
    auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<TFrmInsertTable*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insert New Table"));
            (ok ? dialog->btnOK : dialog->btnCancel)->click();
        });
    };
    answer(false);
    tableItem->trigger();
    EXPECT_TRUE(f.Tables(view).empty());
    answer(true);
    tableItem->trigger();
    ASSERT_EQ(f.Tables(view).size(), 1u);
    TKRVTable* table = f.Tables(view).front();
    // 3 by 3 is what the dialog gives when OK is pressed with its fields untouched.
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(table->ColCount(), 3);

    // The new table is selected: the object panel shows, and Ctrl+B's
    // command presses its bold button.
    auto* selection = dynamic_cast<TKRVSelection*>(view->Selector());
    ASSERT_TRUE(selection->Contains(table));
    EXPECT_EQ(f.Host().ShownKind(), TFormatPaneKind::Object);
    auto* panel = static_cast<TfrmFormatObject*>(f.Host().Panel(TFormatPaneKind::Object));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Widget()->isVisible());
    w.Actions()["actFormatTextBold"]->trigger();
    TKRVTextFormat format;
    // Reads bold back from the selected table and not from the button, so the whole way from
    // action to model is covered.
    selection->GetTextFormat(format);
    EXPECT_EQ(format.bold, 1);
}

TEST(PanelHostWindow, AWindowNeverShownKeepsTheStoredValues)
{
    THostWindow f;
    f.settings.SetQuickFormatHeight(140);
    f.settings.SetAniDetailsHeight(90);
    f.settings.SetColorTheme(QStringLiteral("Ocean"));
    // Make leaves the window unshown, unlike Shown in the test above, so close() meets panels that
    // had no real size to report.
    TfrmMAIN& w = f.Make();
    w.close();
    EXPECT_EQ(f.settings.QuickFormatHeight(), 140);
    EXPECT_EQ(f.settings.AniDetailsHeight(), 90);
    EXPECT_EQ(f.settings.ColorTheme(), QStringLiteral("Ocean"));
}

} // namespace
