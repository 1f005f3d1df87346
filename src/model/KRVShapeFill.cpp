// The fill of custom shapes: fill kinds and colours, gradient direction,
// picture fills and live effect fills.
#include "model/KRVCanvas.h"
#include "model/KRVCustomShape.h"
#include "model/PictureHelpers.h"
#include "model/ValueHelpers.h"
#include "platform/BitmapCodec.h"
#include "platform/Canvas.h"
#include "platform/filters/BoxBlur.h"
#include "platform/filters/GaussianBlur.h"
#include "platform/filters/Magnify.h"
#include "platform/filters/Pixelate.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
bool AllZero(const QRectF& r) { return r.left() == 0 && r.top() == 0 && r.right() == 0 && r.bottom() == 0; }

// A rectangle with insets in per cent of (width, height): left and top
// added, right and bottom subtracted.
QRectF Inset(double width, double height, const QRectF& percent)
{
    return RectFromLTRB(width * percent.left() / 100, height * percent.top() / 100,
                        width - width * percent.right() / 100, height - height * percent.bottom() / 100);
}

// The largest rectangle of target's aspect ratio inside bounds, centred.
QRectF FitCentred(const QRectF& target, const QRectF& bounds)
{
    const double k = std::min(bounds.width() / target.width(), bounds.height() / target.height());
    const QSizeF s(target.width() * k, target.height() * k);
    return QRectF(QPointF(bounds.center().x() - s.width() / 2, bounds.center().y() - s.height() / 2), s);
}

QImage NewTransparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// How far a unit along each local axis reaches in the target coordinates.
QSizeF AxisScale(const QTransform& m)
{
    return QSizeF(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
}
} // namespace

// ---------------------------------------------------------- kinds and colours

void TKRVCustomShape::ApplyGradientColors()
{
    if (fillType_ == TFillType::GradientLinear)
        fill_.Gradient().SetColors(fillColor_, fillColor2_);
    else if (fillType_ == TFillType::GradientRadial)
        fill_.Gradient().SetColors(fillColor2_, fillColor_);
}

void TKRVCustomShape::SetFillType(TFillType value)
{
    if (value == fillType_)
        return;
    if (fillType_ == TFillType::Bitmap && !fillImageData_.isEmpty() && Base()) {
        UnregisterFillData();
        fillImageName_.clear();
    }
    fillType_ = value;
    switch (value) {
    case TFillType::None:
        fill_.SetKind(TBrushKind::None);
        break;
    case TFillType::Color:
        fill_.SetKind(TBrushKind::Solid);
        fill_.SetColor(fillColor_);
        break;
    case TFillType::GradientLinear:
    case TFillType::GradientRadial:
        fill_.SetKind(TBrushKind::Gradient);
        fill_.Gradient().SetStyle(value == TFillType::GradientRadial ? TGradientStyle::Radial
                                                                      : TGradientStyle::Linear);
        ApplyGradientColors();
        break;
    case TFillType::Bitmap:
    case TFillType::EffectBlur:
    case TFillType::EffectPixelate:
    case TFillType::EffectMagnify:
        fill_.SetKind(TBrushKind::Bitmap);
        fill_.SetWrapMode(TWrapMode::TileStretch);
        break;
    }
    fillEffectNeedsUpdate_ = HasFillEffect();
    effectRender_ = {};
    Changed(this);
}

void TKRVCustomShape::SetFillColor(TAlphaColor value)
{
    if (value == fillColor_)
        return;
    if ((fillColor2_ & 0x00FFFFFF) == (fillColor_ & 0x00FFFFFF))
        fillColor2_ = (fillColor2_ & 0xFF000000) | (value & 0x00FFFFFF);
    fillColor_ = value;
    fill_.SetColor(value);
    ApplyGradientColors();
    Changed(this);
}

void TKRVCustomShape::SetFillColor2(TAlphaColor value)
{
    if (value == fillColor2_)
        return;
    fillColor2_ = value;
    ApplyGradientColors();
    Changed(this);
}

void TKRVCustomShape::SetFillGradientDirection(int32_t value)
{
    fillGradientDirection_ = value;
    QPointF start, stop;
    GradientDirectionPoints(value, start, stop);
    fill_.Gradient().SetStartPosition(start);
    fill_.Gradient().SetStopPosition(stop);
}

// ------------------------------------------------------------ picture fills

void TKRVCustomShape::RegisterFillData()
{
    if (TKRVCanvas* canvas = Base()) {
        canvas->UnregisterImage(&fillImageData_);
        canvas->RegisterImage(&fillImageData_, fillImageName_);
    }
}

void TKRVCustomShape::UnregisterFillData()
{
    if (TKRVCanvas* canvas = Base())
        canvas->UnregisterImage(&fillImageData_);
}

void TKRVCustomShape::AssignFill(const TKRVFillBrush& source)
{
    TQuietFill quiet(*this);
    fill_.Assign(source);
}

void TKRVCustomShape::ShowFillPicture(const QImage& image)
{
    TQuietFill quiet(*this);
    fill_.SetKind(TBrushKind::Bitmap);
    fill_.SetWrapMode(TWrapMode::TileStretch);
    fill_.Bitmap().Assign(image);
}

void TKRVCustomShape::LoadFillBitmapFromStream(QIODevice& stream, const QString& fileName)
{
    if (!stream.isSequential())
        stream.seek(0);
    LoadFillBitmapFromData(stream.readAll(), fileName);
}

void TKRVCustomShape::LoadFillBitmapFromData(const QByteArray& data, const QString& fileName)
{
    const QByteArray copy = data; // data may belong to another shape
    UnregisterFillData();
    fillImageData_ = copy;
    QImage picture;
    if (!BitmapCodec::Decode(fillImageData_, picture))
        throw EBitmapLoadingFailed();

    QRectF target = LocalRect();
    if (std::unique_ptr<TPathData> outline = PathDataCombined()) {
        const QRectF b = outline->GetBounds();
        if (b.width() > 0 && b.height() > 0)
            target = b;
    }
    if (!RectIsEmpty(target) && !picture.isNull()) {
        const double pictureAspect = double(picture.width()) / picture.height();
        const double targetAspect = target.width() / target.height();
        if (!SameValueD(pictureAspect, targetAspect)) {
            const QRectF source = FitCentred(target, QRectF(picture.rect()));
            const int w = std::max(1, RoundEven(source.width())), h = std::max(1, RoundEven(source.height()));
            QImage cropped = NewTransparentImage(w, h);
            QPainter p(&cropped);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(0, 0, w, h), picture, source);
            p.end();
            picture = cropped;
        }
    }
    {
        TQuietFill quiet(*this);
        fill_.Bitmap().Assign(picture);
    }
    fillImageName_ = fileName;
    RegisterFillData();
    Repaint();
}

void TKRVCustomShape::ApplyFillFromBrush(const TKRVFillBrush& brush)
{
    if (fill_.Kind() == TBrushKind::Bitmap && !fillImageData_.isEmpty())
        UnregisterFillData();
    auto copyWhole = [&] { AssignFill(brush); };
    switch (brush.Kind()) {
    case TBrushKind::None:
        SetFillType(TFillType::None);
        copyWhole();
        break;
    case TBrushKind::Solid:
        SetFillType(TFillType::Color);
        SetFillColor(brush.Color());
        copyWhole();
        break;
    case TBrushKind::Gradient: {
        const TGradient& g = brush.Gradient();
        SetFillType(g.Style() == TGradientStyle::Radial ? TFillType::GradientRadial : TFillType::GradientLinear);
        if (g.Points().size() > 1) {
            SetFillColor(g.Points().front().Color);
            SetFillColor2(g.Points().back().Color);
            const QPointF d = g.StopPosition() - g.StartPosition();
            SetFillGradientDirection(RoundEven(RadToDeg(std::atan2(d.y(), d.x()))));
        }
        copyWhole();
        break;
    }
    case TBrushKind::Bitmap: {
        SetFillType(TFillType::Bitmap);
        QImage picture;
        if (AllZero(brush.FillRect) && AllZero(brush.SourceRect)) {
            picture = brush.Bitmap().Image();
        } else {
            picture = NewTransparentImage(std::max(0, RoundEven(Width())), std::max(0, RoundEven(Height())));
            if (!picture.isNull() && !brush.Bitmap().IsEmpty()) {
                const TBitmap& b = brush.Bitmap();
                QPainter p(&picture);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(Inset(Width(), Height(), brush.FillRect), b.Image(),
                            Inset(b.Width(), b.Height(), brush.SourceRect));
            }
        }
        QString name = brush.Imagename;
        if (name.isEmpty())
            name = BitmapCodec::HasTransparentPixels(picture) ? QStringLiteral("background.png")
                                                 : QStringLiteral("background.jpg");
        fillImageName_ = name;
        ShowFillPicture(picture);
        UnregisterFillData();
        fillImageData_.clear();
        if (!fill_.Bitmap().IsEmpty()) {
            QBuffer encoded;
            encoded.open(QIODevice::WriteOnly);
            SaveBitmapToStream(fill_.Bitmap(), encoded, name);
            fillImageData_ = encoded.data();
            RegisterFillData();
        }
        break;
    }
    }
    fillDefault_ = false;
    Changed(this);
}

// ------------------------------------------------------------- effect fills

namespace {
// The shapes whose effect picture is being made (the document lives on the
// main thread).
std::vector<const TKRVCustomShape*> fillEffectsInProgress;

bool PaintingFillEffect(const TKRVCustomShape* shape)
{
    return std::find(fillEffectsInProgress.begin(), fillEffectsInProgress.end(), shape) != fillEffectsInProgress.end();
}

struct TFillEffectScope {
    explicit TFillEffectScope(const TKRVCustomShape* shape) { fillEffectsInProgress.push_back(shape); }
    ~TFillEffectScope() { fillEffectsInProgress.pop_back(); }
    TFillEffectScope(const TFillEffectScope&) = delete;
    TFillEffectScope& operator=(const TFillEffectScope&) = delete;
};
} // namespace

void TKRVCustomShape::UpdateFillEffect()
{
    // Also a render of its own (a picture of the slide, an export) makes the
    // picture when it is missing or stale: the object may never have been
    // painted in a view, being out of sight or in a document never shown.
    if (!HasFillEffect() || PaintingFillEffect(this))
        return;
    TKRVCanvas* document = Base();
    const QTransform placement = document ? AbsoluteMatrix() * document->AbsoluteMatrix().inverted() : LocalMatrix();
    const bool current = !fillEffectNeedsUpdate_ && effectRender_.DrawingVersion == (document ? document->DrawingVersion() : 0)
                         && effectRender_.Placement == placement && effectRender_.Size == Size()
                         && effectRender_.EffectSize == fillEffectSize_;
    if (!current)
        PaintFillEffect();
}

void TKRVCustomShape::PaintFillEffect()
{
    if (IsUpdating() || PaintingFillEffect(this))
        return;
    // What lies below never includes the object itself; the guard holds
    // should a container's own drawing come back here.
    const TFillEffectScope painting(this);
    TKRVCanvas* canvas = Base();
    const QTransform canvasInverse = canvas ? canvas->AbsoluteMatrix().inverted() : QTransform();
    // From local coordinates to the canvas's; the picture is the object's
    // own rectangle at the canvas's resolution, so a turned object shows
    // what lies below it turned back with it.
    const QTransform placement = canvas ? AbsoluteMatrix() * canvasInverse : LocalMatrix();
    const QSizeF axis = AxisScale(placement);
    const int bw = RoundEven(Width() * axis.width()), bh = RoundEven(Height() * axis.height());
    QImage picture = NewTransparentImage(std::max(0, bw), std::max(0, bh));

    std::vector<TControl*> chain;
    for (TControl* c = this; canvas && c && c != canvas; c = c->ParentControl())
        chain.insert(chain.begin(), c);
    const bool onCanvas = !chain.empty() && chain.front()->ParentControl() == canvas;
    if (onCanvas && !picture.isNull() && Width() > 0 && Height() > 0) {
        const QTransform toPicture = placement.inverted() * QTransform::fromScale(bw / Width(), bh / Height());
        const QRectF area = AbsoluteRect();
        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        TPaintContext context;
        context.PaintingToOther = true;
        TCanvas target(&painter, context);
        // Down the chain from the canvas to this object: at each level, the
        // siblings painted before the next link that overlap the object, and
        // the content of the object's containers themselves.
        TControl* level = canvas;
        for (TControl* next : chain) {
            const QTransform levelToCanvas = level == canvas ? QTransform() : level->AbsoluteMatrix() * canvasInverse;
            target.SetMatrix(levelToCanvas * toPicture);
            if (auto* container = dynamic_cast<TKRVObject*>(level)) {
                TCanvasSaveState state(target);
                container->DrawObject(target);
            }
            for (TControl* c : level->Controls()) {
                if (c == next)
                    break;
                if (c->Visible() && c->AbsoluteRect().intersects(area))
                    c->PaintTree(target);
            }
            level = next;
        }
    }

    const float s = fillEffectSize_ != 0 ? fillEffectSize_ : 8;
    // Blur and pixelate hide what lies below: their strength follows the
    // region's size in picture pixels, so that a line of text that fills
    // the region's height cannot be read whatever the resolution of the
    // picture below. The strength scales it (8 is the usual one) and is
    // also a floor in pixels, as for a small region.
    const float shorter = float(std::min(bw, bh));
    switch (fillType_) {
    case TFillType::EffectPixelate:
        // Blocks of half the shorter side (at a third, the letters of such
        // a line still show through), and at least the strength in the
        // object's own units.
        if (Width() > 0 && s > 0)
            Filters::Pixelate(picture, picture.rect(),
                              std::max(float(bw) / (Width() / s), shorter / 2 * (s / 8)));
        break;
    case TFillType::EffectBlur:
        // A radius of three quarters of the shorter side (sigma a quarter
        // of it; at half the side such a line still half reads), and at
        // least the strength in pixels. Large radii cost no more than
        // small ones.
        if (s > 0)
            Filters::Blur(picture, std::max(Filters::BlurRadiusFromAmount(s / 10), shorter * 3 / 4 * (s / 8)));
        break;
    case TFillType::EffectMagnify:
        Filters::MagnifyCentre(picture, s / 8 + 1);
        break;
    default:
        break;
    }

    ShowFillPicture(picture);
    effectRender_ = {canvas ? canvas->DrawingVersion() : 0, placement, Size(), fillEffectSize_};
    fillEffectNeedsUpdate_ = false;
}
