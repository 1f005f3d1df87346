// The main window's picture routines, the toolbar's Picture item and the
// picture commands of the Edit menu: replace from a file and the physical
// resize ("Replace Picture from Clipboard" is the clipboard's,
// MainCommandsClipboard.cpp).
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

// Whether the view has exactly one object selected and it is a picture.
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
    // The toolbar's Picture item: a new picture from a file.
    Connect("btnInsertImage", [this](int) {
        if (InsertGallery* gallery = window_.Services().gallery.get())
            gallery->HidePopup();
        LeaveAnimationMode();
        window_.InsertPictureFromFile(false, true);
    });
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
