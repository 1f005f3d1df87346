// Pictures: the outline with its perspective mapping, mirroring, fitting to
// the slide, the size limit and the minimum size.
#include "model/KRVCustomImage.h"
#include "platform/BitmapCodec.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The intersection of the line through a with slope ma and the line through
// b with slope mb.
QPointF Intersect(const QPointF& a, double ma, const QPointF& b, double mb)
{
    const double x = (ma * a.x() - mb * b.x() + b.y() - a.y()) / (ma - mb);
    return QPointF(x, a.y() + ma * (x - a.x()));
}

double Slope(const QPointF& a, const QPointF& b) { return (a.y() - b.y()) / (a.x() - b.x()); }

// The four corners of a w x h rectangle moved inward by insets in per cent.
std::array<QPointF, 4> SkewedCorners(double w, double h, const std::array<QPointF, 4>& insets)
{
    return {QPointF(w * insets[0].x() / 100, h * insets[0].y() / 100),
            QPointF(w - w * insets[1].x() / 100, h * insets[1].y() / 100),
            QPointF(w - w * insets[2].x() / 100, h - h * insets[2].y() / 100),
            QPointF(w * insets[3].x() / 100, h - h * insets[3].y() / 100)};
}

// An int rectangle (left, top, right, bottom) mirrored within w x h.
QRect MirrorLTRB(const QRect& r, int64_t w, int64_t h, bool horz, bool vert)
{
    int64_t l = r.left(), t = r.top(), ri = r.right(), b = r.bottom();
    if (horz)
        std::tie(l, ri) = std::pair(w - ri, w - l);
    if (vert)
        std::tie(t, b) = std::pair(h - b, h - t);
    return RectLTRB(ClampToInt(l), ClampToInt(t), ClampToInt(ri), ClampToInt(b));
}

int Negated(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }

int ScaledRound(double v)
{
    return std::isfinite(v) ? ClampToInt(int64_t(std::nearbyint(std::clamp(v, -4e18, 4e18)))) : 0;
}

// A value measured in pixels, scaled; positive values stay at least 1.
int32_t ScaledPixels(int32_t v, double k) { return v > 0 ? std::max(1, ScaledRound(v * k)) : v; }

} // namespace

QPointF MapPointToQuad(double W, double H, QPointF TL, QPointF TR, QPointF BR, QPointF BL, const QPointF& p)
{
    constexpr double nudge = 0.001;
    if (TR.x() == BR.x())
        BR.rx() += nudge;
    if (TL.x() == BL.x())
        BL.rx() += nudge;
    if (TR.x() == TL.x())
        TR.rx() += nudge;
    if (BL.x() == BR.x())
        BR.rx() += nudge;
    double a = Slope(TR, BR); // right edge
    double b = Slope(TL, BL); // left edge
    double d = Slope(BL, BR); // bottom edge
    double e = Slope(TL, TR); // top edge
    if (a == b)
        b += nudge;
    if (e == d)
        d += nudge;
    // The vanishing points of the left and right edges and of the top and
    // bottom edges; the horizon runs through both.
    const QPointF V1 = Intersect(TR, a, TL, b);
    QPointF V2 = Intersect(TL, e, BL, d);
    if (V1.x() == V2.x())
        V2.rx() += nudge;
    const double h = Slope(V1, V2);
    if (e == h)
        e += nudge;
    if (a == h)
        a += nudge;
    // On the line through BL parallel to the horizon, distances are linear.
    const QPointF P = Intersect(BL, h, TL, e);
    const QPointF Q = Intersect(BL, h, TR, a);
    const double u = W > 0 ? p.x() / W : 0, v = H > 0 ? (H - p.y()) / H : 0;
    QPointF A = BL + v * (P - BL);
    QPointF B = BL + u * (Q - BL);
    if (V2.x() == A.x())
        A.rx() += nudge;
    if (V1.x() == B.x())
        B.rx() += nudge;
    const double s1 = Slope(A, V2);
    double s2 = Slope(B, V1);
    if (s1 == s2)
        s2 += nudge;
    return Intersect(V2, s1, V1, s2);
}

void TrimLeadingMoveTo(TPathData& path)
{
    std::vector<TPathPoint>& points = path.Points();
    size_t k = 0;
    while (k + 1 < points.size() && points[k].Kind == TPathPointKind::MoveTo
           && points[k + 1].Kind == TPathPointKind::MoveTo)
        ++k;
    if (k == 0)
        return;
    points.erase(points.begin(), points.begin() + std::ptrdiff_t(k));
    path.Changed();
}

// ------------------------------------------------------------------ outline

TPathData TKRVCustomImage::ClipOutline(double w, double h) const
{
    TPathData path(imageClipShape_);
    if (!path.IsEmpty())
        path.FitToRect(QRectF(0, 0, w, h));
    return path;
}

std::unique_ptr<TPathData> TKRVCustomImage::GetImagePath() const
{
    const bool skewed = !SkewZero();
    if (imageClipShape_.IsEmpty() && !skewed)
        return nullptr;
    const double W = Width(), H = Height();
    auto result = std::make_unique<TPathData>();
    if (!skewed) {
        result->Assign(ClipOutline(W, H));
        return result;
    }
    const std::array<QPointF, 4> c = SkewedCorners(W, H, skewPoints_);
    if (imageClipShape_.IsEmpty()) {
        result->MoveTo(c[0]);
        result->LineTo(c[1]);
        result->LineTo(c[2]);
        result->LineTo(c[3]);
        result->ClosePath();
        return result;
    }
    // Two moves first keep the bounds equal to the object's rectangle.
    result->MoveTo(QPointF(0, 0));
    result->MoveTo(QPointF(W, H));
    auto map = [&](const QPointF& p) { return MapPointToQuad(W, H, c[0], c[1], c[2], c[3], p); };
    const TPathData clip = ClipOutline(W, H);
    const std::vector<TPathPoint>& points = clip.Points();
    for (size_t i = 0; i < points.size(); ++i) {
        switch (points[i].Kind) {
        case TPathPointKind::MoveTo:
            result->MoveTo(map(points[i].Point));
            break;
        case TPathPointKind::LineTo:
            result->LineTo(map(points[i].Point));
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 < points.size()) {
                result->CurveTo(map(points[i].Point), map(points[i + 1].Point), map(points[i + 2].Point));
                i += 2;
            } else {
                i = points.size(); // a curve without its three points is dropped
            }
            break;
        case TPathPointKind::Close:
            result->ClosePath();
            break;
        }
    }
    return result;
}

// ----------------------------------------------------------------- mirroring

void TKRVCustomImage::Flip(bool horz, bool vert, bool changeRotation)
{
    if (imageData_ && (horz || vert)) {
        // The stored picture is flipped and encoded again, and the displayed
        // bitmap flipped with it; crop and regions, in pixels of the stored
        // picture, are mirrored about its size.
        TBitmap stored;
        UnregisterData();
        if (stored.LoadFromStream(*imageData_)) {
            if (horz)
                stored.FlipHorizontal();
            if (vert)
                stored.FlipVertical();
        }
        if (!stored.IsEmpty() && StoreEncoded(stored)) {
            if (horz)
                bitmap_.FlipHorizontal();
            if (vert)
                bitmap_.FlipVertical();
            const int64_t w = WidthLTRB(orgBitmapRect_), h = HeightLTRB(orgBitmapRect_);
            if (!RectIsEmpty(imageCliprect_)) {
                QRectF& r = imageCliprect_;
                if (horz)
                    r = RectFromLTRB(w - r.right(), r.top(), w - r.left(), r.bottom());
                if (vert)
                    r = RectFromLTRB(r.left(), h - r.bottom(), r.right(), h - r.top());
            }
            for (const auto& e : imageEffects_) {
                e->EffectBounds = MirrorLTRB(e->EffectBounds, w, h, horz, vert);
                if (e->EffectKind == TKRVImageEffect::TEffectKind::Magnify) {
                    // The magnifier's source lies on the mirrored side too.
                    if (horz)
                        e->Value2 = Negated(e->Value2);
                    if (vert)
                        e->Value3 = Negated(e->Value3);
                }
            }
            if (!imageClipShape_.IsEmpty())
                imageClipShape_.ApplyMatrix(QTransform::fromScale(horz ? -1 : 1, vert ? -1 : 1));
            if (horz) {
                std::swap(skewPoints_[SkewTopLeftIndex], skewPoints_[SkewTopRightIndex]);
                std::swap(skewPoints_[SkewBottomRightIndex], skewPoints_[SkewBottomLeftIndex]);
            }
            if (vert) {
                std::swap(skewPoints_[SkewTopLeftIndex], skewPoints_[SkewBottomLeftIndex]);
                std::swap(skewPoints_[SkewTopRightIndex], skewPoints_[SkewBottomRightIndex]);
            }
        }
        RegisterData();
    }
    TKRVGraphicObject::Flip(horz, vert, changeRotation);
}

// ------------------------------------------------------------------- fitting

bool TKRVCustomImage::FitObjectToFrame(TAlignLayout align)
{
    const bool result = TKRVGraphicObject::FitObjectToFrame(align);
    TKRVObject* frame = GetParentFrame();
    if (!result || align == TAlignLayout::None || !frame || frame == this || bitmap_.IsEmpty())
        return result;
    const double sw = double(WidthLTRB(orgBitmapRect_)), sh = double(HeightLTRB(orgBitmapRect_));
    const double W = Width(), H = Height();
    if (sw <= 0 || sh <= 0 || W <= 0 || H <= 0)
        return result;
    // The part of the picture with the object's proportions: centred
    // horizontally, or from the top.
    QRectF crop;
    if (!SameValueD(sw / W, sh / H)) {
        if (sw / sh > W / H) {
            const double cw = W * sh / H;
            crop = QRectF((sw - cw) / 2, 0, cw, sh);
        } else {
            crop = QRectF(0, 0, sw, H * sw / W);
        }
    }
    SetImageCliprect(crop);
    RebuildBitmap();
    return result;
}

// ---------------------------------------------------------------- size limit

bool TKRVCustomImage::ReduceBitmap()
{
    if (!imageData_)
        return false;
    // The header tells the size; a picture within the limit is not decoded.
    QSize size = BitmapCodec::DeclaredSize(*imageData_);
    if (!size.isValid()) {
        TBitmap stored;
        if (!stored.LoadFromStream(*imageData_))
            return false;
        size = QSize(stored.Width(), stored.Height());
    }
    const double sw = size.width(), sh = size.height();
    if (sw <= MaxPictureWidth && sh <= MaxPictureHeight)
        return false;
    const double k = std::min(MaxPictureWidth / sw, MaxPictureHeight / sh);
    return ScaleStoredPicture(std::max(1, RoundEven(sw * k)), std::max(1, RoundEven(sh * k)));
}

bool TKRVCustomImage::ScaleStoredPicture(int nw, int nh)
{
    TBitmap stored;
    if (!imageData_ || nw < 1 || nh < 1 || !stored.LoadFromStream(*imageData_))
        return false;
    const double sw = stored.Width(), sh = stored.Height();
    const TBitmap reduced(stored.Image().scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (!StoreEncoded(reduced))
        return false;
    // Settings in pixels of the stored picture follow its new size.
    const double kx = nw / sw, ky = nh / sh;
    if (!RectIsEmpty(imageCliprect_)) {
        const QRectF& r = imageCliprect_;
        imageCliprect_ = RectFromLTRB(r.left() * kx, r.top() * ky, r.right() * kx, r.bottom() * ky);
    }
    const double kp = std::min(kx, ky);
    for (const auto& e : imageEffects_) {
        const QRect& b = e->EffectBounds;
        e->EffectBounds = RectLTRB(ScaledRound(b.left() * kx), ScaledRound(b.top() * ky), ScaledRound(b.right() * kx),
                                   ScaledRound(b.bottom() * ky));
        e->OutlineWidth = ScaledPixels(e->OutlineWidth, kp);
        switch (e->EffectKind) {
        case TKRVImageEffect::TEffectKind::Blur:
        case TKRVImageEffect::TEffectKind::Pixelate:
        case TKRVImageEffect::TEffectKind::Paper:
        case TKRVImageEffect::TEffectKind::Pencil:
            e->Value1 = ScaledPixels(e->Value1, kp);
            break;
        default:
            break;
        }
    }
    orgBitmapRect_ = RectLTRB(0, 0, nw, nh);
    RebuildBitmap();
    Changed(this);
    return true;
}

// ------------------------------------------------------------- minimum size

float TKRVCustomImage::GetMinWidth() const { return float(std::min(10, bitmap_.Width())); }

float TKRVCustomImage::GetMinHeight() const { return Width() > 0 ? 10 / Width() * Height() : 10; }
