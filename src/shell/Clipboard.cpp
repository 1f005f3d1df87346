/*
 * Carries out copy, cut and paste for whatever has the focus. DocumentReceives first offers the
 * command to text widgets and the editors inside the view; the document acts when none of them
 * takes it. Copying passes a QMimeData to the setClipboard hook, whose result decides whether Cut
 * may delete. Pasting takes the first clipboard format that fits and inserts pictures and text
 * through the insertImage and insertText hooks, which the constructor points at the main window.
 * The readers at the end fetch the clipboard's current data on each call.
 */
#include "shell/Clipboard.h"

#include "shell/ClipboardFormats.h"
#include "shell/ClipboardHtmlImage.h"
#include "shell/ClipboardObjects.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"

#include "editing/KRVCustomInplaceEditor.h"
#include "editing/KRVHtmlEditor.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "platform/BitmapCodec.h"
#include "platform/KeyboardFocus.h"
#include "platform/ResourceStrings.h"
#include "platform/richtext/HtPasteSanitizer.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <exception>

using namespace ClipboardFormats;

namespace {

// A text widget (or the edit inside a spin box or combo box) does the
// command itself; false for any other widget.
template <class T> bool ApplyToText(T* edit, int action)
{
    if (!edit)
        return false;
    // The numbers are those of TAction: 0 copy, 1 cut, otherwise paste. The command counts as
    // taken even if the widget had nothing selected.
    if (action == 0)
        edit->copy();
    else if (action == 1)
        edit->cut();
    else
        edit->paste();
    return true;
}

bool TextWidgetReceives(QWidget* focus, int action)
{
    // The focus lies on the outer widget, while the text is in its child edit. A combo box that is
    // not editable has no such child, so the answer is false.
    if (qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QComboBox*>(focus))
        return ApplyToText(focus->findChild<QLineEdit*>(), action);
    // A failed cast gives null, which ApplyToText answers with false, so the next type is tried
    // until one takes the command.
    return ApplyToText(qobject_cast<QLineEdit*>(focus), action)
        || ApplyToText(qobject_cast<QTextEdit*>(focus), action)
        || ApplyToText(qobject_cast<QPlainTextEdit*>(focus), action);
}

bool SetSystemClipboard(std::unique_ptr<QMimeData> data)
{
    // The formats are noted before the release, since QClipboard owns the data from setMimeData
    // on.
    const QStringList formats = data->formats();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data.release());
    // The clipboard of this process answers our own data while it owns it.
    const QMimeData* now = clipboard->mimeData();
    // Looking for the first format is enough to tell our data from another's; data without any
    // format counts as a failure.
    return now && !formats.isEmpty() && now->hasFormat(formats.front());
}

} // namespace

// The hooks are plain members and can be replaced. The functions set here hold the window by
// reference, so it must outlive them.
TClipboardCommands::TClipboardCommands(TfrmMAIN& window) : setClipboard(SetSystemClipboard), window_(window)
{
    insertText = [&window](const QString& text, bool html, bool immediate, bool startEdit) {
        window.InsertText(text, html, immediate, startEdit);
    };
    insertImage = [&window](const QByteArray& data, const QString& name, bool replace, bool resizePrompt) {
        return window.InsertImage(data, name, replace, resizePrompt);
    };
}

// The clipboard owns the object and may replace it, so the pointer is fetched anew by each reader
// and not stored.
const QMimeData* TClipboardCommands::Data() const { return QGuiApplication::clipboard()->mimeData(); }

// ------------------------------------------------------------ receivers

bool TClipboardCommands::DocumentReceives(TAction action)
{
    // True means that the caller must act on the document, and then a current view exists. False
    // covers both a command already done elsewhere and one that nobody can take.
    const int a = int(action);
    // The text edit of an open popup (the colour picker's hex field).
    if (QWidget* popup = QApplication::activePopupWidget())
        if (ApplyToText(qobject_cast<QLineEdit*>(popup->focusWidget()), a))
            return false;
    QWidget* focus = window_.focusWidget();
    if (!focus || TextWidgetReceives(focus, a))
        return false;
    TfrmVIEW* view = window_.CurrentView();
    if (!view)
        return false;
    // A rich-text editor with the focus inside the view takes the command before the selection is
    // looked at.
    if (auto* editor = dynamic_cast<TKRVHtmlEditor*>(view->Focus().Focused())) {
        if (action == TAction::Copy)
            editor->CopySelectiontoClipboard();
        else if (action == TAction::Cut)
            editor->CutSelectiontoClipboard();
        else
            editor->PastefromClipboard();
        return false;
    }
    auto* selection = dynamic_cast<TKRVSelection*>(view->Selector());
    if (selection && selection->IsEditing() && selection->Editor()) {
        // Indexed by the TAction number, so the order here must stay copy, cut, paste.
        static const TKRVEditorCommand commands[] = {TKRVEditorCommand::editCopy, TKRVEditorCommand::editCut,
                                                     TKRVEditorCommand::editPaste};
        selection->Editor()->Command(commands[a], 0);
        return false;
    }
    // With the focus outside the view, say in a side panel, the document must not be changed by
    // the command.
    return focus == view || view->isAncestorOf(focus);
}

// ------------------------------------------------------------ copy and cut

void TClipboardCommands::Copy()
{
    if (DocumentReceives(TAction::Copy))
        CopyDocument(*window_.CurrentView());
}

bool TClipboardCommands::CopyDocument(TfrmVIEW& view)
{
    // With nothing selected a picture is copied instead. The answer is still false, because no
    // objects reached the clipboard that a cut could delete.
    if (view.Selector()->IsEmpty()) {
        CopyImage();
        return false;
    }
    // Only the object format: no picture or text goes with the objects.
    const QByteArray data = CopySelectedObjects(view);
    if (data.isEmpty())
        return false;
    auto mime = std::make_unique<QMimeData>();
    SetObjectData(*mime, data);
    return setClipboard(std::move(mime));
}

void TClipboardCommands::Cut()
{
    if (!DocumentReceives(TAction::Cut))
        return;
    TfrmVIEW* view = window_.CurrentView();
    auto* selection = dynamic_cast<TKRVSelection*>(view->Selector());
    // An empty selection is stopped here, or CopyDocument would replace the clipboard with a
    // picture on a cut.
    if (!selection || selection->IsEditing() || selection->IsEmpty())
        return;
    // Deleting what did not reach the clipboard would lose it.
    if (!CopyDocument(*view))
        return;
    selection->DeleteSelection();
    window_.Commands().RefreshFind();
}

void TClipboardCommands::CopyImage()
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view)
        return;
    auto* selection = dynamic_cast<TKRVSelection*>(view->Selector());
    // An empty list, also when the selector is of another type, makes the writer below save the
    // canvas instead of single objects.
    const std::vector<TKRVObject*> objects =
        selection ? selection->GetSelectedObjectsNoChildren() : std::vector<TKRVObject*>();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    TKRVWriter writer(view->CNV());
    const bool written = objects.empty() ? writer.SaveToBitmap(buffer, QStringLiteral("dummy.png"), 0)
                                         : writer.SaveToBitmap(buffer, QStringLiteral("dummy.png"), objects);
    QImage image;
    // The clipboard is set only after both writing and decoding worked, so a failure leaves its
    // old content in place.
    if (!written || !BitmapCodec::Decode(png, image))
        return;
    // The PNG as written; other picture types are made from the image when
    // a program asks for them.
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QString::fromLatin1(PngMimeType), png);
    mime->setImageData(image);
    setClipboard(std::move(mime));
}

// ------------------------------------------------------------ paste

void TClipboardCommands::Paste()
{
    if (DocumentReceives(TAction::Paste))
        PasteDocument(*window_.CurrentView());
}

void TClipboardCommands::PasteDocument(TfrmVIEW& view)
{
    const QMimeData* mime = Data();
    if (!mime)
        return;
    QByteArray svg;
    QString fileName;
    // The first branch that matches decides: objects that fail to paste do not fall through to the
    // picture or text formats.
    if (HasObjectData(*mime)) {
        if (!PasteObjects(view, ObjectData(*mime)).empty())
            window_.Commands().RefreshFind();
    } else if (HasPicture(*mime)) {
        PasteImageFromClipboard(false);
    } else if (PasteSVGFromClipboard(&svg)) {
        if (insertImage)
            insertImage(svg, QStringLiteral("icon.svg"), false, false);
    } else if (!(fileName = GetClipboardFileName(true)).isEmpty()) {
        // Opening a document does not insert into this view, so its size is not recalculated.
        if (IsDocumentFile(fileName)) {
            window_.OpenFile(fileName);
            return;
        }
        // GetClipboardFileName answers this marker instead of a path when the clipboard holds HTML
        // and no listed file.
        const bool html = fileName == QLatin1String(HtmlFormatName);
        const QByteArray bytes = html ? GetClipboardHTMLImage() : ReadRegularFile(fileName, MaxPictureFileBytes);
        // Fewer than 21 bytes count as no picture: 20 lead to the text below, 21 are inserted.
        if (bytes.size() < 21) {
            // No picture: the text, else the HTML fragment, as a text box.
            const QString text = mime->hasText() ? mime->text() : QString();
            // Plain text wins over the HTML fragment; text of nothing but white space does not
            // count.
            if (!text.trimmed().isEmpty()) {
                if (insertText)
                    insertText(PlainTextToHtml(text), false, true, false);
            } else {
                // Markup from outside takes the rich-text editor's paste road.
                // What shows nothing once cleaned (a picture that may not be
                // fetched, say) would be an empty, invisible box: no paste.
                const QString fragment = GetClipboardHTMLFragment();
                const QString clean = fragment.trimmed().isEmpty() ? QString() : HtSanitizePastedHTML(fragment);
                if (!HtShowsText(clean)) {
                    window_.Services().Prompts().Error(&window_, ResStr("crClipboardUnsupported"));
                    return;
                }
                if (insertText)
                    insertText(clean, true, true, false);
            }
        } else if (insertImage) {
            // A picture out of HTML has no file name, so one is made from the format its bytes
            // show.
            insertImage(bytes, html ? QStringLiteral("image") + DetectImageFormat(bytes) : fileName, false, true);
        }
    } else if (mime->hasText() && !mime->text().trimmed().isEmpty()) {
        if (insertText)
            insertText(PlainTextToHtml(mime->text()), false, true, false);
    } else {
        // Nothing usable was found, so the canvas is left without a recalculation.
        return;
    }
    // The steps above may have changed the current view; only if it is still this one is its size
    // worked out again.
    if (window_.CurrentView() == &view)
        view.CNV()->DoCalcSize();
}

bool TClipboardCommands::PasteImageFromClipboard(bool replace)
{
    const QMimeData* mime = Data();
    if (!mime || !insertImage)
        return false;
    const QByteArray png = PicturePng(*mime);
    // False here means that nothing was inserted, as the clipboard gave no picture bytes.
    if (png.isEmpty())
        return false;
    return insertImage(png, QStringLiteral("image") + DetectImageFormat(png), replace, true);
}

void TClipboardCommands::PasteNew()
{
    const QMimeData* mime = Data();
    if (!mime)
        return;
    const QString fileName = GetClipboardFileName(false);
    QByteArray picture;
    bool opened = false;
    // A real path is opened from disk; the HTML marker is no path and must go the way of the
    // picture bytes.
    if (!fileName.isEmpty() && fileName != QLatin1String(HtmlFormatName)) {
        opened = window_.CreateViewFromFile(fileName, nullptr, ResStr("crNewImage"), true, 96);
    } else {
        if (!fileName.isEmpty())
            picture = GetClipboardHTMLImage();
        // HTML whose picture lies on the network (a browser's copied
        // picture) still brings the picture itself.
        if (picture.isEmpty())
            picture = PicturePng(*mime);
        if (picture.isEmpty()) {
            window_.Services().Prompts().Error(&window_, ResStr("crClipboardUnsupported"));
            return;
        }
        QBuffer buffer(&picture);
        buffer.open(QIODevice::ReadOnly);
        opened = window_.CreateViewFromFile(QString(), &buffer, ResStr("crNewImage"), false, 96);
    }
    if (opened) {
        // The new view counts as changed from the start, even when it came from a file. The mark
        // is set before the window's controls are updated, so that they show it.
        if (TfrmVIEW* view = window_.CurrentView())
            view->SetAnyChanges(true);
        window_.UpdateModifiedMark();
        window_.UpdateControls(1);
    }
}

// ------------------------------------------------------------ reading the clipboard

QString TClipboardCommands::GetClipboardFileName(bool checkAll) const
{
    const QMimeData* mime = Data();
    if (!mime)
        return QString();
    const QString listed = FirstListedFile(*mime);
    // A listed file decides alone: if it is not accepted the name is empty, even when HTML is
    // there too.
    if (!listed.isEmpty())
        return IsAcceptedFile(listed, checkAll) ? listed : QString();
    if (mime->hasFormat(QString::fromLatin1(HtmlMimeType)))
        return QString::fromLatin1(HtmlFormatName);
    return QString();
}

bool TClipboardCommands::PasteSVGFromClipboard(QByteArray* svg) const
{
    const QMimeData* mime = Data();
    if (!mime)
        return false;
    const QString svgType = QString::fromLatin1(SvgMimeType);
    // The SVG type goes before text that may hold SVG. The pointer may be null when only the
    // presence matters.
    if (mime->hasFormat(svgType)) {
        if (svg)
            *svg = mime->data(svgType);
        return true;
    }
    return mime->hasText() && SvgFromText(mime->text(), svg);
}

QString TClipboardCommands::ClipboardHtml() const
{
    const QMimeData* mime = Data();
    const QString type = QString::fromLatin1(HtmlMimeType);
    if (!mime || !mime->hasFormat(type))
        return QString();
    const QByteArray bytes = mime->data(type);
    // HTML above the limit is treated as absent and not decoded; exactly MaxPayloadBytes still
    // passes.
    return bytes.size() > MaxPayloadBytes ? QString() : DecodeHtml(bytes);
}

QByteArray TClipboardCommands::GetClipboardHTMLImage() const
{
    const QString html = ClipboardHtml();
    return html.isEmpty() ? QByteArray() : FirstHtmlPicture(html);
}

QString TClipboardCommands::GetClipboardHTMLFragment() const { return HtmlFragment(ClipboardHtml()); }

bool TClipboardCommands::CanPasteNew() const
{
    const QMimeData* mime = Data();
    // HTML counts by its presence alone, whether or not a picture can be got from it, so PasteNew
    // checks for an empty picture itself.
    return mime && (HasPicture(*mime) || !GetClipboardFileName(false).isEmpty());
}

QByteArray TClipboardCommands::PictureForNew() const
{
    const QMimeData* mime = Data();
    if (!mime)
        return QByteArray();
    const QString fileName = GetClipboardFileName(false);
    QByteArray picture;
    if (fileName == QLatin1String(HtmlFormatName))
        picture = GetClipboardHTMLImage();
    else if (!fileName.isEmpty())
        picture = ReadRegularFile(fileName, MaxPictureFileBytes);
    // Fewer than 20 bytes are replaced by the clipboard's own picture if it has one: 19 are, 20
    // stay. Without one the short bytes are answered as they are.
    if (picture.size() < 20 && HasPicture(*mime))
        picture = PicturePng(*mime);
    return picture;
}
