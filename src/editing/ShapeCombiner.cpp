#include "editing/ShapeCombiner.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

namespace ShapeCombiner {

namespace {

// Clipper's own limit for its 128-bit products; larger values cannot even be
// converted to its integers.
constexpr double MaxClipperCoordinate = double(ClipperLib::hiRange);

class TFlattener {
public:
    explicit TFlattener(double flatness) : flatness_(std::max(flatness, MinFlatness)) {}

    TFigures Run(const TPathData& path)
    {
        const std::vector<TPathPoint>& points = path.Points();
        for (size_t i = 0; i < points.size(); ++i) {
            const QPointF p = points[i].Point;
            switch (points[i].Kind) {
            case TPathPointKind::MoveTo:
                EndFigure();
                // A move-to that another move-to follows (the corner points of
                // an outline) starts nothing.
                if (i + 1 < points.size() && points[i + 1].Kind != TPathPointKind::MoveTo)
                    Add(p);
                current_ = start_ = p;
                break;
            case TPathPointKind::LineTo:
                Continue();
                Add(p);
                current_ = p;
                break;
            case TPathPointKind::CurveTo:
                Continue();
                if (i + 2 < points.size() && points[i + 1].Kind == TPathPointKind::CurveTo
                    && points[i + 2].Kind == TPathPointKind::CurveTo) {
                    AddCurve(current_, p, points[i + 1].Point, points[i + 2].Point);
                    current_ = points[i + 2].Point;
                    i += 2;
                } else {
                    // A curve cut short is taken as a line to the point.
                    Add(p);
                    current_ = p;
                }
                break;
            case TPathPointKind::Close:
                Add(start_);
                EndFigure();
                current_ = start_;
                break;
            }
        }
        EndFigure();
        return std::move(figures_);
    }

private:
    // Drawing on after a close or without a first move-to starts at the current point.
    void Continue()
    {
        if (figure_.empty())
            Add(current_);
    }
    void Add(const QPointF& p)
    {
        if (!figure_.empty() && std::fabs(figure_.back().x() - p.x()) <= 0.001
            && std::fabs(figure_.back().y() - p.y()) <= 0.001)
            return;
        figure_.push_back(p);
    }
    void EndFigure()
    {
        if (!figure_.empty())
            figures_.push_back(std::move(figure_));
        figure_.clear();
    }
    void AddCurve(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3)
    {
        const QPointF c = 3 * (p1 - p0);
        const QPointF b = 3 * (p2 - p1) - c;
        const QPointF a = p3 - p0 - c - b;
        auto at = [&](double t) { return a * (t * t * t) + b * (t * t) + c * t + p0; };
        double length = 0;
        QPointF previous = p0;
        for (int k = 1; k <= 5; ++k) {
            const QPointF q = at(k / 5.0);
            length += std::hypot(q.x() - previous.x(), q.y() - previous.y());
            previous = q;
        }
        const double wanted = length / flatness_;
        const int n = std::isfinite(wanted) ? int(std::min(std::nearbyint(wanted), double(MaxCurveSegments))) : 0;
        if (n > 1) {
            for (int k = 0; k < n; ++k)
                Add(at(double(k) / (n - 1)));
        } else {
            Add(p0);
            Add(p3);
        }
    }

    const double flatness_;
    TFigures figures_;
    TFigure figure_;
    QPointF current_;
    QPointF start_;
};

// False for a coordinate that is not finite or beyond Clipper's range.
bool ToClipperPaths(const TFigures& figures, ClipperLib::Paths& out)
{
    for (const TFigure& figure : figures) {
        ClipperLib::Path path;
        path.reserve(figure.size());
        for (const QPointF& p : figure) {
            const double x = std::nearbyint(p.x() * CoordinateScale);
            const double y = std::nearbyint(p.y() * CoordinateScale);
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > MaxClipperCoordinate
                || std::fabs(y) > MaxClipperCoordinate)
                return false;
            path.emplace_back(ClipperLib::cInt(x), ClipperLib::cInt(y));
        }
        out.push_back(std::move(path));
    }
    return true;
}

TPathData ToPathData(const ClipperLib::Paths& solution)
{
    TPathData result;
    for (const ClipperLib::Path& path : solution) {
        bool started = false;
        for (const ClipperLib::IntPoint& p : path) {
            if (p.X > CoordinateLimit || p.X < -CoordinateLimit || p.Y > CoordinateLimit || p.Y < -CoordinateLimit)
                continue;
            const QPointF q(double(p.X) / CoordinateScale, double(p.Y) / CoordinateScale);
            if (started)
                result.LineTo(q);
            else
                result.MoveTo(q);
            started = true;
        }
        if (started)
            result.ClosePath();
    }
    return result;
}

} // namespace

TFigures FlattenPathToFigures(const TPathData& path, double flatness)
{
    return TFlattener(flatness).Run(path);
}

bool Combine(const TPathData& subject, const std::vector<TPathData>& clips, TClipMode mode, TPathData& result)
{
    result.Clear();
    ClipperLib::Paths subjectPaths;
    if (!ToClipperPaths(FlattenPathToFigures(subject), subjectPaths))
        return false;
    ClipperLib::Paths solution;
    try {
        // Each clip's figures fill by the even-odd rule among themselves;
        // the clips, once resolved into consistently oriented outlines, cover
        // together whatever any of them covers (where two clips overlap, the
        // area stays theirs).
        ClipperLib::Clipper clipper;
        for (const TPathData& clip : clips) {
            ClipperLib::Paths figures;
            if (!ToClipperPaths(FlattenPathToFigures(clip), figures))
                return false;
            ClipperLib::Clipper resolve;
            resolve.AddPaths(figures, ClipperLib::ptSubject, true);
            ClipperLib::Paths region;
            if (!resolve.Execute(ClipperLib::ctUnion, region, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
                return false;
            clipper.AddPaths(region, ClipperLib::ptClip, true);
        }
        // Figures of fewer than three points are refused one by one.
        clipper.AddPaths(subjectPaths, ClipperLib::ptSubject, true);
        if (!clipper.Execute(ClipperLib::ClipType(mode), solution, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero))
            return false;
    } catch (const std::exception&) {
        // Clipper's own exceptions (a coordinate out of range) and allocation
        // failures: the outlines stay as they are.
        return false;
    }
    result = ToPathData(solution);
    return !result.IsEmpty();
}

} // namespace ShapeCombiner
