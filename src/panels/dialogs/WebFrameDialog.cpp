/*
 * Lets the user choose the address, title, start time and poster of a web frame, and hands them
 * over as a TWebFrameResult without changing the document. Init has to run first: it sets the
 * kind, which decides the visible fields, the button rules and the way of loading, and fills the
 * fields from the selected frame or with defaults. A poster from a file, the clipboard or the web
 * goes through TakePoster, which accepts only bytes that decode as a picture. Name and bytes of
 * the poster are kept together, and UpdateButtons enables OK only when both are there. Handlers
 * that change the poster call UpdateButtons afterwards, since TakePoster and ClearPoster do not.
 */
#include "panels/dialogs/WebFrameDialog.h"

#include "panels/dialogs/WebFetch.h"

#include "shell/ClipboardFormats.h"
#include "shell/Helpers.h"
#include "shell/ShellDialogs.h"
#include "shell/UserPrompts.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "editing/ViewSelection.h"
#include "model/KRVWebFrame.h"
#include "platform/BitmapCodec.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimeEdit>
#include <QUrlQuery>
#include <cstring>
#include <pugixml.hpp>

namespace {

constexpr int kPreviewHeight = 150;
// 20 MiB, the same cap that TWebFetch::kPictureLimit sets for pictures from the web.
constexpr qint64 kPosterFileLimit = 20 << 20;

struct TKindInfo {
    const char* nameKey; // the kind's name in the window title
    int helpContext;
    const char* example; // offered in the address field
};
// Indexed by the value of TWebContent, so the rows must keep the order of the enum, and a new kind
// needs its row at the same place.
const TKindInfo kKinds[] = {
    {"crWebContentYoutube", 940, "https://youtu.be/VIDEO_ID"},
    {"crWebContentVimeo", 940, "https://vimeo.com/VIDEO_ID"},
    {"crWebContentZentro", 950, "https://www.example.com/presentation.html"},
    {"crWebContentCustom", 960, "https://www.example.com/page.html"},
};
const TKindInfo& KindInfo(TWebContent kind) { return kKinds[int(kind)]; }

bool IsVideo(TWebContent kind) { return kind == TWebContent::Youtube || kind == TWebContent::Vimeo; }

// The first element of the name anywhere below the root, as text.
QString FirstElementText(const pugi::xml_document& doc, const char* name)
{
    // The search goes depth first and stops at the first match; a missing element gives an empty
    // text, which the callers take as "not told".
    const pugi::xml_node node = doc.document_element().find_node(
        [name](const pugi::xml_node& n) { return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0; });
    return node ? QString::fromUtf8(node.text().get()).trimmed() : QString();
}

// True only for bytes that give a non-null image; the caller's image is written only then and
// otherwise keeps its value.
bool Decodes(const QByteArray& bytes, QImage* image = nullptr)
{
    QImage decoded;
    if (bytes.isEmpty() || !BitmapCodec::Decode(bytes, decoded) || decoded.isNull())
        return false;
    if (image)
        *image = decoded;
    return true;
}

} // namespace

// The shapes are laid out on a square of 100 by 100, which Init scales down to the 50 by 50 of the
// logo label.
QImage WebContentLogo(TWebContent kind)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the background must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case TWebContent::Youtube: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0x2D, 0x27));
        p.drawRoundedRect(QRectF(4, 20, 92, 62), 18, 18);
        QPolygonF play;
        play << QPointF(40, 36) << QPointF(40, 66) << QPointF(66, 51);
        p.setBrush(Qt::white);
        p.drawPolygon(play);
        break;
    }
    case TWebContent::Vimeo: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1A, 0xB7, 0xEA));
        p.drawRoundedRect(QRectF(6, 6, 88, 88), 16, 16);
        QPainterPath v;
        v.moveTo(24, 36);
        v.lineTo(34, 32);
        v.lineTo(46, 70);
        v.cubicTo(58, 56, 70, 40, 74, 30);
        p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(v);
        break;
    }
    case TWebContent::Zentro: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3E, 0x78, 0xB3));
        p.drawRoundedRect(QRectF(6, 14, 88, 60), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(16, 24, 68, 40));
        p.setBrush(QColor(0xF2, 0xC1, 0x2E));
        p.drawEllipse(QRectF(40, 32, 22, 22));
        p.setBrush(QColor(0x3E, 0x78, 0xB3));
        p.drawRect(QRectF(46, 74, 8, 14));
        p.drawRect(QRectF(30, 86, 40, 6));
        break;
    }
    case TWebContent::Custom: {
        p.setPen(QPen(QColor(0x3E, 0x78, 0xB3), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(10, 10, 80, 80));
        p.drawEllipse(QRectF(32, 10, 36, 80));
        p.drawLine(QPointF(10, 50), QPointF(90, 50));
        p.drawLine(QPointF(18, 28), QPointF(82, 28));
        p.drawLine(QPointF(18, 72), QPointF(82, 72));
        break;
    }
    }
    return image;
}

// Builds the widgets and connections that all kinds share; what depends on the kind is left to
// Init. Grid column 0 holds the logo, 1 and 2 the fields, 3 the start time and 4 the buttons
// beside them; column 2 takes the spare width.
TFrmInsertWebframe::TFrmInsertWebframe(TUserdata& settings, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), settings_(settings), prompts_(prompts), fetch_(std::make_unique<TWebFetch>())
{
    setObjectName(QStringLiteral("frmInsertWebframe"));
    auto* grid = new QGridLayout(this);
    imgContentLogo_ = new QLabel(this);
    imgContentLogo_->setObjectName(QStringLiteral("imgContentLogo"));
    imgContentLogo_->setFixedSize(50, 50);
    grid->addWidget(imgContentLogo_, 0, 0, 2, 1, Qt::AlignTop);

    auto* urlLabel = new QLabel(tr("Web &URL"), this);
    edURL_ = new QLineEdit(this);
    edURL_->setObjectName(QStringLiteral("edURL"));
    urlLabel->setBuddy(edURL_);
    lbStartTime_ = new QLabel(tr("&Start At"), this);
    edStartTime_ = new QTimeEdit(this);
    edStartTime_->setObjectName(QStringLiteral("edStartTime"));
    edStartTime_->setDisplayFormat(QStringLiteral("mm:ss"));
    edStartTime_->setToolTip(tr("Start video at (mm:ss)"));
    lbStartTime_->setBuddy(edStartTime_);
    btnLoad_ = new QPushButton(tr("&Load Video"), this);
    btnLoad_->setObjectName(QStringLiteral("btnLoad"));
    // An auto-default button would take over the Enter key while it has the focus; switched off
    // here and on the other side buttons, so that OK stays the default.
    btnLoad_->setAutoDefault(false);
    grid->addWidget(urlLabel, 0, 1);
    grid->addWidget(lbStartTime_, 0, 3);
    grid->addWidget(edURL_, 1, 1, 1, 2);
    grid->addWidget(edStartTime_, 1, 3);
    grid->addWidget(btnLoad_, 1, 4);

    auto* titleLabel = new QLabel(tr("&Title"), this);
    edTitle_ = new QLineEdit(this);
    edTitle_->setObjectName(QStringLiteral("edTitle"));
    titleLabel->setBuddy(edTitle_);
    grid->addWidget(titleLabel, 2, 1);
    grid->addWidget(edTitle_, 3, 1, 1, 3);

    auto* previewFrame = new QFrame(this);
    previewFrame->setObjectName(QStringLiteral("pnlPreview"));
    previewFrame->setStyleSheet(QStringLiteral("#pnlPreview { border: 1px dashed #3E78B3; }"));
    // The 2 pixels are the border above and below, which leaves the full 150 for the picture.
    previewFrame->setFixedHeight(kPreviewHeight + 2);
    auto* previewGrid = new QGridLayout(previewFrame);
    previewGrid->setContentsMargins(1, 1, 1, 1);
    imgPreview_ = new QLabel(previewFrame);
    imgPreview_->setObjectName(QStringLiteral("imgPreview"));
    imgPreview_->setFixedHeight(kPreviewHeight);
    lbSelectPreviewInfo_ = new QLabel(tr("Please select a preview image"), previewFrame);
    lbSelectPreviewInfo_->setObjectName(QStringLiteral("lbSelectPreviewInfo"));
    lbSelectPreviewInfo_->setAlignment(Qt::AlignCenter);
    // Picture and hint share one cell; ShowPreview makes exactly one of them visible.
    previewGrid->addWidget(imgPreview_, 0, 0, Qt::AlignCenter);
    previewGrid->addWidget(lbSelectPreviewInfo_, 0, 0, Qt::AlignCenter);
    grid->addWidget(previewFrame, 4, 1, 1, 3);
    auto* posterButtons = new QVBoxLayout;
    btnFile_ = new QPushButton(tr("From &File..."), this);
    btnFile_->setObjectName(QStringLiteral("btnFile"));
    btnFile_->setAutoDefault(false);
    btnPaste_ = new QPushButton(tr("&Paste"), this);
    btnPaste_->setObjectName(QStringLiteral("btnPaste"));
    btnPaste_->setAutoDefault(false);
    btnPaste_->setEnabled(false);
    posterButtons->addWidget(btnFile_);
    posterButtons->addWidget(btnPaste_);
    posterButtons->addStretch(1);
    grid->addLayout(posterButtons, 4, 4);

    cbPlaybutton_ = new QCheckBox(tr("Add Play Button"), this);
    cbPlaybutton_->setObjectName(QStringLiteral("cbPlaybutton"));
    cbPlaybutton_->setChecked(true);
    grid->addWidget(cbPlaybutton_, 5, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    btnHelp_ = new QPushButton(QStringLiteral("?"), this);
    btnHelp_->setObjectName(QStringLiteral("btnHelp"));
    btnHelp_->setAutoDefault(false);
    btnHelp_->setFixedWidth(32);
    btnOK_ = new QPushButton(tr("OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(tr("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);
    buttons->addWidget(btnHelp_);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel_);
    buttons->addWidget(btnOK_);
    grid->addLayout(buttons, 6, 0, 1, 5);
    grid->setColumnStretch(2, 1);

    // Each change of the text only updates the buttons. The rewriting into an embed address waits
    // until the field is left, as it would disturb the typing.
    connect(edURL_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(edURL_, &QLineEdit::editingFinished, this, [this] { UrlLeft(); });
    connect(edStartTime_, &QTimeEdit::timeChanged, this, [this] {
        // Init sets the time while updating_ is true; without this test, opening the dialog could
        // already rewrite the stored address of the frame.
        if (!updating_)
            edURL_->setText(EmbedAddress(kind_, edURL_->text(), StartSeconds()));
    });
    connect(btnLoad_, &QPushButton::clicked, this, [this] { LoadClicked(); });
    connect(btnFile_, &QPushButton::clicked, this, [this] { FileClicked(); });
    connect(btnPaste_, &QPushButton::clicked, this, [this] { PasteClicked(); });
    connect(btnHelp_, &QPushButton::clicked, this, [this] {
        ShowDialogHelp(btnHelp_);
        activateWindow();
    });
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 380);
}

TFrmInsertWebframe::~TFrmInsertWebframe()
{
    // The fields lose the focus while the base class tears them down.
    disconnect(edURL_, nullptr, this, nullptr);
    disconnect(edStartTime_, nullptr, this, nullptr);
}

void TFrmInsertWebframe::Init(TfrmVIEW* view, TWebContent kind)
{
    // Holds back the handlers while the fields are filled one after the other: UpdateButtons would
    // judge a half-filled dialog, and the time field would rewrite the address.
    updating_ = true;
    kind_ = kind;
    const TKindInfo& info = KindInfo(kind);
    edURL_->setPlaceholderText(QString::fromLatin1(info.example));
    imgContentLogo_->setPixmap(QPixmap::fromImage(WebContentLogo(kind).scaled(
        50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    SetHelpContext(btnHelp_, info.helpContext);
    lbStartTime_->setVisible(IsVideo(kind));
    edStartTime_->setVisible(IsVideo(kind));
    const QString kindName = ResStr(info.nameKey);

    const TKRVWebFrame* frame = nullptr;
    // Only the first selected object counts. No view, an empty selection or an object of another
    // type leaves frame null, and the dialog starts as one for a new frame.
    if (view && view->Selector() && !view->Selector()->IsEmpty())
        frame = dynamic_cast<const TKRVWebFrame*>(view->Selector()->Objects().front());
    if (frame) {
        edURL_->setText(frame->Href());
        // The seconds are counted from midnight: 90 becomes 00:01:30 and shows as "01:30".
        // StartSeconds goes the opposite way.
        edStartTime_->setTime(QTime(0, 0).addSecs(ExtractTime(kind, frame->Href())));
        edTitle_->setText(frame->HrefTitle());
        // The play button is recognised by its class name anywhere in the list, in upper or lower
        // case.
        cbPlaybutton_->setChecked(frame->HtmlClasses().toLower().contains(QLatin1String("playbutton")));
        posterImage_ = frame->ImageName();
        // A frame without image data starts with an empty poster, so OK stays disabled until a
        // picture is chosen.
        posterStream_ = frame->ImageData() ? *frame->ImageData() : QByteArray();
        setWindowTitle(ResStr("crEditWebframe").arg(kindName));
    } else {
        edURL_->setText(QString::fromLatin1(info.example));
        edStartTime_->setTime(QTime(0, 0));
        edTitle_->clear();
        cbPlaybutton_->setChecked(true);
        posterImage_.clear();
        posterStream_.clear();
        setWindowTitle(ResStr("crInsertWebframe").arg(kindName));
    }
    // Needs the poster set above, and the width of the title field, which limits the preview.
    ShowPreview();
    // The text is selected so that typing or pasting replaces the example or the old address at
    // once.
    edURL_->selectAll();
    edURL_->setFocus();
    updating_ = false;
    // Makes up for the calls that were held back above; it must come after updating_ is false, or
    // it would return without effect.
    UpdateButtons();
}

int TFrmInsertWebframe::StartSeconds() const { return QTime(0, 0).secsTo(edStartTime_->time()); }

// accepted is set without a look at how the dialog ended, so this is to be called only after it
// was confirmed.
TWebFrameResult TFrmInsertWebframe::Result() const
{
    TWebFrameResult result;
    result.accepted = true;
    result.url = edURL_->text();
    result.title = edTitle_->text();
    result.playButton = cbPlaybutton_->isChecked();
    result.posterName = posterImage_;
    result.poster = posterStream_;
    return result;
}

// Puts the embed form in place of the pasted address, with the time from the time field. An
// address that is already in this form gives the same id again, so leaving the field repeatedly
// does not alter it; a text without an id stays as typed.
void TFrmInsertWebframe::UrlLeft()
{
    if (!updating_)
        edURL_->setText(EmbedAddress(kind_, edURL_->text(), StartSeconds()));
}

// Name and bytes are both required: a frame that names an image but carries no data counts as
// having no poster.
bool TFrmInsertWebframe::HasPoster() const { return !posterImage_.isEmpty() && !posterStream_.isEmpty(); }

// Sets Load and OK from the address and the poster. A video needs an address with a usable id for
// both buttons, a presentation only some text. A custom page has nothing to load, so Load stays
// off. OK also needs a poster for every kind.
void TFrmInsertWebframe::UpdateButtons()
{
    if (updating_)
        return;
    const bool hasAddress = !edURL_->text().isEmpty();
    bool load = false;
    bool ok = false;
    switch (kind_) {
    case TWebContent::Youtube:
    case TWebContent::Vimeo:
        load = !ExtractID(kind_, edURL_->text()).isEmpty();
        ok = load && HasPoster();
        break;
    case TWebContent::Zentro:
        load = hasAddress;
        ok = hasAddress && HasPoster();
        break;
    case TWebContent::Custom:
        ok = hasAddress && HasPoster();
        break;
    }
    btnLoad_->setEnabled(load);
    btnOK_->setEnabled(ok);
}

// Asks the clipboard anew each time; without a clipboard or its data the button is disabled.
void TFrmInsertWebframe::UpdatePasteButton()
{
    const QMimeData* mime = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    btnPaste_->setEnabled(mime && ClipboardFormats::HasPicture(*mime));
}

void TFrmInsertWebframe::changeEvent(QEvent* event)
{
    // The event also comes when the window loses activation; only the return matters, since
    // another program may have filled the clipboard in the meantime.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdatePasteButton();
    QDialog::changeEvent(event);
}

void TFrmInsertWebframe::showEvent(QShowEvent* event)
{
    UpdatePasteButton();
    QDialog::showEvent(event);
}

// ------------------------------------------------------------ poster

void TFrmInsertWebframe::ShowPreview()
{
    QImage image;
    if (Decodes(posterStream_, &image) && image.width() > 0 && image.height() > 0) {
        // The width follows from the height of 150: a picture of 640 by 480 gets 150 * 640 / 480 =
        // 200. It is at most the width of the title field and at least 1, so a very narrow picture
        // still has a visible column. When the title field limits it, KeepAspectRatio makes the
        // picture lower than 150 instead of distorting it.
        const int width = std::max(
            1, std::min(edTitle_->width(), int(std::nearbyint(double(kPreviewHeight) * image.width() / image.height()))));
        imgPreview_->setFixedWidth(width);
        imgPreview_->setPixmap(
            QPixmap::fromImage(image.scaled(width, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else if (posterStream_.isEmpty()) {
        imgPreview_->clear();
    }
    const bool shown = imgPreview_->pixmap().width() > 0 && !posterStream_.isEmpty();
    imgPreview_->setVisible(shown);
    lbSelectPreviewInfo_->setVisible(!shown);
}

// Decodes before it stores anything, so false means that the previous poster is untouched. The
// callers choose what follows: a file or a paste keeps the old poster and reports an error,
// loading from the web clears it. The bytes are kept as they came, not encoded again.
bool TFrmInsertWebframe::TakePoster(const QByteArray& bytes, const QString& name)
{
    if (!Decodes(bytes))
        return false;
    posterStream_ = bytes;
    posterImage_ = name;
    ShowPreview();
    return true;
}

// Empties name and bytes together, which lets the hint reappear and, after the next UpdateButtons,
// disables OK.
void TFrmInsertWebframe::ClearPoster()
{
    posterImage_.clear();
    posterStream_.clear();
    ShowPreview();
}

void TFrmInsertWebframe::FileClicked()
{
    QString folder = settings_.LastPictureFolder();
    // Falls back step by step: the last picture folder if it still exists, else the last open
    // folder if that exists, else an empty folder name.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir(settings_.LastOpenFolder()).exists() ? settings_.LastOpenFolder() : QString();
    const QString file =
        prompts_.AskOpenFile(this, ResStr("crOpenImageCaption"), folder, ResStr("crFilterStandardBitmaps"));
    // No name means that no file was chosen; poster and remembered folder stay as they are.
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    // Remembered before the file is read, so the folder is kept even if the picture is refused
    // below.
    settings_.SetLastPictureFolder(info.absolutePath());
    const QByteArray bytes = ClipboardFormats::ReadRegularFile(file, kPosterFileLimit);
    // The base name keeps inner dots: "photo.v1.png" gives "photo.v1" and ".png", for a custom
    // page again "photo.v1.png". A file without an extension is named ".jpg".
    const QString extension = info.suffix().isEmpty() ? QStringLiteral(".jpg") : QLatin1Char('.') + info.suffix();
    // Bytes that are no picture would stand in the document as a poster
    // nothing can show: refused, the previous poster stays.
    if (!TakePoster(bytes, PosterName(kind_, info.completeBaseName(), extension)))
        prompts_.Error(this, ResStr("crOpenFailed").arg(file));
    UpdateButtons();
}

void TFrmInsertWebframe::PasteClicked()
{
    const QMimeData* mime = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    if (!mime || !ClipboardFormats::HasPicture(*mime))
        return;
    QImage image;
    QByteArray jpeg;
    // If the clipboard picture does not decode, jpeg stays empty, and TakePoster below refuses it
    // and leads to the error message.
    if (Decodes(ClipboardFormats::PicturePng(*mime), &image)) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG stores no transparency, so the picture is first painted onto a white ground of its
        // own size.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        // The painter is a temporary that ends with this statement, so the drawing is complete
        // before the image is saved.
        QPainter(&opaque).drawImage(0, 0, image);
        opaque.save(&buffer, "JPEG", 90);
    }
    if (!TakePoster(jpeg, PosterName(kind_, QStringLiteral("clipboard"))))
        prompts_.Error(this, ResStr("crOpenFailed").arg(QStringLiteral("clipboard")));
    UpdateButtons();
}

// ------------------------------------------------------------ loading

void TFrmInsertWebframe::ReportFailure(const QString& detail, const QString& address)
{
    // Builds the message in up to three paragraphs: the general text, the address and the detail;
    // empty parts are left out with their blank line.
    QString text = ResStr("crCannotLoadOembed");
    if (!address.isEmpty())
        text += QStringLiteral("\n\n") + address;
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    prompts_.Error(this, text);
}

// Every failure gives empty bytes and no message, so that LoadVideo can try another address or
// clear the poster.
QByteArray TFrmInsertWebframe::FetchPicture(const QString& address)
{
    if (address.isEmpty())
        return QByteArray();
    const TWebReply reply = fetch_->Get(QUrl(address), TWebFetch::kPictureLimit);
    // Get follows redirects itself; a 3xx status that still arrives here had no usable target and
    // brings no picture.
    if (!reply.done || reply.status >= 300 || !Decodes(reply.body))
        return QByteArray();
    return reply.body;
}

void TFrmInsertWebframe::LoadClicked()
{
    {
        // Lives only for this block, so it ends before the buttons are updated.
        TBusyCursor busy;
        if (IsVideo(kind_)) {
            const QString id = ExtractID(kind_, edURL_->text());
            if (!id.isEmpty())
                LoadVideo(id);
        } else if (kind_ == TWebContent::Zentro) {
            LoadPresentation();
        }
    }
    UpdateButtons();
}

// Works in two steps: the information request gives the title and a picture address, then the
// picture is fetched. If the first step fails, it returns with the old title and poster in place;
// if only the picture fails, the new title stays and the poster is cleared.
void TFrmInsertWebframe::LoadVideo(const QString& id)
{
    const TWebFrameEndpoints& endpoints = WebFrameEndpoints();
    QUrl info;
    if (kind_ == TWebContent::Youtube) {
        info = QUrl(endpoints.youtubeWeb + QStringLiteral("/oembed"));
        // The watch address is a parameter inside another address, so it is percent-encoded: its
        // "?v=" becomes "%3Fv%3D" and cannot mix with the query around it. StrictMode takes the
        // text as already encoded.
        const QString watch = QStringLiteral("https://www.youtube.com/watch?v=") + id;
        info.setQuery(QStringLiteral("url=") + QString::fromLatin1(QUrl::toPercentEncoding(watch))
                          + QStringLiteral("&format=xml"),
                      QUrl::StrictMode);
    } else {
        info = QUrl(endpoints.vimeoWeb + QStringLiteral("/api/v2/video/")
                    + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral(".xml"));
    }
    const TWebReply reply = fetch_->Get(info, TWebFetch::kInfoLimit);
    // done is false when no final reply came, for instance after a timeout; an HTTP error such as
    // 404 is a reply and is handled next.
    if (!reply.done) {
        ReportFailure(reply.error);
        return;
    }
    if (reply.status >= 400) {
        prompts_.Error(this, ResStr("crCannotLoad404").arg(reply.status).arg(edURL_->text()));
        return;
    }
    QString posterAddress;
    // An empty body is no error: the title stays, and the YouTube picture can still be found
    // through the id alone.
    if (!reply.body.isEmpty()) {
        // No DTD and no entities of its own: the answer is data only.
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer(reply.body.constData(), size_t(reply.body.size()), pugi::parse_default);
        if (!parsed || !doc.document_element()) {
            ReportFailure(ResStr("crWebNotAnswer").arg(info.toDisplayString()));
            return;
        }
        const QString title = FirstElementText(doc, "title");
        // An answer without a title leaves the text in the field.
        if (!title.isEmpty())
            edTitle_->setText(title);
        posterAddress = FirstElementText(doc, kind_ == TWebContent::Youtube ? "thumbnail_url" : "thumbnail_large");
    }
    QByteArray poster;
    if (kind_ == TWebContent::Youtube) {
        // The address made from the id is tried first; the one named in the answer is used only if
        // that gives no picture.
        poster = FetchPicture(endpoints.youtubeThumbs + QStringLiteral("/vi/") + id + QStringLiteral("/0.jpg"));
        if (poster.isEmpty())
            poster = FetchPicture(posterAddress);
    } else {
        poster = FetchPicture(posterAddress);
    }
    // Clearing keeps the poster of an earlier video from being stored with this one.
    if (poster.isEmpty() || !TakePoster(poster, PosterName(kind_, id)))
        ClearPoster();
}

// Has a single request, for the picture itself. It calls Get instead of FetchPicture because the
// error text and the status are needed for the messages.
void TFrmInsertWebframe::LoadPresentation()
{
    const QString address = PresentationPreviewAddress(edURL_->text());
    if (address.isEmpty())
        return;
    const TWebReply reply = fetch_->Get(QUrl(address), TWebFetch::kPictureLimit);
    if (!reply.done) {
        ReportFailure(reply.error, address);
        return;
    }
    if (reply.status >= 400) {
        prompts_.Error(this, ResStr("crCannotLoad404").arg(reply.status).arg(edURL_->text()));
        return;
    }
    // The name comes from the typed address, not from the preview address, whose last segment is
    // the same for each presentation: "/show/demo.html" gives "zentrofile$posterdemo.jpg".
    const QString name = PosterName(kind_, PresentationPosterKey(edURL_->text()));
    // A reply that is no picture clears the poster without a message, and OK is then disabled by
    // LoadClicked.
    if (reply.status >= 300 || !TakePoster(reply.body, name))
        ClearPoster();
}
