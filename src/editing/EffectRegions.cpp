/*
 * Works on the effect regions of a picture as plain lists and rectangles. The list order is the
 * stacking order, with the last entry on top, so searches run from the back and restacking swaps
 * neighbours. A selection is a vector of borrowed pointers into such a list. When the selection's
 * frame is moved or sized, FollowRegionFrame converts the new frame from box units to pixels and
 * rewrites the regions' bounds. Clipboard payloads go through the same effect list format in both
 * directions.
 */
#include "editing/EffectRegions.h"

#include "files/ObjectSnapshot.h"

#include <QBuffer>
#include <Qt>
#include <algorithm>
#include <cmath>

bool RegionIsEmpty(const TKRVImageEffect& e)
{
    // Right and bottom are exclusive edges here, while QRect::width() counts them as inside and
    // would answer one pixel more.
    return WidthLTRB(e.EffectBounds) <= 0 || HeightLTRB(e.EffectBounds) <= 0;
}

bool RegionContains(const TKRVImageEffect& e, const QPointF& p)
{
    const QRect& r = e.EffectBounds;
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

int RegionAtPoint(const TKRVImageEffectList& effects, const QPointF& p)
{
    for (int i = int(effects.size()) - 1; i >= 0; --i) {
        if (RegionContains(*effects[size_t(i)], p))
            return i;
    }
    return -1;
}

std::vector<int> RegionsInBand(const TKRVImageEffectList& effects, const QRectF& band)
{
    std::vector<int> found;
    for (int i = int(effects.size()) - 1; i >= 0; --i) {
        const TKRVImageEffect& e = *effects[size_t(i)];
        const QRect& r = e.EffectBounds;
        if (!RegionIsEmpty(e) && r.left() >= band.left() && r.top() >= band.top() && r.right() <= band.right()
            && r.bottom() <= band.bottom())
            found.push_back(i);
    }
    return found;
}

// Regions without area are skipped so that their coordinates cannot stretch the union. If nothing
// is left, the result is the zero rectangle at the origin.
QRectF RegionsUnion(const TEffectSelection& selected)
{
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    for (const TKRVImageEffect* e : selected) {
        if (RegionIsEmpty(*e))
            continue;
        const QRect& x = e->EffectBounds;
        if (!any) {
            l = x.left(), t = x.top(), r = x.right(), b = x.bottom();
            any = true;
        } else {
            l = std::min<double>(l, x.left());
            t = std::min<double>(t, x.top());
            r = std::max<double>(r, x.right());
            b = std::max<double>(b, x.bottom());
        }
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// Shifts the frame back without changing its size. In a box 100 wide, a frame 30 wide at 80 moved
// by 10 would span 90 to 120, so it ends at 70 to 100.
QRectF MovedRegionFrame(const QRectF& frame, const QPointF& step, const QSizeF& box)
{
    QRectF r = frame.translated(step);
    if (r.left() < 0)
        r.moveLeft(0);
    if (r.top() < 0)
        r.moveTop(0);
    if (r.right() > box.width())
        r.moveRight(box.width());
    if (r.bottom() > box.height())
        r.moveBottom(box.height());
    return r;
}

// The top left corner stays put. A width of 40 with a step of -30 would give 10 and becomes 15
// when minSize is 15.
QRectF SizedRegionFrame(const QRectF& frame, const QPointF& step, float minSize, const QSizeF& box)
{
    QRectF r = frame;
    r.setWidth(std::max<double>(minSize, r.width() + step.x()));
    r.setHeight(std::max<double>(minSize, r.height() + step.y()));
    if (r.right() > box.width())
        r.setRight(box.width());
    if (r.bottom() > box.height())
        r.setBottom(box.height());
    return r;
}

void FollowRegionFrame(const TEffectSelection& selected, const QRectF& oldFrame, const QRectF& newFrame, double sx,
                       double sy)
{
    if (oldFrame.width() <= 0 || oldFrame.height() <= 0 || sx <= 0 || sy <= 0)
        return;
    // The union is taken before the loop, which overwrites the bounds it is computed from.
    const QRectF u = RegionsUnion(selected);
    const double fx = newFrame.width() / oldFrame.width();
    const double fy = newFrame.height() / oldFrame.height();
    for (TKRVImageEffect* e : selected) {
        if (RegionIsEmpty(*e))
            continue;
        const QRect& r = e->EffectBounds;
        // With sx 2, a new frame at 20 scaled by 2, and a region starting 5 pixels into the union,
        // left is 20 / 2 + 5 * 2 = 20.
        const double left = std::nearbyint(newFrame.left() / sx + (r.left() - u.left()) * fx);
        const double top = std::nearbyint(newFrame.top() / sy + (r.top() - u.top()) * fy);
        // Measured from the rounded left edge, so a pure move, where fx is 1, keeps the region's
        // width exactly.
        const double right = std::nearbyint(left + double(WidthLTRB(r)) * fx);
        const double bottom = std::nearbyint(top + double(HeightLTRB(r)) * fy);
        // A region that would shrink to nothing keeps its old bounds.
        if (right > left && bottom > top)
            e->EffectBounds = RectLTRB(ClampToInt(int64_t(left)), ClampToInt(int64_t(top)), ClampToInt(int64_t(right)),
                                       ClampToInt(int64_t(bottom)));
    }
}

namespace {
bool IsSelected(const TEffectSelection& selected, const TKRVImageEffect* e)
{
    return std::find(selected.begin(), selected.end(), e) != selected.end();
}
} // namespace

bool CanRestackRegions(const TKRVImageEffectList& effects, const TEffectSelection& selected, int z)
{
    if (selected.empty())
        return false;
    if (z == 0)
        return true;
    if (z >= 1)
        return effects.empty() || !IsSelected(selected, effects.back().get());
    // Starting at 0 makes the bottom entry refuse to go down even when no effect covers the whole
    // picture.
    int last = 0;
    for (size_t i = 0; i < effects.size(); ++i) {
        if (effects[i]->IsWholePicture())
            last = int(i);
    }
    for (size_t i = 0; i < effects.size(); ++i) {
        if (IsSelected(selected, effects[i].get()) && int(i) <= last)
            return false;
    }
    return true;
}

void RestackRegions(TKRVImageEffectList& effects, const TEffectSelection& selected, int z)
{
    const int n = int(effects.size());
    if (z >= 1) {
        // Going from the top down moves a selected region one place per call; the other direction
        // would carry it along to the top. With B and C selected, A B C D becomes A B D C, then A
        // D B C. If the topmost region is selected, it would trade places with a selected one
        // below it, so CanRestackRegions has to be asked first.
        for (int i = n - 2; i >= 0; --i) {
            if (IsSelected(selected, effects[size_t(i)].get()))
                std::swap(effects[size_t(i)], effects[size_t(i) + 1]);
        }
    } else if (z < 0) {
        // The mirror case runs upwards for the same reason.
        for (int i = 1; i < n; ++i) {
            if (IsSelected(selected, effects[size_t(i)].get()))
                std::swap(effects[size_t(i)], effects[size_t(i) - 1]);
        }
    }
}

std::optional<TRegionArrowStep> RegionArrowStep(int qtKey, bool shift, bool command)
{
    TRegionArrowStep s;
    s.Size = shift;
    switch (qtKey) {
    case Qt::Key_Left:
        s.Dx = -1;
        break;
    case Qt::Key_Right:
        s.Dx = 1;
        break;
    case Qt::Key_Up:
        s.Dy = command && !shift ? -10 : -1;
        break;
    case Qt::Key_Down:
        s.Dy = command ? 10 : 1;
        break;
    default:
        return std::nullopt;
    }
    return s;
}

bool ReadRegionPayload(const QByteArray& payload, const QSize& picture, TKRVImageEffectList& regions, int32_t& tag)
{
    if (payload.size() > MaxRegionPayload)
        return false;
    QByteArray bytes = payload;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    // Reading into a local list keeps the caller's regions and tag unchanged when the reader
    // throws halfway.
    TKRVImageEffectList read;
    int32_t readTag = 0;
    try {
        ReadImageEffects(buffer, read, readTag);
    } catch (const ESnapshotReadError&) {
        return false;
    }
    const int64_t w = picture.width(), h = picture.height();
    for (auto& e : read) {
        const QRect& r = e->EffectBounds;
        // In a picture 100 wide, a region from 90 to 130 is cut to 90 to 100, while one from 120
        // to 150 collapses to 100 to 100 and is dropped.
        const int64_t l = std::clamp<int64_t>(r.left(), 0, w), t = std::clamp<int64_t>(r.top(), 0, h);
        const int64_t rr = std::clamp<int64_t>(r.right(), 0, w), b = std::clamp<int64_t>(r.bottom(), 0, h);
        if (rr <= l || b <= t)
            continue;
        e->EffectBounds = RectLTRB(int(l), int(t), int(rr), int(b));
        regions.push_back(std::move(e));
    }
    // Success means the payload was readable; it can still have added no region. Those that remain
    // are appended to what the caller's list already holds.
    tag = readTag;
    return true;
}

QByteArray WriteRegionPayload(const TEffectSelection& selected, int32_t tag)
{
    TKRVImageEffectList copies;
    for (const TKRVImageEffect* e : selected) {
        // The writer takes a list that owns its effects. The selected ones belong to the picture,
        // so copies are written instead.
        auto c = std::make_unique<TKRVImageEffect>();
        c->Assign(e);
        copies.push_back(std::move(c));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!WriteImageEffects(buffer, copies, tag))
        return QByteArray();
    return bytes;
}
