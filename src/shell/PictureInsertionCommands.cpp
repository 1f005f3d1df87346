// The main window's picture routines and the picture commands of the Edit
// menu: replace from a file and the physical resize. "Replace Picture from
// Clipboard" waits for the clipboard's picture import and stays disabled.
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/PictureInsertion.h"
#include "shell/ShellServices.h"

#include "editing/View.h"
#include "model/KRVImage.h"

namespace {

TPictureServices PictureServices(TfrmMAIN& window)
{
    TShellServices& services = window.Services();
    return TPictureServices{window.Settings(), services.Prompts(), services.pictureResize.get(), &window};
}

// The single selected picture object of the view, or null.
bool OnePictureSelected(const TfrmVIEW* view)
{
    if (!view)
        return false;
    const auto& objects = view->Selector()->Objects();
    return objects.size() == 1 && dynamic_cast<const TKRVImage*>(objects.front());
}

} // namespace

bool TfrmMAIN::InsertImage(const QByteArray& data, const QString& name, bool replace, bool resizePrompt)
{
    TfrmVIEW* view = CurrentView();
    return view && ::InsertImage(*view, PictureServices(*this), data, name, replace, resizePrompt);
}

bool TfrmMAIN::InsertPictureFromFile(bool replace, bool resizePrompt)
{
    TfrmVIEW* view = CurrentView();
    return view && ::InsertPictureFromFile(*view, PictureServices(*this), replace, resizePrompt);
}

void TMainCommands::ConnectPictureCommands()
{
    Connect("actImageModFile", [this](int) {
        if (OnePictureSelected(View()))
            window_.InsertPictureFromFile(true, true);
    });
    if (window_.Services().pictureResize)
        Connect("actImageModSize", [this](int) {
            if (TfrmVIEW* view = View(); OnePictureSelected(view))
                ResizeSelectedPicture(*view, PictureServices(window_));
        });
}
