/*
 * Holds the change tracking of gradients, fill brushes and outline brushes. A setter stores its
 * value and then calls Changed(), which runs OnChanged if one is set. A brush listens to its own
 * gradient and bitmap, so edits made inside them reach the brush's listener too. Assign() wraps
 * its copying in a batch, so the listener hears once, after the values are in place.
 */
#include "platform/Brush.h"

#include <algorithm>
#include <cmath>

namespace {
float NonNegative(float v)
{
    // NaN, infinities and negative values all become 0, so stored lengths are finite and never
    // below 0.
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}
} // namespace

// ---- TGradient --------------------------------------------------------------

TGradient& TGradient::operator=(const TGradient& other)
{
    if (this != &other) {
        d_ = other.d_;
        Changed();
    }
    return *this;
}

void TGradient::Changed()
{
    if (OnChanged)
        OnChanged();
}

void TGradient::SetStyle(TGradientStyle v)
{
    d_.Style = v;
    Changed();
}

void TGradient::SetPoints(std::vector<TGradientPoint> points)
{
    d_.Points = std::move(points);
    Changed();
}

void TGradient::SetColors(TAlphaColor c1, TAlphaColor c2)
{
    d_.Points = {{c1, 0.0f}, {c2, 1.0f}};
    Changed();
}

void TGradient::SetStartPosition(const QPointF& p)
{
    d_.Start = p;
    Changed();
}

void TGradient::SetStopPosition(const QPointF& p)
{
    d_.Stop = p;
    Changed();
}

void TGradient::SetRadialCenter(const QPointF& p)
{
    d_.Center = p;
    Changed();
}

void TGradient::SetRadialRadius(float r)
{
    d_.Radius = NonNegative(r);
    Changed();
}

// ---- TBrush -----------------------------------------------------------------

TBrush::TBrush(TBrushKind kind, TAlphaColor color)
    : kind_(kind), color_(color)
{
    // The handlers capture this, so they hold only while the brush stays at its address; copying a
    // brush is deleted for that reason too.
    gradient_.OnChanged = [this] { Changed(); };
    bitmap_.OnChanged = [this] { Changed(); };
}

TBrush::~TBrush() = default;

void TBrush::Changed()
{
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    if (OnChanged)
        OnChanged();
}

void TBrush::EndUpdate()
{
    // Batches nest: only the call that brings the count back to 0 notifies, and a call without an
    // open batch does nothing. pending_ is cleared first, so a listener that changes the brush
    // again starts from a fresh state.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        Changed();
    }
}

void TBrush::SetKind(TBrushKind v)
{
    if (kind_ == v)
        return;
    kind_ = v;
    Changed();
}

void TBrush::SetColor(TAlphaColor v)
{
    if (color_ == v)
        return;
    color_ = v;
    Changed();
}

void TBrush::SetWrapMode(TWrapMode v)
{
    if (wrapMode_ == v)
        return;
    wrapMode_ = v;
    Changed();
}

void TBrush::Assign(const TBrush& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    kind_ = source.kind_;
    color_ = source.color_;
    gradient_ = source.gradient_;
    bitmap_ = source.bitmap_;
    wrapMode_ = source.wrapMode_;
    // Kind, colour and wrap mode are written directly, without Changed(), so the batch is marked
    // by hand. The listener therefore runs even when both brushes were equal.
    pending_ = true;
    EndUpdate();
}

// ---- TStrokeBrush -----------------------------------------------------------

TStrokeBrush::TStrokeBrush(TBrushKind kind, TAlphaColor color)
    : TBrush(kind, color)
{
}

void TStrokeBrush::SetThickness(float v)
{
    // Cleaning comes before the comparison: a NaN equals nothing, so it would never count as
    // unchanged.
    v = NonNegative(v);
    if (thickness_ == v)
        return;
    thickness_ = v;
    Changed();
}

void TStrokeBrush::SetCap(TStrokeCap v)
{
    if (cap_ == v)
        return;
    cap_ = v;
    Changed();
}

void TStrokeBrush::SetJoin(TStrokeJoin v)
{
    if (join_ == v)
        return;
    join_ = v;
    Changed();
}

void TStrokeBrush::SetDash(TStrokeDash v)
{
    if (dash_ == v)
        return;
    dash_ = v;
    Changed();
}

void TStrokeBrush::SetCustomDash(const std::vector<float>& dash, float offset)
{
    customDash_.clear();
    for (float v : dash)
        customDash_.push_back(NonNegative(v));
    dashOffset_ = std::isfinite(offset) ? offset : 0.0f;
    dash_ = TStrokeDash::Custom;
    Changed();
}

void TStrokeBrush::SetDashOffset(float v)
{
    // Unlike a dash length, a negative offset is kept.
    dashOffset_ = std::isfinite(v) ? v : 0.0f;
    Changed();
}

std::vector<float> TStrokeBrush::DashArrayOf(TStrokeDash dash)
{
    switch (dash) {
    case TStrokeDash::Dash:
        return {3, 1};
    case TStrokeDash::Dot:
        return {1, 1};
    case TStrokeDash::DashDot:
        return {3, 1, 1, 1};
    case TStrokeDash::DashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case TStrokeDash::Solid:
    case TStrokeDash::Custom:
        break;
    }
    return {};
}

std::vector<float> TStrokeBrush::DashArray() const
{
    if (dash_ != TStrokeDash::Custom)
        return DashArrayOf(dash_);
    std::vector<float> pattern = customDash_;
    // An odd pattern such as {2, 1, 3} becomes {2, 1, 3, 2, 1, 3}. The copy reads from customDash_
    // because a vector may not insert a range of itself.
    if (pattern.size() % 2 == 1)
        pattern.insert(pattern.end(), customDash_.begin(), customDash_.end());
    return pattern;
}

void TStrokeBrush::Assign(const TBrush& source)
{
    if (&source == this)
        return;
    // This outer batch holds the count at 1 when the base Assign() ends its own, delaying the
    // notification until the stroke settings are copied.
    BeginUpdate();
    TBrush::Assign(source);
    // A source that is a plain fill brush leaves the stroke settings as they are.
    if (const auto* stroke = dynamic_cast<const TStrokeBrush*>(&source)) {
        thickness_ = stroke->thickness_;
        cap_ = stroke->cap_;
        join_ = stroke->join_;
        dash_ = stroke->dash_;
        customDash_ = stroke->customDash_;
        dashOffset_ = stroke->dashOffset_;
    }
    EndUpdate();
}
