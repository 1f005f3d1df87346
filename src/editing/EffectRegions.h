#pragma once
// The picture editor's effect regions without controls: hit tests, band
// selection, the frame's arrow-key moves and sizes kept inside the picture,
// regions following their moved or scaled frame, stacking moves, and the
// region clipboard payload read as outside input.
//
// Region rectangles are in picture pixels, stored left, top, right, bottom
// (RectLTRB); frames are in box coordinates, sx and sy box units per pixel.
#include "model/KRVImageEffect.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <vector>

using TEffectSelection = std::vector<TKRVImageEffect*>;

bool RegionIsEmpty(const TKRVImageEffect& e);
// Left and top edges inside, right and bottom edges outside.
bool RegionContains(const TKRVImageEffect& e, const QPointF& p);
// The index of the topmost region containing p, or -1.
int RegionAtPoint(const TKRVImageEffectList& effects, const QPointF& p);
// The non-empty regions lying wholly inside band (edges may coincide),
// topmost first.
std::vector<int> RegionsInBand(const TKRVImageEffectList& effects, const QRectF& band);
// The union of the selected regions' rectangles (as a QRectF of pixels).
QRectF RegionsUnion(const TEffectSelection& selected);

// A pointer drag of at most this many units either way is a click.
constexpr double RegionClickSlop = 2;
// The region frame is never smaller than this (box units).
constexpr float RegionFrameMinSize = 15;

// The frame moved by step (box units), shifted back inside the box.
QRectF MovedRegionFrame(const QRectF& frame, const QPointF& step, const QSizeF& box);
// The frame widened or narrowed by step (box units) at its right and
// bottom edges, never below minSize, never past the box.
QRectF SizedRegionFrame(const QRectF& frame, const QPointF& step, float minSize, const QSizeF& box);
// Every selected region with an area keeps its place inside the frame that
// went from oldFrame to newFrame (box units); results without area are not
// taken.
void FollowRegionFrame(const TEffectSelection& selected, const QRectF& oldFrame, const QRectF& newFrame, double sx,
                       double sy);

// Stacking: z >= 1 one place up, z < 0 one place down, 0 no move. Up is
// refused when a selected region is the topmost; down when a selected region
// sits at or below the last Contrast or Saturation region (or at the bottom).
bool CanRestackRegions(const TKRVImageEffectList& effects, const TEffectSelection& selected, int z);
void RestackRegions(TKRVImageEffectList& effects, const TEffectSelection& selected, int z);

// The arrow keys in the editor: a move or a size of the selected regions by
// (dx, dy) picture pixels. Command multiplies Up and Down by 10, and Shift
// with Command sizes Down by 10; Left and Right always step by 1.
struct TRegionArrowStep {
    bool Size = false;
    int Dx = 0;
    int Dy = 0;
};
std::optional<TRegionArrowStep> RegionArrowStep(int qtKey, bool shift, bool command);

// The clipboard payload of copied regions: the effect list with the picture
// tag of its source. Payloads above this size are not read.
constexpr qint64 MaxRegionPayload = 1 << 20;
// Reads a payload into regions (kinds and shapes the program does not know
// dropped by the list reader), each cut to the picture's rectangle and left
// out when nothing of it remains. False, with regions untouched, when the
// payload is too large or does not read.
bool ReadRegionPayload(const QByteArray& payload, const QSize& picture, TKRVImageEffectList& regions, int32_t& tag);
QByteArray WriteRegionPayload(const TEffectSelection& selected, int32_t tag);
