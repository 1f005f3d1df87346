/*
 * Hangs the glyphs of one line of text on a path. TPathPolyline cuts the path into straight
 * segments and notes where each begins, so that PointAt can turn a distance into a point and a
 * direction. Layout collapses the white space, lets Qt shape the line, finds the start from the
 * anchor and asks PointAt about each glyph's middle. Each call of Layout replaces the results of
 * the one before.
 */
#include "model/TextOnPath.h"

#include "platform/Types.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {
// SVG's default white-space handling: line breaks and tabs become blanks,
// runs of blanks one blank, none at the ends.
QString CollapseWhiteSpace(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            // A blank is only noted here and written before the next visible character, so "  a \t
            // b " becomes "a b": nothing precedes the leading run and nothing follows the trailing
            // one.
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}
} // namespace

// ---------------------------------------------------------------- polyline

TPathPolyline::TPathPolyline(const TPathData& path, double flatness)
{
    TPathData flat(path);
    flat.Flatten(flatness);
    QPointF current(0, 0), figureStart(0, 0);
    const auto add = [this](const QPointF& a, const QPointF& b) {
        const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
        // Also turns away NaN, which fails every comparison. Each stored segment thus has a
        // positive, finite length, and PointAt can divide by it.
        if (!(len > 0) || !std::isfinite(len))
            return;
        segments_.push_back({a, b, length_, len});
        length_ += len;
    };
    for (const TPathPoint& p : flat.Points()) {
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            current = figureStart = p.Point;
            break;
        case TPathPointKind::LineTo:
        case TPathPointKind::CurveTo: // none are left after flattening
            add(current, p.Point);
            current = p.Point;
            break;
        case TPathPointKind::Close:
            add(current, figureStart);
            // A line that follows a close without a move starts from the figure's start.
            current = figureStart;
            break;
        }
    }
}

bool TPathPolyline::PointAt(double distance, QPointF& point, double& angle) const
{
    // Written as a negation so that a NaN distance is refused too.
    if (segments_.empty() || !(distance >= 0) || distance > length_)
        return false;
    // The last segment that begins at or before the distance.
    auto it = std::upper_bound(segments_.begin(), segments_.end(), distance,
                               [](double d, const TSegment& s) { return d < s.Start; });
    // The first segment begins at 0 and the distance is not negative, so there is always a
    // previous one. With segments beginning at 0, 10 and 20, distance 10 finds the second: a
    // corner takes the direction of the segment that leaves it.
    const TSegment& s = *std::prev(it);
    const double t = std::clamp((distance - s.Start) / s.Length, 0.0, 1.0);
    point = s.A + (s.B - s.A) * t;
    angle = RadToDeg(std::atan2(s.B.y() - s.A.y(), s.B.x() - s.A.x()));
    return true;
}

// ------------------------------------------------------------------ layout

void TTextOnPath::Layout(const QString& text, const QFont& font, const TPathData& path, TTextOnPathAnchor anchor,
                         bool underline)
{
    glyphs_.clear();
    outline_ = QPainterPath();
    // With the odd-even rule, places where glyphs or underline pieces overlap would become holes.
    outline_.setFillRule(Qt::WindingFill);
    const TPathPolyline polyline(path);
    pathLength_ = polyline.Length();

    const QString collapsed = CollapseWhiteSpace(text);
    QTextLayout layout(collapsed, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        textWidth_ = start_ = 0;
        return;
    }
    textWidth_ = line.horizontalAdvance();
    switch (anchor) {
    case TTextOnPathAnchor::Start:
        start_ = 0;
        break;
    case TTextOnPathAnchor::Middle:
        // On a path of 100, a text 40 wide starts at 30 here and at 60 for End; one 140 wide
        // starts at -20 and loses glyphs at both ends.
        start_ = pathLength_ / 2 - textWidth_ / 2;
        break;
    case TTextOnPathAnchor::End:
        start_ = pathLength_ - textWidth_;
        break;
    }

    const QFontMetricsF metrics(font);
    const double underlineTop = metrics.underlinePos();
    const double underlineHeight = std::max(metrics.lineWidth(), 1.0);
    const double baseline = line.ascent();
    for (const QGlyphRun& run : line.glyphRuns()) {
        // Qt may split the line into runs with different fonts, and a glyph index means something
        // only in its own run's font.
        const QRawFont runFont = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = runFont.advancesForGlyphIndexes(indexes);
        for (qsizetype i = 0; i < indexes.size() && i < positions.size() && i < advances.size(); ++i) {
            TTextOnPathGlyph g;
            g.Font = runFont;
            g.Index = indexes[i];
            g.Advance = advances[i].x();
            g.Distance = start_ + positions[i].x();
            // The middle decides: with an advance of 10, a glyph starting at -4 has its middle at
            // 1 and stays, while one starting at -6 is dropped from both glyph list and outline.
            if (!polyline.PointAt(g.Distance + g.Advance / 2, g.Middle, g.Angle))
                continue;
            QPainterPath shape = runFont.pathForGlyph(g.Index);
            // Added in the glyph's own coordinates, baseline at 0, so the piece turns with its
            // glyph.
            if (underline)
                shape.addRect(QRectF(0, underlineTop, g.Advance, underlineHeight));
            // Middle of the advance to the origin, turned, then onto the path.
            const QTransform place = QTransform::fromTranslate(-g.Advance / 2, positions[i].y() - baseline)
                                     * QTransform().rotate(g.Angle)
                                     * QTransform::fromTranslate(g.Middle.x(), g.Middle.y());
            outline_.addPath(place.map(shape));
            glyphs_.push_back(std::move(g));
        }
    }
}
