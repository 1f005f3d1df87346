// The main window's side of the commands and the control state: making
// them, wiring each new view, and the window's own properties.
#include "shell/ControlState.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"

#include "editing/View.h"

#include <cmath>

void TfrmMAIN::SetUpCommands()
{
    controls_ = std::make_unique<TControlState>(*this);
    commands_ = std::make_unique<TMainCommands>(*this);
    connect(this, &TfrmMAIN::viewCreated, commands_.get(), [this](TfrmVIEW* view) {
        // A new document ends the animation mode.
        commands_->LeaveAnimationMode();
        commands_->WireView(view);
    });
    connect(this, &TfrmMAIN::controlsRefreshWanted, commands_.get(), [this](int scope) {
        UpdateControls(scope);
        controls_->UpdateZoomControls(CurrentView());
    });
    connect(this, &TfrmMAIN::canvasAutosizeWanted, commands_.get(), [this] {
        if (TfrmVIEW* view = CurrentView())
            AutosizeCanvas(*view);
    });
    UpdateControls(0);
}

void TfrmMAIN::UpdateControls(int scope, const TViewSelection* fromSelection)
{
    controls_->UpdateControls(scope, fromSelection);
}

bool TfrmMAIN::IsUpdatingControls() const { return controls_ && controls_->IsUpdatingControls(); }

void TfrmMAIN::SetUpdatingControls(bool on) { controls_->SetUpdatingControls(on); }

int TfrmMAIN::Zoom() const
{
    const TfrmVIEW* view = CurrentView();
    return view ? int(std::nearbyint(view->GetZoom() * 100)) : 100;
}

void TfrmMAIN::SetZoom(int percent)
{
    if (TfrmVIEW* view = CurrentView())
        view->SetZoom(float(percent) / 100, 0.2f);
}
