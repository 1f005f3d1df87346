#pragma once
// Text set along a path, as SVG's textPath sets it: the glyphs of one line
// are shaped by Qt (QTextLayout), then each glyph is placed by arc length:
// the middle of its advance goes to the point of the path at that distance,
// its baseline along the path's direction there. A glyph whose middle falls
// outside the path is left out. Move-tos join figures without adding length;
// a close point adds the line back to the figure's start.
#include "platform/PathData.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <vector>

// The path flattened into segments, with the distance at which each begins.
class TPathPolyline {
public:
    explicit TPathPolyline(const TPathData& path, double flatness = 0.25);
    double Length() const { return length_; }
    // The point at a distance along the path and the path's direction there
    // in degrees (0 along +x, clockwise on screen); false outside 0..Length or
    // for a path without length.
    bool PointAt(double distance, QPointF& point, double& angle) const;

private:
    struct TSegment {
        QPointF A, B;
        double Start = 0, Length = 0;
    };
    std::vector<TSegment> segments_;
    double length_ = 0;
};

// Where the text sits on the path, as SVG's text-anchor with the matching
// startOffset (0 %, 50 %, 100 %) places it.
enum class TTextOnPathAnchor { Start, Middle, End };

struct TTextOnPathGlyph {
    QRawFont Font;
    quint32 Index = 0;
    // Distance along the path of the glyph's start and its advance.
    double Distance = 0;
    double Advance = 0;
    // The point of the path under the middle of the advance, and the angle
    // (degrees) the glyph is turned by.
    QPointF Middle;
    double Angle = 0;
};

class TTextOnPath {
public:
    // Lays text (runs of white space count as one blank, as in SVG text)
    // along path in font. With underline every glyph gets its piece of
    // the underline.
    void Layout(const QString& text, const QFont& font, const TPathData& path, TTextOnPathAnchor anchor,
                bool underline);

    double PathLength() const { return pathLength_; }
    // The advance of the whole line.
    double TextWidth() const { return textWidth_; }
    // Distance along the path at which the line begins (negative or beyond
    // the end when the text does not fit).
    double StartDistance() const { return start_; }
    // The glyphs that lie on the path, in visual order.
    const std::vector<TTextOnPathGlyph>& Glyphs() const { return glyphs_; }
    // Every placed glyph's outline (and underline piece), in the path's
    // coordinates.
    const QPainterPath& Outline() const { return outline_; }

private:
    double pathLength_ = 0;
    double textWidth_ = 0;
    double start_ = 0;
    std::vector<TTextOnPathGlyph> glyphs_;
    QPainterPath outline_;
};
