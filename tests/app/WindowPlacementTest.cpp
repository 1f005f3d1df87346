// Where the program's windows open under a window manager (openbox on a
// virtual X server), at the screen sizes and scale factors users have, with
// fresh settings: the main window opens inside the screen with its frame and
// never asks more than the screen as its least size; each dialog opens
// centred over the main window and inside the screen. Run in the offscreen
// test run, each case starts this program again under xvfb-run, where the
// inner tests below start openbox and then the program.
#include "RoadSupport.h"
#include "XvfbRun.h"

#include "panels/ConfirmCloseDialog.h"
#include "panels/PreferencesDialog.h"
#include "panels/SaveDialog.h"
#include "panels/ShareDialog.h"
#include "panels/dialogs/InsertTableDialog.h"
#include "panels/find/PositionDialog.h"
#include "panels/kit/FormatPanesHost.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/themes/CustomThemeDialog.h"
#include "panels/themes/QuickFormats.h"

#include "editing/KRVSelection.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "shell/MainWindow.h"
#include "shell/ObjectInsertion.h"
#include "shell/ShellServices.h"

#include <QAction>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

namespace {

// Openbox on the X server of the run while the object lives.
class TOpenbox {
public:
    TOpenbox()
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    }
    ~TOpenbox()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    TOpenbox(const TOpenbox&) = delete;
    TOpenbox& operator=(const TOpenbox&) = delete;

    // Whether it manages the screen: it has named its check window on the
    // root window, as window managers do once they run.
    bool Running()
    {
        if (!process_.waitForStarted(10000))
            return false;
        return WaitFor([this] {
            if (process_.state() != QProcess::Running)
                return false;
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id");
        });
    }

private:
    QProcess process_;
};

// A window with the frame its window manager put around it, once it is
// mapped and framed.
bool Framed(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed() && !handle->frameMargins().isNull();
}

// A rectangle as X geometries are written: 960x512+50+50.
std::string Describe(const QRect& r)
{
    return QString::asprintf("%dx%d%+d%+d", r.width(), r.height(), r.x(), r.y()).toStdString();
}

// The program started with fresh settings and a screenshot, under openbox.
class TStarted {
public:
    TStarted()
    {
        if (!openbox_.Running()) {
            ADD_FAILURE() << "openbox did not start or did not take the screen";
            return;
        }
        pictova_.emplace(home_, MakeScreenshot(1400, 900));
        w = pictova_->w;
        if (!w)
            return;
        pictova_->Show();
        EXPECT_TRUE(WaitFor([this] { return Framed(w) && w->CurrentView(); })) << "the window was not framed";
    }

    TfrmMAIN* w = nullptr;

private:
    TPrivateHome home_;
    TOpenbox openbox_;
    std::optional<TStartedPictova> pictova_;
};

// A tool's standard output, once it ended.
QByteArray Output(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(5000) ? p.readAllStandardOutput() : QByteArray();
}

// The numbers on the line of a tool's output after Label.
QList<int> NumbersAfter(const QByteArray& output, const char* label)
{
    const qsizetype at = output.indexOf(label);
    if (at < 0)
        return {};
    const QString line = QString::fromLatin1(output.mid(at + qstrlen(label)).split('\n').front());
    QList<int> numbers;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("-?\\d+")).globalMatch(line))
        numbers << m.captured().toInt();
    return numbers;
}

// The window with its frame as the X server has it, in its pixels: the
// window's place and size (xwininfo) and the extents of the frame its
// window manager set (xprop); empty before it is framed.
QRect FrameOnServer(const QWidget* window)
{
    const QString id = QString::number(window->winId());
    const QByteArray info = Output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QList<int> e = NumbersAfter(
        Output(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}), "=");
    const QList<int> x = NumbersAfter(info, "Absolute upper-left X:"), y = NumbersAfter(info, "Absolute upper-left Y:");
    const QList<int> width = NumbersAfter(info, "Width:"), height = NumbersAfter(info, "Height:");
    if (e.size() < 4 || x.isEmpty() || y.isEmpty() || width.isEmpty() || height.isEmpty())
        return QRect();
    // The extents are left, right, top and bottom.
    return QRect(x[0] - e[0], y[0] - e[2], width[0] + e[0] + e[1], height[0] + e[2] + e[3]);
}

// The main window and its frame inside the available area of the screen
// in the X server's pixels (the work area its window manager announces),
// and a least size that the screen holds.
void ExpectMainWindowInside(TfrmMAIN* w)
{
    const QList<int> work = NumbersAfter(
        Output(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}), "=");
    ASSERT_GE(work.size(), 4) << "openbox announced no work area";
    const QRect area(work[0], work[1], work[2], work[3]);
    QRect frame;
    EXPECT_TRUE(WaitFor(
        [&] {
            frame = FrameOnServer(w);
            return area.contains(frame);
        },
        5000))
        << "on the X server the window with its frame is " << Describe(frame) << " in a work area of "
        << Describe(area);
    const QRect screen = w->screen()->availableGeometry();
    const QMargins margins = w->windowHandle()->frameMargins();
    EXPECT_LE(w->minimumWidth() + margins.left() + margins.right(), screen.width());
    EXPECT_LE(w->minimumHeight() + margins.top() + margins.bottom(), screen.height());
}

template <class T> bool Is(const QDialog* dialog) { return dynamic_cast<const T*>(dialog) != nullptr; }

} // namespace

// Each case runs the inner tests of its filter on its own X server.
struct TPlacementCase {
    const char* name;
    const char* screen;
    const char* scale;
    const char* filter;
};
void PrintTo(const TPlacementCase& c, std::ostream* os) { *os << c.name; }

class WindowPlacement : public testing::TestWithParam<TPlacementCase> {};

TEST_P(WindowPlacement, UnderOpenbox)
{
    const TPlacementCase& c = GetParam();
    qputenv("GTEST_ALSO_RUN_DISABLED_TESTS", "1");
    RunUnderXvfb(QString::fromLatin1(c.filter), 1, {QString::fromLatin1(c.screen), QString::fromLatin1(c.scale)});
    qunsetenv("GTEST_ALSO_RUN_DISABLED_TESTS");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacement,
    testing::Values(
        TPlacementCase{"Dialogs1920x1080Scale1", "1920x1080", "1", "WindowPlacementOnX.DISABLED_Dialogs*"},
        TPlacementCase{"Dialogs1920x1080Scale2", "1920x1080", "2", "WindowPlacementOnX.DISABLED_Dialogs*"},
        TPlacementCase{"Window1024x600Scale1_5", "1024x600", "1.5", "WindowPlacementOnX.DISABLED_TheMainWindow*"},
        TPlacementCase{"Window1024x600Scale2", "1024x600", "2", "WindowPlacementOnX.DISABLED_TheMainWindow*"}),
    [](const testing::TestParamInfo<TPlacementCase>& info) { return std::string(info.param.name); });

TEST(WindowPlacementOnX, DISABLED_TheMainWindowOpensInsideTheScreen)
{
    ASSERT_TRUE(RunningOnX11());
    TStarted s;
    ASSERT_TRUE(s.w) << "the program did not start its window";
    ExpectMainWindowInside(s.w);
}

// The main window first, then each dialog opened from it and cancelled.
TEST(WindowPlacementOnX, DISABLED_DialogsOpenCentredOverTheMainWindow)
{
    ASSERT_TRUE(RunningOnX11());
    TStarted s;
    TfrmMAIN* w = s.w;
    ASSERT_TRUE(w) << "the program did not start its window";
    ASSERT_TRUE(w->CurrentView()) << "the screenshot did not open";
    ExpectMainWindowInside(w);
    auto* panes = dynamic_cast<TFormatPanesHost*>(w->Services().panes.get());
    auto* objectPanel = panes ? dynamic_cast<TfrmFormatObject*>(panes->Panel(TFormatPaneKind::Object)) : nullptr;
    ASSERT_TRUE(objectPanel);
    auto trigger = [w](const char* action) { return [w, action] { w->Actions()[action]->trigger(); }; };
    const struct {
        const char* dialog;
        bool (*is)(const QDialog*);
        std::function<void()> open;
    } dialogs[] = {
        {"Save As", Is<TFrmSaveAs>, trigger("actSaveAs")},
        {"Insert Table", Is<TFrmInsertTable>, [w] { w->Insertion().InsertTable(true, false); }},
        {"Share", Is<TFrmShare>, trigger("btnShare")},
        {"the close question", Is<TFrmConfirmClose>,
         [w] {
             w->CurrentView()->SetAnyChanges(true);
             w->Actions()["actClose"]->trigger();
         }},
        {"Position and Size", Is<TFrmPosition>,
         [w] {
             // The screenshot selected.
             TfrmVIEW* view = w->CurrentView();
             auto* selection = static_cast<TKRVSelection*>(view->Selector());
             selection->ClearSelection(true);
             for (TControl* c : view->CNV()->Frames().front()->Controls())
                 if (auto* picture = dynamic_cast<TKRVImage*>(c))
                     selection->AddOrRemoveObject(picture, true);
             w->Actions()["actPositionSize"]->trigger();
         }},
        {"Preferences", Is<TFrmPreferences>, trigger("mnuFilePreferences")},
        {"Edit Custom Themes", Is<TFrmCustomTheme>,
         [objectPanel] { objectPanel->QuickFormats()->ShowCustomThemeDialog(); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        AnswerModal<QDialog>(d.open, [&](QDialog* dialog) {
            EXPECT_TRUE(d.is(dialog)) << "another dialog opened: " << dialog->windowTitle().toStdString();
            EXPECT_TRUE(WaitFor([&] { return Framed(dialog); })) << "the dialog was not framed";
            const QRect area = dialog->screen()->availableGeometry();
            const QRect frame = dialog->windowHandle()->frameGeometry();
            const QRect over = w->windowHandle()->frameGeometry();
            EXPECT_TRUE(area.contains(frame))
                << "the dialog is " << Describe(frame) << " on a screen of " << Describe(area);
            // Qt centres the dialog's inside less the main window's frame at
            // its left and top, or less 10 and 40 when it sees no frame yet:
            // the frames' centres differ by that and the frames at most.
            const QMargins m = w->windowHandle()->frameMargins();
            const QPoint off = frame.center() - over.center();
            EXPECT_LE(std::abs(off.x()), 10 + m.left() + m.right() + 1)
                << "the dialog is " << Describe(frame) << " over a window of " << Describe(over);
            EXPECT_LE(std::abs(off.y()), 40 + m.top() + m.bottom() + 1)
                << "the dialog is " << Describe(frame) << " over a window of " << Describe(over);
            dialog->reject();
        });
        ASSERT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); })) << "the dialog did not close";
    }
}
