#pragma once
// The picture panel's edits of an effect list, without controls: the two
// colour modifications kept at the front of the list while they change
// something, the values a region takes when its kind changes, the placing
// of a new region, the opacity and colour that all Highlight regions share,
// and which items the effect-type menu shows.
//
// Region rectangles are left, top, right, bottom (RectLTRB).
#include "model/KRVImageEffect.h"

#include <QRectF>
#include <QSize>
#include <memory>

using TEffectKind = TKRVImageEffect::TEffectKind;

// The Contrast (brightness, contrast) or Saturation effect of the list, or
// null.
TKRVImageEffect* FindColorModification(const TKRVImageEffectList& list, TEffectKind kind);
// Stores brightness and contrast: the Contrast effect is created at the
// front when missing and removed (freed) when both are 0.
void SetBrightnessContrast(TKRVImageEffectList& list, int brightness, int contrast);
// Stores the saturation: the Saturation effect is created at the front when
// missing and removed (freed) at 100.
void SetSaturation(TKRVImageEffectList& list, int saturation);

// A region given another kind starts from that kind's values.
void ResetEffectForKind(TKRVImageEffect& effect, TEffectKind kind);

// A new region of a kind for a picture of that size whose crop is clip (the
// empty rectangle: the whole picture): a twentieth in from the crop's corner
// (from the last region's corner when the list ends with a region that has
// an area), a fifth of the crop's width and a tenth of its height, pushed
// back inside the picture at the right and bottom. Magnify is a square
// ellipse with its own defaults.
std::unique_ptr<TKRVImageEffect> NewEffectRegion(TEffectKind kind, const QSize& picture, const QRectF& clip,
                                                 const TKRVImageEffectList& list);

// Every Highlight region of the list takes that opacity (Value1) or colour
// (Value2).
void ShareHighlightOpacity(TKRVImageEffectList& list, int32_t opacity);
void ShareHighlightColor(TKRVImageEffectList& list, int32_t color);

// Which items the effect-type menu shows: it is opened from "Add Effect"
// (adding) or from the list's empty area (listOnly), or else from the type
// button or an effect's entry.
struct TEffectMenuItems {
    bool types = false;
    bool separator = false;
    bool deleteItem = false;
};
TEffectMenuItems EffectMenuItems(bool adding, bool listOnly);
