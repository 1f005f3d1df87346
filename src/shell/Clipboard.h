#pragma once
// The clipboard commands of the main window: Copy, Cut, Paste, Paste as New
// Image and Copy as Image, on the system clipboard (QClipboard).
//
// Copy, Cut and Paste go to the first receiver that applies: the text edit
// of an open popup (the colour picker's), nothing when the window has no
// focused widget, a focused text widget, the rich-text editor holding the
// view's keyboard focus, the open in-place editor, and last the document
// when the view has the focus.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QMimeData;
class TfrmMAIN;
class TfrmVIEW;

class TClipboardCommands {
public:
    explicit TClipboardCommands(TfrmMAIN& window);

    void Copy();
    void Cut();
    void Paste();
    void PasteNew();
    void CopyImage();
    // Inserts the clipboard's picture, or replaces the selected picture with
    // it; false when there is no picture or nothing was inserted.
    bool PasteImageFromClipboard(bool replace);

    // The accepted file of the file manager's list (checkAll: documents and
    // SVG too, else pictures only), else "HTML Format" when HTML is offered
    // without a list naming a local file, else empty.
    QString GetClipboardFileName(bool checkAll) const;
    // True when the clipboard holds SVG (its type, or SVG as text); the SVG
    // bytes go into svg when given.
    bool PasteSVGFromClipboard(QByteArray* svg) const;
    // The first picture of the clipboard's HTML that needs no network.
    QByteArray GetClipboardHTMLImage() const;
    QString GetClipboardHTMLFragment() const;
    // Paste as New Image would find something (a picture or a file name).
    bool CanPasteNew() const;
    // The picture New offers to open: a listed picture file, the HTML's
    // picture, else (under 20 bytes) the offered picture as PNG.
    QByteArray PictureForNew() const;

    // The insertion routines Paste hands text and pictures to (the window's
    // by default; tests may watch them).
    std::function<void(const QString& text, bool html, bool immediate, bool startEdit)> insertText;
    std::function<bool(const QByteArray& data, const QString& name, bool replace, bool resizePrompt)> insertImage;
    // Hands new clipboard content to the system; false when it did not
    // arrive there (Cut then deletes nothing).
    std::function<bool(std::unique_ptr<QMimeData> data)> setClipboard;

private:
    enum class TAction { Copy, Cut, Paste };
    // Gives the command to the first receiver before the document; true
    // when the document is the receiver.
    bool DocumentReceives(TAction action);
    bool CopyDocument(TfrmVIEW& view);
    void PasteDocument(TfrmVIEW& view);
    const QMimeData* Data() const;
    // The clipboard's HTML as text; empty without (or with too much).
    QString ClipboardHtml() const;

    TfrmMAIN& window_;
};
