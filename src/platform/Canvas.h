#pragma once
// The drawing canvas: figures filled with the Fill brush and outlined with the
// Stroke brush, text, bitmaps, a saved-state stack, the matrix and the clip,
// over a QPainter that the caller owns and keeps active while the canvas
// lives.
//
// Outlines are centred on the figure's edge (half the thickness inside, half
// outside). Gradient and stretched bitmap brushes map their unit square onto
// the bounds of the figure being filled or outlined (for a path: the bounds
// of all its points, control points included). Opacity arguments multiply the
// painter's own opacity for that one call.
#include "platform/Brush.h"
#include "platform/Types.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class TBitmap;
class TPictureCache;
class TPathData;

// What a paint pass is for, handed down the control tree.
struct TPaintContext {
    // A render for previews, clipboard or sharing: editing marks stay out.
    bool Preview = false;
    // A control is painted as a picture of its own (into another canvas).
    bool PaintingToOther = false;
    // Screen units per local unit of marks that keep their screen size.
    double MarkScaleFactor = 1;
    // Finished pictures of controls kept between paints of a view (none for
    // renders and pictures of a control of its own).
    TPictureCache* PictureCache = nullptr;
};

enum class TTextAlign { Center, Leading, Trailing };

struct TCanvasFont {
    QString Family; // empty: the application's default family
    float Size = 12; // pixels
    bool Bold = false;
    bool Italic = false;
};

class TCanvas {
public:
    // `painter` must be active and outlive the canvas. Its transform at this
    // moment is the base that Matrix() is relative to.
    explicit TCanvas(QPainter* painter, const TPaintContext& context = {});
    // Restores any state still saved, so the painter is left as it was given.
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    QPainter* Painter() const { return painter_; }
    const TPaintContext& Context() const { return context_; }
    void SetContext(const TPaintContext& context) { context_ = context; }

    TBrush& Fill() { return *fill_; }
    TStrokeBrush& Stroke() { return *stroke_; }
    TCanvasFont& Font() { return font_; }

    // Saves the painter state (matrix, clip, opacity) with the fill, the
    // stroke and the font; RestoreState brings back the last saved one.
    // A restore without a save does nothing.
    void SaveState();
    void RestoreState();
    int SavedStateCount() const { return int(saved_.size()); }

    // The matrix from the current coordinates to those the canvas was
    // created with.
    QTransform Matrix() const;
    void SetMatrix(const QTransform& m);
    // Applies m first, then the current matrix (m works in the current
    // local coordinates).
    void MultiplyMatrix(const QTransform& m);

    // Narrow the clip to the rectangle or the path (odd-even) in current
    // coordinates; both only ever narrow it, and RestoreState widens it back.
    void IntersectClipRect(const QRectF& r);
    void SetClipPath(const TPathData& path);

    // Rectangles with corner radii: corners outside `corners` stay square;
    // radii are limited to half the width and height.
    void FillRect(const QRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                  TCornerType cornerType = TCornerType::Round);
    void DrawRect(const QRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                  TCornerType cornerType = TCornerType::Round);
    void FillEllipse(const QRectF& r, float opacity);
    void DrawEllipse(const QRectF& r, float opacity);
    void FillPath(const TPathData& path, float opacity);
    void DrawPath(const TPathData& path, float opacity);
    void DrawLine(const QPointF& a, const QPointF& b, float opacity);

    // Text in the Fill brush, laid out in r with the alignments (Leading is
    // left and top); with wordWrap the lines break at r's width. Text is not
    // clipped to r.
    void FillText(const QRectF& r, const QString& text, bool wordWrap, float opacity,
                  TTextAlign hAlign = TTextAlign::Center, TTextAlign vAlign = TTextAlign::Center);
    // Size of the text in the current font, on one line per line break.
    float TextWidth(const QString& text) const;
    float TextHeight(const QString& text) const;

    // Draws the part src of the image stretched into dst; highSpeed draws
    // without smoothing.
    void DrawBitmap(const QImage& image, const QRectF& src, const QRectF& dst, float opacity, bool highSpeed = false);
    void DrawBitmap(const TBitmap& bitmap, const QRectF& src, const QRectF& dst, float opacity,
                    bool highSpeed = false);

    // Whether a point in current coordinates lies inside the path (odd-even,
    // open figures taken as closed).
    bool PtInPath(const QPointF& p, const TPathData& path) const;

    // Qt painting state for a brush over a figure with the given bounds.
    static QBrush ToQBrush(const TBrush& brush, const QRectF& bounds);
    // The area the stroke covers along the shape (centred on it, dashed,
    // capped and joined); empty when the stroke paints nothing (kind None,
    // thickness 0, or only empty dashes).
    static QPainterPath StrokeArea(const TStrokeBrush& stroke, const QPainterPath& shape);

private:
    struct TSavedState;
    void FillShape(const QPainterPath& shape, const QRectF& bounds, float opacity);
    void StrokeShape(const QPainterPath& shape, const QRectF& bounds, float opacity);
    void PaintArea(const QPainterPath& area, const QBrush& qtBrush, const TBrush& brush, const QRectF& bounds,
                   float opacity);
    QFont QtFont() const;

    QPainter* painter_;
    TPaintContext context_;
    QTransform base_;
    std::unique_ptr<TBrush> fill_;
    std::unique_ptr<TStrokeBrush> stroke_;
    TCanvasFont font_;
    std::vector<std::unique_ptr<TSavedState>> saved_;
};

// Saves the canvas state for the lifetime of this object.
class TCanvasSaveState {
public:
    explicit TCanvasSaveState(TCanvas& canvas) : canvas_(canvas) { canvas_.SaveState(); }
    ~TCanvasSaveState() { canvas_.RestoreState(); }
    TCanvasSaveState(const TCanvasSaveState&) = delete;
    TCanvasSaveState& operator=(const TCanvasSaveState&) = delete;

private:
    TCanvas& canvas_;
};
