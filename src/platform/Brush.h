#pragma once
// Brushes of the drawing layer: what a figure is filled with (TBrush) and what
// its outline is drawn with (TStrokeBrush). A brush is a description only; the
// canvas (Canvas.h) turns it into Qt painting state for each figure.
//
// Positions of gradients are in the unit square of the figure being filled:
// (0, 0) is the top-left corner of the figure's bounds, (1, 1) the
// bottom-right one.
#include "platform/Bitmap.h"
#include "platform/Types.h"
#include <QPointF>
#include <functional>
#include <vector>

enum class TBrushKind { None, Solid, Gradient, Bitmap };
enum class TGradientStyle { Linear, Radial };
// How a bitmap brush covers a figure: Tile repeats the bitmap at its own size
// from the figure's top-left corner; TileOriginal shows it once at its own size
// from there (transparent beyond it); TileStretch stretches it over the figure.
enum class TWrapMode { Tile, TileOriginal, TileStretch };
enum class TStrokeCap { Flat, Round };
enum class TStrokeJoin { Miter, Round, Bevel };
enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

struct TGradientPoint {
    TAlphaColor Color = TAlphaColors::Black;
    float Offset = 0; // 0..1 along the gradient
    bool operator==(const TGradientPoint&) const = default;
};

// A linear gradient runs from StartPosition (offset 0) to StopPosition
// (offset 1); a radial one from RadialCenter (offset 0) to the circle of
// RadialRadius around it (offset 1), which becomes an ellipse on a figure
// that is not square. Outside that range the end colours continue.
class TGradient {
public:
    // Linear, black at 0 to white at 1, from the top edge to the bottom edge.
    TGradient() = default;
    // The copy carries the values, never the change notification.
    TGradient(const TGradient& other) : d_(other.d_) {}
    TGradient& operator=(const TGradient& other);
    bool operator==(const TGradient& other) const { return d_ == other.d_; }

    TGradientStyle Style() const { return d_.Style; }
    void SetStyle(TGradientStyle v);
    const std::vector<TGradientPoint>& Points() const { return d_.Points; }
    void SetPoints(std::vector<TGradientPoint> points);
    // Replaces the points by two: c1 at offset 0 and c2 at offset 1.
    void SetColors(TAlphaColor c1, TAlphaColor c2);
    QPointF StartPosition() const { return d_.Start; }
    void SetStartPosition(const QPointF& p);
    QPointF StopPosition() const { return d_.Stop; }
    void SetStopPosition(const QPointF& p);
    QPointF RadialCenter() const { return d_.Center; }
    void SetRadialCenter(const QPointF& p);
    float RadialRadius() const { return d_.Radius; }
    void SetRadialRadius(float r);

    void Assign(const TGradient& source) { *this = source; }

    // Called after every change; not copied.
    std::function<void()> OnChanged;

private:
    void Changed();

    // The gradient's values: what copies and comparisons carry.
    struct TData {
        TGradientStyle Style = TGradientStyle::Linear;
        std::vector<TGradientPoint> Points{{TAlphaColors::Black, 0.0f}, {TAlphaColors::White, 1.0f}};
        QPointF Start{0, 0};
        QPointF Stop{0, 1};
        QPointF Center{0.5, 0.5};
        float Radius = 0.5f;
        bool operator==(const TData&) const = default;
    };
    TData d_;
};

class TBrush {
public:
    explicit TBrush(TBrushKind kind = TBrushKind::Solid, TAlphaColor color = TAlphaColors::White);
    virtual ~TBrush();
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    TBrushKind Kind() const { return kind_; }
    void SetKind(TBrushKind v);
    TAlphaColor Color() const { return color_; }
    void SetColor(TAlphaColor v);
    // Changes made through these references notify the brush as well.
    TGradient& Gradient() { return gradient_; }
    const TGradient& Gradient() const { return gradient_; }
    void SetGradient(const TGradient& v) { gradient_ = v; }
    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }
    void SetBitmap(const TBitmap& v) { bitmap_.Assign(v); }
    TWrapMode WrapMode() const { return wrapMode_; }
    void SetWrapMode(TWrapMode v);

    // True when the brush paints anything at all (its kind is not None).
    bool IsVisible() const { return kind_ != TBrushKind::None; }

    // Copies kind, colour, gradient, bitmap and wrap mode (and, between stroke
    // brushes, the stroke settings); OnChanged stays as it is and runs once.
    virtual void Assign(const TBrush& source);

    // Called after every change; not copied by Assign.
    std::function<void()> OnChanged;

protected:
    void Changed();
    // Batches notifications: Changed() only runs OnChanged outside a batch,
    // and EndUpdate() runs it once when something changed inside.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

private:
    TBrushKind kind_;
    TAlphaColor color_;
    TGradient gradient_;
    TBitmap bitmap_;
    TWrapMode wrapMode_ = TWrapMode::Tile;
    int updating_ = 0;
    bool pending_ = false;
};

// An outline brush. Dash patterns are in units of the thickness, so a thicker
// outline has longer dashes; every dash and gap is as long as its pattern
// value says also with round caps (the caps are drawn inside the dash).
class TStrokeBrush : public TBrush {
public:
    explicit TStrokeBrush(TBrushKind kind = TBrushKind::Solid, TAlphaColor color = TAlphaColors::Black);

    float Thickness() const { return thickness_; }
    void SetThickness(float v);
    TStrokeCap Cap() const { return cap_; }
    void SetCap(TStrokeCap v);
    TStrokeJoin Join() const { return join_; }
    void SetJoin(TStrokeJoin v);
    TStrokeDash Dash() const { return dash_; }
    void SetDash(TStrokeDash v);
    // The pattern used by the Custom dash: dash, gap, dash, gap... An odd
    // number of values is repeated once to make the pairs complete.
    const std::vector<float>& CustomDash() const { return customDash_; }
    float DashOffset() const { return dashOffset_; }
    // Sets the custom pattern and its offset (both in units of the
    // thickness) and makes the dash Custom. Negative or non-finite values
    // become 0.
    void SetCustomDash(const std::vector<float>& dash, float offset);
    void SetDashOffset(float v);

    // The pattern of the current dash in units of the thickness (dash, gap,
    // ... with an even number of values); empty for a solid outline.
    std::vector<float> DashArray() const;
    static std::vector<float> DashArrayOf(TStrokeDash dash);

    void Assign(const TBrush& source) override;

private:
    float thickness_ = 1;
    TStrokeCap cap_ = TStrokeCap::Flat;
    TStrokeJoin join_ = TStrokeJoin::Miter;
    TStrokeDash dash_ = TStrokeDash::Solid;
    std::vector<float> customDash_;
    float dashOffset_ = 0;
};
