// Web frames inserted and edited, the favourites and default styles, and
// gallery items dragged onto a view.
#include "shell/ObjectInsertion.h"

#include "shell/InsertGallery.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVWebFrame.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QDataStream>
#include <QDrag>
#include <QPixmap>
#include <QMimeData>
#include <QTabWidget>

namespace {

// Address, target, title and classes of a web frame from the dialog.
void ApplyWebFrameFields(TKRVWebFrame& frame, const TWebFrameResult& answer, int contentType)
{
    frame.SetHref(answer.url);
    frame.SetHrefTarget(QStringLiteral("_lightbox"));
    frame.SetHrefTitle(answer.title);
    static const char* const classes[] = {"youtube", "vimeo", "zentrofile"};
    if (contentType >= 0 && contentType < 3)
        frame.SetHtmlClasses(QString::fromLatin1(classes[contentType]));
    if (answer.playButton)
        frame.SetHtmlClasses((frame.HtmlClasses() + QStringLiteral(" playbutton")).trimmed());
}

// Loads the dialog's poster; a frame keeps its picture when there is none
// or it cannot be decoded.
void LoadPoster(TKRVWebFrame& frame, const TWebFrameResult& answer)
{
    if (answer.poster.isEmpty())
        return;
    QByteArray bytes = answer.poster;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    frame.LoadFromStream(stream, answer.posterName);
}

// Writes the closing record of an edit also when a step before it raised.
class TUndoAfterRecord {
public:
    TUndoAfterRecord(TViewSelection& selection) : selection_(selection)
    {
        selection_.WriteUndo(uChanged, selection_.Objects(), true, false);
    }
    ~TUndoAfterRecord() { selection_.WriteUndo(uChanged, selection_.Objects(), false, false); }

private:
    TViewSelection& selection_;
};

// Shows the object and every object in it that starts hidden.
void ShowAtRest(TControl& control)
{
    if (auto* o = dynamic_cast<TKRVObject*>(&control))
        o->SetDisplay(true);
    for (TControl* child : control.Controls())
        ShowAtRest(*child);
}

} // namespace

// ------------------------------------------------------------ web frames

TKRVWebFrame* TObjectInsertion::InsertWebFrame(int contentType)
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view || !window_.Services().Offers(TShellDialog::InsertWebFrame))
        return nullptr;
    const TWebFrameResult answer = window_.Services().dialogs->RunWebFrame(
        &window_, {nullptr, contentType, &window_.Settings(), &window_.Services().Prompts()});
    if (!answer.accepted || window_.CurrentView() != view)
        return nullptr;
    TKRVBase* parent = nullptr;
    const QPoint at = PlaceNewObject(*view, parent);
    auto* frame = new TKRVWebFrame(view->CNV());
    frame->SetParent(parent);
    frame->SetPosition(QPointF(at));
    frame->SetScale(QPointF(1, 1));
    frame->SetStrokeDefault(false);
    frame->SetStrokeColorDefault(false);
    frame->SetStrokeWidthDefault(false);
    LoadPoster(*frame, answer);
    const QSizeF size = WebFrameSize(QSize(frame->Bitmap().Width(), frame->Bitmap().Height()), view->CNV()->Width());
    frame->SetSize(float(size.width()), float(size.height()));
    ApplyWebFrameFields(*frame, answer, contentType);
    frame->Changed(frame);
    Finish(*view, frame, true, false);
    return frame;
}

void TObjectInsertion::EditWebFrame(TKRVWebFrame* frame)
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view || !frame || !window_.Services().Offers(TShellDialog::InsertWebFrame))
        return;
    const int contentType = int(frame->GetContentType());
    const TWebFrameResult answer = window_.Services().dialogs->RunWebFrame(
        &window_, {view, contentType, &window_.Settings(), &window_.Services().Prompts()});
    if (!answer.accepted || window_.CurrentView() != view)
        return;
    {
        TUndoAfterRecord record(*view->Selector());
        LoadPoster(*frame, answer);
        // The poster cut to the frame's proportions; a frame without a
        // poster crops nothing.
        const QRectF poster(0, 0, frame->Bitmap().Width(), frame->Bitmap().Height());
        frame->SetImageCliprect(poster.isEmpty() ? QRectF() : FitSizeCentred(frame->LocalRect().size(), poster));
        frame->SetHtmlClasses(QString());
        ApplyWebFrameFields(*frame, answer, contentType);
        frame->Changed(frame);
        frame->Repaint();
    }
    view->SetAnyChanges(true);
    view->setFocus();
    window_.UpdateControls(1);
}

// ------------------------------------------------------------ favourites and defaults

void TObjectInsertion::AddToFavorites(bool setAsDefault)
{
    HidePopup();
    TfrmVIEW* view = window_.CurrentView();
    InsertGallery* gallery = window_.Services().gallery.get();
    TKRVCanvas* favorites = gallery ? gallery->FavCanvas() : nullptr;
    auto* selection = view ? dynamic_cast<TKRVSelection*>(view->Selector()) : nullptr;
    if (!selection || !favorites || selection->IsEmpty())
        return;
    if (setAsDefault && !window_.Services().Prompts().Confirm(&window_, ResStr("crSetAsDefault")))
        return;
    const std::vector<TKRVObject*> objects = setAsDefault ? selection->SelectedObjects() : selection->Objects();
    if (setAsDefault)
        for (TKRVObject* o : objects)
            delete FindDefaultStyle(o, favorites);

    // Each addition goes under the last one.
    float y = 0;
    const std::vector<TControl*> children = favorites->Controls();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (dynamic_cast<TKRVObject*>(*it)) {
            y = float((*it)->Position().y()) + (*it)->Height();
            break;
        }
    std::vector<TKRVObject*> result = CopyThroughObjectList(*view->CNV(), objects, *favorites, nullptr);
    if (result.empty())
        return;
    // A favourite is kept as it looks at rest in the editor: an object that
    // its own "Show" animation hides until it plays is shown.
    for (TKRVObject* o : result)
        ShowAtRest(*o);
    result.front()->SetPosition(QPointF(0, y));
    result.front()->BringToFront();
    if (setAsDefault) {
        // Two objects with one default-style name: the last one read wins.
        for (size_t i = 0; i < result.size(); ++i) {
            const QString name = DefaultStyleName(result[i]);
            for (size_t j = 0; j < i; ++j)
                if (result[j] && result[j]->Name().compare(name, Qt::CaseInsensitive) == 0) {
                    delete result[j];
                    result[j] = nullptr;
                }
            result[i]->SetName(name);
        }
    }
    if (!gallery->SaveFavorites())
        window_.Services().Prompts().Error(&window_, ResStr("crSaveFailed").arg(gallery->FavFile()));
    window_.UpdateControls(1);
}

void TObjectInsertion::ManageFavorites()
{
    InsertGallery* gallery = window_.Services().gallery.get();
    if (!gallery || gallery->FavFile().isEmpty())
        return;
    const QString file = gallery->FavFile();
    for (TfrmVIEW* view : window_.Views())
        if (view->Filename() == file) {
            window_.Tabs()->setCurrentIndex(window_.IndexOfView(view));
            return;
        }
    window_.CreateViewFromFile(file, nullptr, ResStr("crNewImage"), false, 96);
    gallery->HidePopup();
}

// ------------------------------------------------------------ gallery drags

class TGalleryDragData : public QMimeData {
public:
    TKRVObject* templ = nullptr;
    bool favorite = false;
    QPoint grab;
};

QMimeData* MakeGalleryDragData(TKRVObject* templ, bool favorite, QPoint grab)
{
    auto* data = new TGalleryDragData;
    data->templ = templ;
    data->favorite = favorite;
    data->grab = grab;
    // Another program sees only the type; the grab point is readable for
    // what it is worth.
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << qint32(grab.x()) << qint32(grab.y()) << favorite;
    data->setData(QString::fromLatin1(GalleryItemMimeType), bytes);
    return data;
}

TKRVObject* GalleryDragTemplate(const QMimeData* data, bool* favorite, QPoint* grab)
{
    const auto* drag = dynamic_cast<const TGalleryDragData*>(data);
    if (!drag || !drag->templ || !drag->hasFormat(QString::fromLatin1(GalleryItemMimeType)))
        return nullptr;
    if (favorite)
        *favorite = drag->favorite;
    if (grab)
        *grab = drag->grab;
    return drag->templ;
}

Qt::DropAction StartGalleryDrag(QObject* source, TKRVObject* templ, bool favorite, QPoint grab,
                                const QPixmap& picture)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(MakeGalleryDragData(templ, favorite, grab));
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(grab);
    }
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TObjectInsertion::ViewDragOverObject(TfrmVIEW*, const QMimeData* data, QPointF, bool& accept)
{
    if (GalleryDragTemplate(data))
        accept = true;
}

void TObjectInsertion::ViewDragDropObject(TfrmVIEW* view, const QMimeData* data, QPointF point)
{
    bool favorite = false;
    QPoint grab;
    TKRVObject* templ = GalleryDragTemplate(data, &favorite, &grab);
    if (!templ || !view || view != window_.CurrentView())
        return;
    // Where the item's picture was released: the pointer less the point at
    // which the item was grabbed.
    const QPointF at = view->View()->LocalToAbsolute(point) - QPointF(grab);
    HidePopup();
    InsertShape(templ, favorite, true, false, at);
}
