// Zoom commands (menu, button menu, slider, pinch), the format painter and
// the animation mode with the curtain over the window while a preview plays.
#include "shell/ControlState.h"
#include "shell/MainActions.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/ToolsPane.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVObject.h"

#include <QAction>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The layer over the window while a preview plays: any press stops it.
class TAnimationCurtain : public QWidget {
public:
    // The owner passes what a press should do, so the curtain needs no knowledge of views or
    // selections.
    TAnimationCurtain(QWidget* parent, std::function<void()> onPress) : QWidget(parent), onPress_(std::move(onPress))
    {
        setObjectName(QStringLiteral("AnimationCurtain"));
        // Qt fills no background for the curtain, so the window's drawing stays visible under it.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        e->accept();
        if (onPress_)
            onPress_();
    }

private:
    std::function<void()> onPress_;
};

} // namespace

// ------------------------------------------------------------ zoom

void TMainCommands::ZoomTo(int tag)
{
    // The tag is a step or a percentage: -1 and 1 zoom out and in, 0 fits the current frame, and
    // other values are percent scaled by the screen's DPI. Tag 150 gives 1.5 at 96 DPI and 3.0 at
    // 192 DPI.
    TfrmVIEW* view = View();
    if (!view)
        return;
    switch (tag) {
    case -1:
        view->ChangeZoom(false, QPointF(0, 0), 0.2f);
        break;
    case 1:
        view->ChangeZoom(true, QPointF(0, 0), 0.2f);
        break;
    case 0:
        view->IntoView(view->CurrentFrame(), true, true, true, true);
        break;
    default:
        view->SetZoom(float(tag) / 100 * view->ScreenDPI() / 96, 0.5f);
        break;
    }
}

// Slider moves made while the window sets its own controls are ignored; otherwise a refresh would
// zoom the view again. The same guard is then held while the view zooms.
void TMainCommands::ZoomSliderChanged(int value)
{
    TfrmVIEW* view = View();
    if (window_.IsUpdatingControls() || !view)
        return;
    TUpdatingControls updating(window_.Controls());
    view->SetZoom(float(ZoomFromSlider(value)), 0.1f);
}

// Only the sign of change counts, not its size, and zero does nothing.
void TMainCommands::PinchStep(TfrmVIEW* view, double change, QPointF viewPoint)
{
    if (!view || change == 0)
        return;
    // The point as its distance from the view's centre, in canvas units.
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    // In an 800 by 600 view at zoom 2, the point (600, 300) lies 200 pixels right of the centre,
    // so the offset is (100, 0). The lower bound keeps a zoom of zero from dividing.
    const QPointF offset = (viewPoint - centre) / std::max(0.0001f, view->GetZoom());
    view->ChangeZoom(change > 0, offset, 0);
}

// ------------------------------------------------------------ format painter

void TMainCommands::FormatPainterClick()
{
    // A click while painting ends it. Otherwise clicks are only counted here, and
    // FormatPainterTimer decides between one use and several.
    TfrmVIEW* view = View();
    if (view && view->Selector()->IsFormatPainting(false)) {
        EndFormatPainter();
        return;
    }
    ++painterClicks_;
    painterTimer_.start();
    window_.Controls().HighlightFormatPainter(true);
}

// Stopping the timer and clearing the count drops a pending click, which would otherwise start
// painting after this end.
void TMainCommands::EndFormatPainter()
{
    painterTimer_.stop();
    painterClicks_ = 0;
    QAction* action = window_.Actions()["actFormatPainter"];
    window_.Controls().HighlightFormatPainter(false);
    TfrmVIEW* view = View();
    if (!view)
        return;
    TViewSelection& s = *view->Selector();
    if (s.IsFormatPainting(false))
        s.EndFormatPaint();
    // The count is tested first, so front() is never called on an empty list.
    action->setEnabled(s.ObjectCount() == 1 && s.Objects().front()->CanCopyFrom());
}

void TMainCommands::FormatPainterTimer()
{
    // Stopping here makes each series of clicks start painting at most once.
    painterTimer_.stop();
    const bool multiple = painterClicks_ > 1;
    painterClicks_ = 0;
    TKRVSelection* selection = Selection();
    if (!selection || selection->IsEmpty()) {
        window_.Controls().HighlightFormatPainter(false);
        return;
    }
    // With several objects selected, the first one supplies the format.
    selection->StartFormatPaint(selection->Objects().front(), multiple);
    window_.UpdateControls(1);
}

// ------------------------------------------------------------ animation mode

void TMainCommands::ToggleAnimationMode()
{
    // The action is checkable: triggering it has already toggled it.
    const bool on = window_.Actions()["actAnimate"]->isChecked();
    window_.Controls().HighlightAnimation(on);
    window_.Controls().UpdateFormatPanels();
}

void TMainCommands::LeaveAnimationMode()
{
    // trigger() is used because setChecked() would not emit triggered, the signal that menu and
    // toolbar clicks send.
    QAction* animate = window_.Actions()["actAnimate"];
    if (animate->isChecked())
        animate->trigger();
}

void TMainCommands::PrepareAnimating()
{
    TfrmVIEW* view = View();
    if (!view || view->Animating())
        return;
    CloseFind();
    view->SetAnimating(true);
    // A curtain left from an earlier preview goes together with its bar; both are made anew below.
    delete curtain_;
    auto* curtain = new TAnimationCurtain(&window_, [this] { StopAnimating(); });
    curtain->setGeometry(window_.rect());
    // The bar spans the document area, not the tools pane.
    auto* column = new QVBoxLayout(curtain);
    // A 960 pixel window with 700 pixel tabs leaves a margin of 260. Tabs wider than the window
    // give 0.
    const int rightMargin = std::max(0, window_.width() - window_.ToolsPane()->Tabs()->width());
    column->setContentsMargins(0, 0, rightMargin, 0);
    column->addStretch(1);
    progress_ = new QProgressBar(curtain);
    progress_->setObjectName(QStringLiteral("AnimationProgress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(10);
    column->addWidget(progress_);
    curtain_ = curtain;
    curtain->show();
    curtain->raise();
}

void TMainCommands::AnimationProgress(int elapsedMs)
{
    TKRVSelection* selection = Selection();
    if (!progress_ || !selection)
        return;
    // A preview without play time counts as done.
    const float total = selection->TotalAnimationPlayTime();
    // Play time is in seconds and elapsed time in milliseconds: 1000 ms of 4 s gives 25. Time past
    // the end stays at 100.
    const double value = total > 0 ? std::nearbyint(100.0 / total * elapsedMs / 1000.0) : 100.0;
    progress_->setValue(int(std::clamp(value, 0.0, 100.0)));
}

void TMainCommands::AnimationFinished()
{
    if (progress_)
        progress_->setValue(100);
    StopAnimating();
}

// Both a press on the curtain and the end of the preview come through here. Without a view or a
// curtain the matching part is skipped.
void TMainCommands::StopAnimating()
{
    if (TfrmVIEW* view = View()) {
        view->SetAnimating(false);
        if (TKRVSelection* selection = Selection(); selection && selection->IsAnimating())
            selection->StopAnimations();
    }
    if (curtain_) {
        QWidget* curtain = curtain_;
        // With both pointers cleared, a late AnimationProgress finds no bar and returns.
        curtain_ = nullptr;
        progress_ = nullptr;
        curtain->hide();
        // The call may come from the curtain's own mouse handler, so deletion waits for the event
        // loop; deleting at once would destroy the callback while it runs.
        curtain->deleteLater();
    }
}
