#pragma once
// What the animation panel shows for its selected rows and how one control's
// change is written into the items: plain functions over the list rows.
#include "panels/animation/AnimationList.h"

#include <QRgb>
#include <optional>
#include <vector>

class TKRVObject;

// The common values of the selected rows; an empty optional is a value on
// which they differ (or that no row supplied).
struct TAniAggregate {
    int selectedRows = 0;
    int selectedAnimations = 0;
    int selectedHeaders = 0;
    std::optional<TAnimationKind> kind;
    std::optional<TAnimationScope> scope;
    std::optional<QString> triggerName;
    std::optional<float> duration, delay;
    std::optional<TInterpolationType> interpolation;
    std::optional<float> value1, value2;
    std::optional<int32_t> value3;
    std::optional<QString> value4;
    // The targets of the selected animation rows and the trigger elements of
    // the selected headers, distinct, in row order.
    std::vector<TKRVObject*> elements;
};

// Folds the rows marked in selected (one flag per row).
TAniAggregate AggregateRows(const std::vector<TAniRow>& rows, const std::vector<bool>& selected);

// The controls of the settings area that write into items.
enum class TAniField {
    Duration,
    Delay,
    Timing,
    MoveX,
    MoveY,
    Rotate,
    ScaleX,
    ScaleY,
    Opacity,
    FillType,     // a fill radio button: type 0 none, 1 solid, 2 gradient
    FillColor,
    FillEndColor,
    FillDirection,
    OutlineType,  // an outline radio button: 0..4
    OutlineWidth,
    OutlineColor,
    TextColor
};

// One change: the field and the control's value. Direction and end colour
// are also read by the gradient radio button, which takes them only when
// they are not mixed.
struct TAniEdit {
    TAniField field = TAniField::Duration;
    float number = 0;              // durations, offsets, angles, percentages, widths
    int type = 0;                  // FillType, OutlineType, Timing (0 linear, 1 ease)
    QRgb color = 0;                // FillColor, FillEndColor, OutlineColor, TextColor
    std::optional<int> direction;  // 0..7 times 45 degrees, 8 radial; empty: mixed
    std::optional<QRgb> endColor;  // the end colour control; empty: mixed
};

// Whether the field is a timing control, whose change spreads to the other
// items of an element under the same trigger.
bool IsTimingField(TAniField field);
// The items a change touches, in row order: the selected animation rows,
// and for a timing field every other item of a selected item's target with
// the same trigger name and scope.
std::vector<TKRVAnimationItem*> ItemsTouched(const std::vector<TAniRow>& rows, const std::vector<bool>& selected,
                                             TAniField field);
// Their targets, distinct, in that order.
std::vector<TKRVObject*> TargetsOf(const std::vector<TKRVAnimationItem*>& items);
// Writes the change into one item: each control only its own field(s).
void ApplyAniEdit(TKRVAnimationItem& item, const TAniEdit& edit);

// A colour as Value3 and Value4 store it.
inline int32_t AniColorValue(QRgb c) { return int32_t(c); }
inline QString AniColorText(QRgb c) { return QString::number(int32_t(c)); }
// Value4 as a colour; empty when it is no number.
std::optional<QRgb> AniColorFromText(const QString& text);
