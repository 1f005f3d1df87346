#pragma once
// One animation of a document object: when it plays, what it does, with
// which values and timing. A plain record; the object owns its list.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class TKRVObject;

enum class TAnimationScope : uint8_t { FrameIn, FrameOut, Hover, Click };
using TAnimationScopes = uint8_t; // bit set over TAnimationScope
constexpr TAnimationScopes ScopeBit(TAnimationScope s) { return TAnimationScopes(1u << unsigned(s)); }

enum class TAnimationKind : uint8_t {
    Show, Hide, FadeIn, FadeOut, Scale, ScaleBy, Rotate, RotateBy, Stroke, TypeText, CountText, Play,
    MoveLeft, MoveRight, MoveTop, MoveBottom, MoveBy, CursorClick, CursorMove, CursorMoveClick, CursorClickMove,
    CursorDrag, CursorDragMarquee, CursorMoveDouble, CursorMoveRight, SpotlightZoomIn, SpotlightZoomOut,
    SpotlightMove, SpotlightChain, SpotlightCursor, StrokeColor, FillColor, TextColor, Opacity, MovePath,
    SvgStroke, SvgDraw
};
constexpr int AnimationKindCount = 37;

// Easing curves.
enum class TInterpolationType : uint8_t {
    Linear, Quadratic, Cubic, Quartic, Quintic, Sinusoidal, Exponential, Circular, Elastic, Back, Bounce
};

struct TKRVAnimationItem {
    TKRVAnimationItem() : serial_(NextAnimationItemSerial()) {}
    // A copy is a new item: it takes the fields, never the serial.
    TKRVAnimationItem(const TKRVAnimationItem& other) : TKRVAnimationItem() { CopyFields(other); }
    TKRVAnimationItem& operator=(const TKRVAnimationItem& other)
    {
        if (this != &other)
            CopyFields(other);
        return *this;
    }

    // An identity for the life of the process, never given twice and never
    // stored (lists remember items by it instead of by address).
    uint64_t Serial() const { return serial_; }

    int32_t Index = 0;
    TAnimationScope Scope = TAnimationScope::FrameIn;
    TAnimationKind Kind = TAnimationKind::Show;
    QString Trigger;
    float Value1 = 0;
    float Value2 = 0;
    int32_t Value3 = 0;
    QString Value4;
    float Duration = 0;
    float Delay = 0;
    float Pause = 0;
    TInterpolationType Interpolation = TInterpolationType::Linear;
    bool RepeatAni = false;
    bool ReverseAni = false;
    bool StartWithPrev = false;
    bool ExtraFrame = false;
    TKRVObject* Target = nullptr; // not owned, not stored
    float TotalDelay = 0;         // working value of the editing view

private:
    static uint64_t NextAnimationItemSerial();
    void CopyFields(const TKRVAnimationItem& o)
    {
        Index = o.Index;
        Scope = o.Scope;
        Kind = o.Kind;
        Trigger = o.Trigger;
        Value1 = o.Value1;
        Value2 = o.Value2;
        Value3 = o.Value3;
        Value4 = o.Value4;
        Duration = o.Duration;
        Delay = o.Delay;
        Pause = o.Pause;
        Interpolation = o.Interpolation;
        RepeatAni = o.RepeatAni;
        ReverseAni = o.ReverseAni;
        StartWithPrev = o.StartWithPrev;
        ExtraFrame = o.ExtraFrame;
        Target = o.Target;
        TotalDelay = o.TotalDelay;
    }
    uint64_t serial_;
};

// Order of items in an object's list: scope, then trigger (case-insensitive),
// then the kind's rank (movements first, colour changes last).
int AnimationKindRank(TAnimationKind kind);
int CompareAnimationItems(const TKRVAnimationItem& a, const TKRVAnimationItem& b);

// The slide sequence: a sort key per object with a slide animation.
using TAnimatedObjectList = std::vector<std::pair<QString, TKRVObject*>>;
QString AnimationSequenceKey(const TKRVAnimationItem& item);
