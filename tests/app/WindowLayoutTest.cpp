// The program's window as it starts (its panels, gallery and settings in a
// private home) at the screen and scale factor of the run (CTest runs this
// program again at scale factors 1, 1.25, 1.5 and 2 on a 1280 x 1024
// screen), with the window placements and tools-pane widths a settings file
// may hold: the window opens inside the screen, and a click on one object of
// every kind, and a selection of all of them, leaves it responsive.
#include "RoadSupport.h"
#include "XvfbRun.h"

#include "app/Pictova.h"

#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"

#include "editing/KRVSelection.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVStepCallout.h"
#include "model/KRVTable.h"
#include "shell/MainToolbar.h"
#include "shell/MainWindow.h"
#include "shell/ObjectInsertion.h"
#include "shell/ShellServices.h"
#include "shell/ToolsPane.h"

#include <QAction>
#include <QBuffer>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The settings file of a start: what a [UI] and a [Windows] section hold.
struct TStoredLayout {
    const char* what;
    QString ui;
    QString windows;
};

// Whether the event loop still turns: a queued call runs soon.
bool Responsive()
{
    bool ran = false;
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    return WaitFor([&] { return ran; }, 5000);
}

class TStartedWindow {
public:
    explicit TStartedWindow(const TStoredLayout& layout)
    {
        QDir().mkpath(QFileInfo(home_.SettingsFile()).absolutePath());
        QFile settings(home_.SettingsFile());
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[UI]\n%1\n[Windows]\n%2\n").arg(layout.ui, layout.windows).toUtf8());
        settings.close();
        pictova_.emplace(home_, MakeScreenshot(1400, 900));
        w = pictova_->w;
        if (!w)
            return;
        pictova_->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
    }

    TfrmMAIN* w = nullptr;
    TfrmVIEW* View() const { return w->CurrentView(); }
    TKRVSelection* Selection() const { return static_cast<TKRVSelection*>(View()->Selector()); }
    TKRVObject* Slide() const { return View()->CNV()->Frames().front(); }
    TKRVObject* Selected() const
    {
        return Selection()->ObjectCount() == 1 ? Selection()->Objects().front() : nullptr;
    }
    // Clicks the toolbar's Shape button, then the gallery item, and draws
    // the object on the slide, as a user inserts one.
    TKRVObject* Draw(TGalleryListId id, const char* name, QPointF from, QPointF to)
    {
        auto* gallery = dynamic_cast<TFrmPopup*>(w->Services().gallery.get());
        auto* button = qobject_cast<QToolButton*>(w->Toolbar()->widgetForAction(w->Actions()["btnInsertShape"]));
        if (!gallery || !button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return gallery->PopupVisible(); })) << "the shape gallery did not open";
        TGalleryList* list = gallery->List(id);
        for (int i = 0; i < list->count(); ++i)
            if (TKRVObject* t = TGalleryList::TemplateOf(list->item(i)); t && t->Name() == QLatin1String(name)) {
                list->scrollToItem(list->item(i));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
                break;
            }
        EXPECT_TRUE(WaitFor([&] { return !gallery->PopupVisible(); }));
        Drag(View()->ViewArea(), AreaPoint(Slide(), from), AreaPoint(Slide(), to));
        return Selected();
    }
    // A gallery template by its list and name (the list's first one without a name).
    TKRVObject* Template(TGalleryListId id, const char* name = nullptr) const
    {
        auto* gallery = dynamic_cast<TFrmPopup*>(w->Services().gallery.get());
        if (!gallery)
            return nullptr;
        TGalleryList* list = gallery->List(id);
        for (int i = 0; i < list->count(); ++i)
            if (TKRVObject* t = TGalleryList::TemplateOf(list->item(i)); t && (!name || t->Name() == QLatin1String(name)))
                return t;
        return nullptr;
    }

private:
    TPrivateHome home_;
    std::optional<TStartedPictova> pictova_;
};

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void SelectEveryKindInEveryLayout()
{
    const TStoredLayout layouts[] = {
        {"fresh settings", QString(), QString()},
        {"a window narrower than the tools pane", QString(), QStringLiteral("frmMAIN=20,20,180,560,0")},
        {"a wide window with a 700 px pane", QStringLiteral("ToolsPanelWidth=700"),
         QStringLiteral("frmMAIN=0,0,1600,1000,0")},
        {"a 600 px pane in the default window", QStringLiteral("ToolsPanelWidth=600"), QString()},
        {"edges and a pane beyond int", QStringLiteral("ToolsPanelWidth=2147483647"),
         QStringLiteral("frmMAIN=-2147483648,-2147483648,2147483647,2147483647,0")},
    };
    for (const TStoredLayout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        TStartedWindow s(layout);
        ASSERT_TRUE(s.w) << "the program did not start its window";
        ASSERT_TRUE(WaitFor([&] { return s.View() != nullptr; })) << "the screenshot did not open";

        // The window with its frame inside its screen; the document tabs
        // keep their width beside the pane.
        const QRect screen = s.w->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(s.w->frameGeometry()))
            << "window " << s.w->frameGeometry().x() << "," << s.w->frameGeometry().y() << " "
            << s.w->frameGeometry().width() << "x" << s.w->frameGeometry().height() << " on a screen of "
            << screen.width() << "x" << screen.height();
        auto* pane = s.w->findChild<TToolsPane*>();
        ASSERT_TRUE(pane);
        EXPECT_GE(pane->Tabs()->width(), pane->Tabs()->minimumWidth());
        EXPECT_LE(pane->PaneWidth(), s.w->width());

        // One object of every kind, each inserted as the gallery's and the
        // toolbar's commands do (which selects it), then moved to a place of
        // its own on the slide.
        std::vector<TKRVObject*> objects;
        auto place = [&](TKRVObject* o, const char* kind) {
            ASSERT_TRUE(o) << "no " << kind << " was inserted";
            ASSERT_TRUE(Responsive()) << "inserting a " << kind << " left the window unresponsive";
            const int slot = int(objects.size());
            o->SetPosition(QPointF(60 + (slot % 4) * 340, 60 + (slot / 4) * 280));
            objects.push_back(o);
        };
        // A step drawn as a user draws it, in a corner of its own.
        TKRVObject* drawn = s.Draw(TGalleryListId::StepCallouts, "Step01", QPointF(1320, 820), QPointF(1360, 860));
        ASSERT_TRUE(dynamic_cast<TKRVStepCallout*>(drawn)) << "no step was drawn";
        ASSERT_TRUE(Responsive()) << "drawing a step left the window unresponsive";
        TObjectInsertion& insertion = s.w->Insertion();
        for (auto [id, name] : {std::pair{TGalleryListId::Callouts, (const char*)nullptr},
                                {TGalleryListId::StepCallouts, "Step01"},
                                {TGalleryListId::Lines, "Line02"},
                                {TGalleryListId::ShapeBasic, "basicShape01Rectangle"}}) {
            TKRVObject* t = s.Template(id, name);
            ASSERT_TRUE(t) << "no gallery template " << (name ? name : "callout");
            place(insertion.InsertShape(t, false, true, false, QPointF()), name ? name : "callout");
        }
        s.w->InsertText(QStringLiteral("Some text"), false, true, false);
        place(s.Selected(), "text");
        place(insertion.InsertTable(TTableSpec{3, 3, 1}, true, false), "table");
        ASSERT_TRUE(s.w->InsertImage(PngBytes(MakeScreenshot(200, 120)), QStringLiteral("picture.png"), false, false));
        place(s.Selected(), "picture");
        // A group of two rectangles.
        TKRVObject* rectangle = s.Template(TGalleryListId::ShapeBasic, "basicShape01Rectangle");
        TKRVObject* first = insertion.InsertShape(rectangle, false, true, false, QPointF());
        TKRVObject* second = insertion.InsertShape(rectangle, false, true, false, QPointF());
        ASSERT_TRUE(first && second);
        second->SetPosition(first->Position() + QPointF(30, 30));
        s.Selection()->ClearSelection(true);
        s.Selection()->AddOrRemoveObject(first, false);
        s.Selection()->AddOrRemoveObject(second, false);
        s.Selection()->GroupSelection();
        ASSERT_TRUE(dynamic_cast<TKRVGroup*>(s.Selected())) << "the rectangles were not grouped";
        place(s.Selected(), "group");
        ASSERT_TRUE(dynamic_cast<TKRVCalloutShape*>(objects[0]));
        ASSERT_TRUE(dynamic_cast<TKRVStepCallout*>(objects[1]));
        ASSERT_TRUE(dynamic_cast<TKRVLine*>(objects[2]));
        ASSERT_TRUE(dynamic_cast<TKRVTable*>(objects[5]));
        ASSERT_TRUE(dynamic_cast<TKRVImage*>(objects[6]));

        // Each selected alone with the mouse, then all of them at once.
        QWidget* area = s.View()->ViewArea();
        area->update();
        for (TKRVObject* o : objects) {
            QTest::mouseClick(area, Qt::LeftButton, {}, AreaPoint(s.Slide(), QPointF(-30, -30)));
            QTest::mouseClick(area, Qt::LeftButton, {}, PointOnObject(s.View(), s.Slide(), o, QPointF(0.5, 0.5)));
            EXPECT_EQ(s.Selected(), o) << "a click did not select " << o->Name().toStdString();
            ASSERT_TRUE(Responsive()) << "selecting " << o->Name().toStdString() << " left the window unresponsive";
        }
        s.w->Actions()["actSelectAll"]->trigger();
        EXPECT_GE(s.Selection()->ObjectCount(), int(objects.size()));
        ASSERT_TRUE(Responsive()) << "selecting every kind at once left the window unresponsive";
    }
}

} // namespace

TEST(WindowLayout, EveryKindIsSelectedInWindowsOfEverySizeFromTheSettings) { SelectEveryKindInEveryLayout(); }

// The same on an X server of 1280 x 1024 without a window manager, as
// xvfb-run gives.
TEST(WindowLayout, EveryKindIsSelectedOnAnXServer)
{
    qputenv("GTEST_ALSO_RUN_DISABLED_TESTS", "1");
    RunUnderXvfb(QStringLiteral("WindowLayoutOnX.*"));
    qunsetenv("GTEST_ALSO_RUN_DISABLED_TESTS");
}

TEST(WindowLayoutOnX, DISABLED_EveryKindIsSelected)
{
    ASSERT_TRUE(RunningOnX11());
    SelectEveryKindInEveryLayout();
}
