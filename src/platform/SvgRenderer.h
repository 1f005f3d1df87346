#pragma once
// An SVG document parsed from bytes and drawn into pictures.
//
// The document is always read from memory with no base location, so it can
// reach nothing outside itself: references to other files or addresses are
// refused by the parser (embedded "data:" pictures still work). XML safety
// limits stay on. Renders larger than MaxRenderSide pixels on a side are
// refused. The SVG library is kept out of this header.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class QPainter;

// Units of a length on the root element, as the SVG library reports them.
enum class TSvgUnit { Percent, Px, Em, Ex, In, Cm, Mm, Pt, Pc };

struct TSvgLength {
    double Value = 0; // for Percent, 1.0 means 100 %
    TSvgUnit Unit = TSvgUnit::Px;

    // True for units that give no absolute size by themselves (per cent).
    bool IsRelative() const { return Unit == TSvgUnit::Percent; }
    // The length in pixels at 96 dots per inch, `em` being emSize pixels and
    // `ex` half of it; none for a relative length.
    std::optional<double> ToPixels(double emSize = 16.0) const;
};

// The root element's width, height and view box as the SVG library reads
// them: a missing width or height reads as 100 % (HasWidth and HasHeight
// are then true as well).
struct TSvgIntrinsicDimensions {
    bool HasWidth = false;
    TSvgLength Width;
    bool HasHeight = false;
    TSvgLength Height;
    bool HasViewBox = false;
    QRectF ViewBox;
};

class TSvgRenderer {
public:
    static constexpr int MaxRenderSide = 16384;

    TSvgRenderer();
    ~TSvgRenderer();
    TSvgRenderer(const TSvgRenderer&) = delete;
    TSvgRenderer& operator=(const TSvgRenderer&) = delete;
    TSvgRenderer(TSvgRenderer&&) noexcept;
    TSvgRenderer& operator=(TSvgRenderer&&) noexcept;

    // Parses the bytes, replacing any document held before. Answers false,
    // with ErrorString() saying why, when they are not an SVG document that
    // can be read; the renderer is then empty.
    bool LoadFromData(const QByteArray& data);
    void Clear();
    bool IsLoaded() const;
    // The reason of the last failed load or render; empty after a success.
    QString ErrorString() const;

    // Width, height and view box of the root element (all absent when empty).
    TSvgIntrinsicDimensions IntrinsicDimensions() const;
    // The document's own size in pixels (at 96 dots per inch): from width and
    // height, or the view box where they are missing or in per cent; none
    // when the document says nothing about its size.
    std::optional<QSizeF> NaturalSize() const;

    // A transparent picture of size with the whole document fitted into it
    // as the root's preserveAspectRatio says. A null picture (and an error
    // text) when nothing is loaded, the size is empty or above MaxRenderSide,
    // or drawing fails.
    QImage Render(const QSize& size) const;
    // Draws the whole document, fitted into viewport, over the premultiplied
    // ARGB32 picture target (other formats are refused).
    bool RenderInto(QImage& target, const QRectF& viewport) const;
    // Draws the whole document fitted into target (painter coordinates),
    // rendered at the painter's device resolution (limited to MaxRenderSide),
    // with the painter's opacity, clip and transformation.
    bool Render(QPainter& painter, const QRectF& target) const;

private:
    // Answers IsLoaded(), setting the error text when nothing is loaded.
    bool CheckLoaded() const;
    // A transparent picture to render into; null (with the error text) when
    // it cannot be allocated.
    QImage NewRender(const QSize& size) const;

    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    mutable QString error_;
};
