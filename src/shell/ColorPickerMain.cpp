// The main window's colour picker: made with the window, it starts from the
// stored custom colours and keeps the settings (and itself, when another
// picker changed its row) in step with every custom row.
#include "shell/ColorPicker.h"
#include "shell/MainWindow.h"
#include "shell/Userdata.h"

void TfrmMAIN::SetUpColorSelection()
{
    colorSelection_ = new TFMXColorSelection(this);
    if (!settings_.CustomColors().empty())
        colorSelection_->SetCustomColors(settings_.CustomColors());
    connect(colorSelection_, &TFMXColorSelection::customColorsChanged, this, &TfrmMAIN::CustomColorsChanged);
}

void TfrmMAIN::CustomColorsChanged(TFMXColorSelection* sender)
{
    if (!sender)
        return;
    const std::vector<TAlphaColor> colors = sender->GetCustomColors();
    settings_.SetCustomColors(colors);
    if (sender != colorSelection_ && colorSelection_)
        colorSelection_->SetCustomColors(colors);
}
