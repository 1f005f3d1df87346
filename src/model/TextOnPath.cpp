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
QString CollapseWhiteSpace(const QString& AText)
{
    QString out;
    out.reserve(AText.size());
    bool blank = false;
    for (QChar c : AText) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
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

TPathPolyline::TPathPolyline(const TPathData& APath, double AFlatness)
{
    TPathData flat(APath);
    flat.Flatten(AFlatness);
    QPointF current(0, 0), figureStart(0, 0);
    const auto add = [this](const QPointF& a, const QPointF& b) {
        const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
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
            current = figureStart;
            break;
        }
    }
}

bool TPathPolyline::PointAt(double ADistance, QPointF& APoint, double& AAngle) const
{
    if (segments_.empty() || !(ADistance >= 0) || ADistance > length_)
        return false;
    // The last segment that begins at or before the distance.
    auto it = std::upper_bound(segments_.begin(), segments_.end(), ADistance,
                               [](double d, const TSegment& s) { return d < s.Start; });
    const TSegment& s = *std::prev(it);
    const double t = std::clamp((ADistance - s.Start) / s.Length, 0.0, 1.0);
    APoint = s.A + (s.B - s.A) * t;
    AAngle = RadToDeg(std::atan2(s.B.y() - s.A.y(), s.B.x() - s.A.x()));
    return true;
}

// ------------------------------------------------------------------ layout

void TTextOnPath::Layout(const QString& AText, const QFont& AFont, const TPathData& APath, TTextOnPathAnchor AAnchor,
                         bool AUnderline)
{
    glyphs_.clear();
    outline_ = QPainterPath();
    outline_.setFillRule(Qt::WindingFill);
    const TPathPolyline polyline(APath);
    pathLength_ = polyline.Length();

    const QString text = CollapseWhiteSpace(AText);
    QTextLayout layout(text, AFont);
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
    switch (AAnchor) {
    case TTextOnPathAnchor::Start:
        start_ = 0;
        break;
    case TTextOnPathAnchor::Middle:
        start_ = pathLength_ / 2 - textWidth_ / 2;
        break;
    case TTextOnPathAnchor::End:
        start_ = pathLength_ - textWidth_;
        break;
    }

    const QFontMetricsF metrics(AFont);
    const double underlineTop = metrics.underlinePos();
    const double underlineHeight = std::max(metrics.lineWidth(), 1.0);
    const double baseline = line.ascent();
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes);
        for (qsizetype i = 0; i < indexes.size() && i < positions.size() && i < advances.size(); ++i) {
            TTextOnPathGlyph g;
            g.Font = font;
            g.Index = indexes[i];
            g.Advance = advances[i].x();
            g.Distance = start_ + positions[i].x();
            if (!polyline.PointAt(g.Distance + g.Advance / 2, g.Middle, g.Angle))
                continue;
            QPainterPath shape = font.pathForGlyph(g.Index);
            if (AUnderline)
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
