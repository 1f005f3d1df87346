/*
 * Lets the user pick a smaller pixel size for a picture, as a factor on a suggested size. Run
 * builds the dialog, hands it the picture through Init and answers the chosen size once exec is
 * accepted. The track bar holds the factor that counts: ResizeChanged brings the slider and the
 * two boxes into step after one of them changes, and ShowResult turns the slider's factor into
 * newSize_ and the caption. updatingControls_ keeps the controls' own signals from starting that
 * step again. The preview widget stands apart and draws from the image and suggested size that
 * Init passes on.
 */
#include "panels/ResizeImageDialog.h"

#include "shell/Helpers.h"

#include "files/XmlHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kHelpContext = 820;
// The track bar counts hundredths of the factor: 0.25 to 4.
constexpr int kFactorScale = 100;
constexpr int kMinimumFactor = 25;
constexpr int kMaximumFactor = 400;
// While the track bar has the focus its values snap to quarters.
constexpr int kFocusedStep = 25;
// The white background of the suggested size reaches this far beyond its text.
constexpr int kSizeLabelPadding = 6;

} // namespace

// ------------------------------------------------------------------ preview

TResizeImagePreview::TResizeImagePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox"));
}

void TResizeImagePreview::SetPicture(const QImage& image, const QSizeF& suggested)
{
    image_ = image;
    suggested_ = suggested;
    // paintEvent compares sizes alone, so without this a new picture with the same preview size
    // would still show the old copy.
    scaled_ = QImage();
    update();
}

QRectF TResizeImagePreview::PictureRect() const
{
    // The guard also keeps the two divisions below away from a zero width or height of the image.
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return QRectF();
    // The smaller ratio lets the whole picture fit: 2000 x 1000 in a 500 x 300 box gives min(0.25,
    // 0.3) = 0.25, so 500 x 250 at the top left. A picture smaller than the box is enlarged.
    const double k = std::min(double(width()) / image_.width(), double(height()) / image_.height());
    return QRectF(0, 0, image_.width() * k, image_.height() * k);
}

QRectF TResizeImagePreview::SuggestedRect() const
{
    const QRectF picture = PictureRect();
    if (picture.isEmpty())
        return QRectF();
    // Picture pixels become preview pixels with the same scale as the whole picture: at 0.25 a
    // suggested 800 x 400 is drawn as 200 x 100. A suggestion larger than the picture is cut to
    // it, so the frame stays inside.
    const double k = picture.width() / image_.width();
    return QRectF(0, 0, std::min<double>(suggested_.width(), image_.width()) * k,
                  std::min<double>(suggested_.height(), image_.height()) * k);
}

void TResizeImagePreview::resizeEvent(QResizeEvent* event)
{
    // Drops the copy made for the old size; the next paint builds a new one.
    scaled_ = QImage();
    QWidget::resizeEvent(event);
}

void TResizeImagePreview::paintEvent(QPaintEvent*)
{
    const QRectF picture = PictureRect();
    if (picture.isEmpty())
        return;
    // Scaling a photo of many megapixels on every paint would make the
    // dialog slow; the preview keeps one copy at its own size.
    const QSize size(std::max(1, int(std::ceil(picture.width()))), std::max(1, int(std::ceil(picture.height()))));
    // The size already has the picture's proportions, rounded up to whole pixels. Keeping the
    // aspect ratio here could return a slightly smaller image, and then this test would fail and
    // rescale on each paint.
    if (scaled_.size() != size)
        scaled_ = image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    // The faded picture goes first; the opacity must be back at 1 before the suggested part is
    // drawn over it.
    painter.setOpacity(0.3);
    painter.drawImage(QPointF(0, 0), scaled_);
    painter.setOpacity(1);
    const QRectF part = SuggestedRect();
    // The copy was rounded up, so it can be a little larger than the rectangle it stands for: a
    // height of 250.4 has a copy of 251 rows and ky is about 1.002. The source rectangle is
    // corrected by that.
    const double kx = scaled_.width() / picture.width(), ky = scaled_.height() / picture.height();
    painter.drawImage(part, scaled_, QRectF(0, 0, part.width() * kx, part.height() * ky));
    QPen pen(QColor(0xFF, 0, 0));
    pen.setWidth(1);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Moving in by half a pixel keeps the one pixel wide line within the part instead of across
    // its edge.
    painter.drawRect(part.adjusted(0.5, 0.5, -0.5, -0.5));
}

// ------------------------------------------------------------------ dialog

TFrmResizeImage::TFrmResizeImage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmResizeImage"));
    setWindowTitle(tr("Physically Resize Image"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlWarning_ = new QWidget(this);
    pnlWarning_->setObjectName(QStringLiteral("pnlWarning"));
    pnlWarning_->setFixedHeight(kBannerHeight);
    pnlWarning_->setAutoFillBackground(true);
    QPalette yellow = pnlWarning_->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0x9C));
    yellow.setColor(QPalette::WindowText, Qt::black);
    pnlWarning_->setPalette(yellow);
    auto* bannerLayout = new QHBoxLayout(pnlWarning_);
    bannerLayout->setContentsMargins(15, 0, 15, 0);
    auto* warning = new QLabel(
        tr("This image is very large! We recommend to physically resize the image before inserting it."), pnlWarning_);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    bannerLayout->addWidget(warning);
    outer->addWidget(pnlWarning_);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlDialog"));
    panel->setFixedHeight(kPanelHeight);
    outer->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(15, 12, 15, 12);

    lblPhysicalSize_ = new QLabel(panel);
    lblPhysicalSize_->setObjectName(QStringLiteral("lblPhysicalSize"));
    column->addWidget(lblPhysicalSize_);

    preview_ = new TResizeImagePreview(panel);
    preview_->setMinimumHeight(200);
    column->addWidget(preview_, 1);
    // A child of the preview and in no layout: it floats over the top left corner, where the
    // suggested part begins. Init therefore has to size it by hand.
    lblSuggestedSize_ = new QLabel(preview_);
    lblSuggestedSize_->setObjectName(QStringLiteral("lblSuggestedSize"));
    lblSuggestedSize_->setAlignment(Qt::AlignCenter);
    lblSuggestedSize_->setStyleSheet(
        QStringLiteral("QLabel { background: white; color: black; border-radius: 4px; }"));
    lblSuggestedSize_->move(0, 0);

    lblResizeTo_ = new QLabel(panel);
    lblResizeTo_->setObjectName(QStringLiteral("lblResizeTo"));
    lblResizeTo_->setAlignment(Qt::AlignCenter);
    column->addWidget(lblResizeTo_);

    trackResize_ = new QSlider(Qt::Horizontal, panel);
    trackResize_->setObjectName(QStringLiteral("trackResize"));
    trackResize_->setRange(kMinimumFactor, kMaximumFactor);
    // Set before the signals are connected below, so ResizeChanged does not run while the other
    // controls are still missing.
    trackResize_->setValue(kFactorScale);
    // Steps match the snapping in ResizeChanged. A keyboard step of 1 from 100 would be snapped
    // straight back to 100.
    trackResize_->setSingleStep(kFocusedStep);
    trackResize_->setPageStep(kFocusedStep);
    trackResize_->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(trackResize_);

    auto* boxes = new QHBoxLayout;
    auto makeBox = [&](const char* name, const QString& caption) {
        auto* label = new QLabel(caption, panel);
        auto* box = new QSpinBox(panel);
        box->setObjectName(QString::fromLatin1(name));
        // A calculated size outside this range is cut in the box, but newSize_ comes from the
        // factor and not from the box.
        box->setRange(1, 10000);
        box->setSingleStep(10);
        // Each typed digit counts at once: typing 800 passes through 8 and 80, and the other
        // controls follow each time.
        box->setKeyboardTracking(true);
        label->setBuddy(box);
        boxes->addWidget(label);
        boxes->addWidget(box);
        return box;
    };
    edWidth_ = makeBox("edWidth", tr("Width"));
    boxes->addSpacing(20);
    edHeight_ = makeBox("edHeight", tr("Height"));
    boxes->addStretch();
    column->addLayout(boxes);

    // Designed with the confirming button on the left; shown the other way round.
    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("?"), panel);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setFixedWidth(help->fontMetrics().horizontalAdvance(QStringLiteral("?")) * 3 + 16);
    SetHelpContext(help, kHelpContext);
    auto* keep = new QPushButton(tr("Keep Original"), panel);
    keep->setObjectName(QStringLiteral("btnCancel"));
    btnOK_ = new QPushButton(tr("Resize Image"), panel);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(keep);
    buttons->addWidget(btnOK_);
    column->addLayout(buttons);
    SetHelpContext(this, kHelpContext);

    connect(help, &QPushButton::clicked, this, [this, help] {
        ShowDialogHelp(help);
        raise();
        activateWindow();
    });
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    // Each control names itself as the source, so that ResizeChanged can tell which value to keep
    // and which to derive.
    connect(trackResize_, &QSlider::valueChanged, this, [this] { ResizeChanged(trackResize_); });
    connect(edWidth_, &QSpinBox::valueChanged, this, [this] { ResizeChanged(edWidth_); });
    connect(edHeight_, &QSpinBox::valueChanged, this, [this] { ResizeChanged(edHeight_); });

    setFixedSize(kDialogWidth, kPanelHeight + kBannerHeight);
}

void TFrmResizeImage::Init(const TBitmap& bitmap, const QRectF& size, bool showWarning)
{
    pnlWarning_->setVisible(showWarning);
    // The fixed height follows the banner: 425 + 57 = 482 with it, 425 without.
    setFixedSize(kDialogWidth, kPanelHeight + (showWarning ? kBannerHeight : 0));
    bitmap_ = bitmap.Image();
    suggestedSize_ = QRectF(0, 0, size.width(), size.height());
    // Gives ReducedSize an answer even where nothing is offered and the function returns early.
    newSize_ = suggestedSize_;
    lblPhysicalSize_->setText(
        tr("The physical size of this image is %1 x %2 pixels").arg(bitmap_.width()).arg(bitmap_.height()));
    const QString suggested = QStringLiteral(" %1 x %2 px ")
                                  .arg(RoundEven(suggestedSize_.width()))
                                  .arg(RoundEven(suggestedSize_.height()));
    lblSuggestedSize_->setText(suggested);
    // The white background is as wide as the text it carries.
    const QFontMetrics metrics(lblSuggestedSize_->font());
    lblSuggestedSize_->setFixedSize(metrics.horizontalAdvance(suggested) + 2 * kSizeLabelPadding,
                                    metrics.height() + kSizeLabelPadding);
    preview_->SetPicture(bitmap_, suggestedSize_.size());

    // A suggestion without size (or no picture) offers nothing to choose.
    const bool offered = suggestedSize_.width() > 0 && suggestedSize_.height() > 0 && !bitmap_.isNull();
    for (QWidget* w : std::initializer_list<QWidget*>{trackResize_, edWidth_, edHeight_, btnOK_})
        w->setEnabled(offered);
    if (!offered) {
        lblResizeTo_->clear();
        // Leaving here also keeps a suggested width of zero out of the division below.
        return;
    }
    const double ratio = double(bitmap_.width()) / suggestedSize_.width();
    // The factor may grow until the picture's own width is reached: 2500 over a suggested 1000
    // gives 250. The tiny addition makes up for binary fractions, as 2.3 * 100 comes out just
    // below 230 and would be floored to 229.
    const int maximum = std::clamp(int(std::floor(ratio * kFactorScale + 1e-9)), kMinimumFactor, kMaximumFactor);
    // Signals are ignored while range and value are half set. ResizeChanged is then called by
    // hand, because setValue emits nothing when the value stays the same.
    SetUpdatingControls(true);
    trackResize_->setMaximum(maximum);
    // Starts at factor 1, or at the maximum where the picture is smaller than the suggestion: 500
    // over 1000 starts at 50.
    trackResize_->setValue(std::clamp(kFactorScale, kMinimumFactor, maximum));
    SetUpdatingControls(false);
    ResizeChanged(trackResize_);
}

double TFrmResizeImage::Factor() const { return double(trackResize_->value()) / kFactorScale; }

double TFrmResizeImage::MaximumFactor() const { return double(trackResize_->maximum()) / kFactorScale; }

void TFrmResizeImage::ResizeChanged(QObject* source)
{
    const double sw = suggestedSize_.width(), sh = suggestedSize_.height();
    // Setting a value emits valueChanged at once, so the calls below come back into this method
    // and must end here. The negated comparisons also turn away a size that is not a number.
    if (updatingControls_ || !(sw > 0) || !(sh > 0))
        return;
    SetUpdatingControls(true);
    if (source == trackResize_) {
        if (trackResize_->hasFocus()) {
            // 140 / 25 = 5.6 becomes 6 and so 150. The clamp is needed where the maximum is no
            // multiple of 25: with a maximum of 240, the value 240 would snap to 250.
            const int snapped = RoundEven(double(trackResize_->value()) / kFocusedStep) * kFocusedStep;
            trackResize_->setValue(std::clamp(snapped, trackResize_->minimum(), trackResize_->maximum()));
        }
        // Must come before the boxes are set, since they take their values from newSize_.
        ShowResult(2);
        edWidth_->setValue(RoundEven(newSize_.width()));
        edHeight_->setValue(RoundEven(newSize_.height()));
    } else {
        // The edited box is left alone so that typing is not disturbed. With a suggestion of 800 x
        // 600 a width of 400 gives a height of 300 and a track bar value of 50. The width is
        // brought up to date first because the track bar value is worked out from it in both
        // cases.
        if (source == edWidth_)
            edHeight_->setValue(RoundEven(edWidth_->value() / sw * sh));
        else
            edWidth_->setValue(RoundEven(edHeight_->value() / sh * sw));
        // The chosen size follows the track bar, so a width beyond its range is cut.
        trackResize_->setValue(std::clamp(RoundEven(edWidth_->value() / sw * kFactorScale), trackResize_->minimum(),
                                          trackResize_->maximum()));
        // Comes last, as it reads the factor back from the track bar.
        ShowResult(1);
    }
    SetUpdatingControls(false);
}

void TFrmResizeImage::ShowResult(int decimals)
{
    const double f = Factor();
    // Kept unrounded; the caption and the boxes round it for display.
    newSize_ = QRectF(0, 0, suggestedSize_.width() * f, suggestedSize_.height() * f);
    lblResizeTo_->setText(tr("Resize to: %1 x %2 (%3 x)")
                              .arg(RoundEven(newSize_.width()))
                              .arg(RoundEven(newSize_.height()))
                              .arg(FormatDecimal(decimals, float(f))));
}

std::optional<QSizeF> TResizeImagePrompt::Run(QWidget* parent, const TBitmap& bitmap, const QSizeF& suggested,
                                              bool showWarning)
{
    TFrmResizeImage dialog(parent);
    dialog.Init(bitmap, QRectF(QPointF(0, 0), suggested), showWarning);
    // Both Keep Original and closing with Escape reject the dialog, and the caller gets no size.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.ReducedSize().size();
}
