#pragma once
// The animation preview: one TKRVPreviewAnimation per animation item plays
// the item on the real object of the editing canvas. It saves what it
// changes, drives the object over time (position, scale, rotation, opacity,
// outline, fill, text, spotlight, the pointer's click marks) and puts
// everything back when the preview ends. The selection layer owns the
// previews (AnimateSelection, StopAnimations).
//
// Time comes from a QVariantAnimation that runs from the start of the whole
// preview: the item's delay, then its duration, whose last DelayAfter
// seconds hold the end state. The easing is the item's interpolation as a
// QEasingCurve Out curve, applied over the duration without the hold.
#include "editing/KRVSelection.h"
#include "editing/TypeTextCutter.h"
#include "model/AnimationItem.h"
#include "model/KRVBrushes.h"
#include "model/KRVLine.h"

#include <QEasingCurve>
#include <QPointF>
#include <QStringList>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <vector>

class TKRVObject;
class TPreviewMark;

// The Out curve of an interpolation type (elastic: amplitude 1, period 0.3;
// back: overshoot 1.70158).
QEasingCurve PreviewEasingCurve(TInterpolationType type);

// The QVariantAnimation of one preview animation, reporting every time step.
class TPreviewTimeline : public QVariantAnimation {
public:
    std::function<void(int msecs)> OnTime;

protected:
    void updateCurrentTime(int msecs) override
    {
        if (OnTime)
            OnTime(msecs);
    }
};

class TKRVPreviewAnimation : public TSelectionPreview {
public:
    // Saves the object's state and applies the item's starting state.
    TKRVPreviewAnimation(TKRVObject* object, TKRVAnimationItem* item);
    // Restores the object (unless done already).
    ~TKRVPreviewAnimation() override;
    TKRVPreviewAnimation(const TKRVPreviewAnimation&) = delete;
    TKRVPreviewAnimation& operator=(const TKRVPreviewAnimation&) = delete;

    bool Enabled() const override { return enabled_; }
    // Ends the animation without ending the preview (the selection does that
    // once, after stopping them all).
    void Stop() override;
    void Restore() override;

    // Runs the timeline from the preview's start: Delay + Duration seconds.
    void Start();

    const TKRVAnimationItem* AniItem() const { return item_; }
    TKRVObject* Object() const { return object_; }
    TAnimationKind Kind() const { return kind_; }
    float Delay() const { return delay_; }
    void SetDelay(float v) { delay_ = v; }
    float Duration() const { return duration_; }
    void SetDuration(float v) { duration_ = v; }
    // Seconds at the end of the duration during which the end state holds.
    float DelayAfter() const { return delayAfter_; }
    void SetDelayAfter(float v) { delayAfter_ = v; }
    float StartValue() const { return startValue_; }
    float StopValue() const { return stopValue_; }
    // The timeline: tests and the benchmark drive it by its current time.
    QVariantAnimation* Animation() const;
    // The pointer's click mark and marquee while they exist.
    TControl* CursorFlash() const;
    TControl* CursorMarquee() const;

    // Each frame, before it is applied: the sender and the preview's
    // elapsed time in milliseconds.
    std::function<void(TComponent* sender, int elapsedMsecs)> OnProgress;
    // The animation ran to its end by itself.
    std::function<void()> OnFinish;

private:
    class TClock;
    static constexpr float ClickTime = 0.15f;
    static constexpr float DoubleClickTime = 0.25f;
    static constexpr float MarkSize = 25;

    void SaveAnimatedState();
    void RestoreAnimatedState();
    void SetupCursorFlash(bool pie, bool marquee);
    void PlaceFlash(float scale, float t);
    void Frame(int msecs);
    void ProcessAnimation(float elapsed);
    void ProcessCursor(float elapsed, float t, bool active);
    void ProcessStrokeColor(float t);
    void ApplyFillColor();
    void ApplyTextColor();
    void DrawStrokeUpTo(float t);
    void PrepareStrokeDraw(float length);
    void FreeMarks();
    void Finish();
    float Lerp(float a, float b, float t) const { return a + (b - a) * t; }
    QPointF Lerp(const QPointF& a, const QPointF& b, float t) const { return a + (b - a) * t; }

    TKRVObject* object_;
    TKRVAnimationItem* item_;
    TAnimationKind kind_;
    TClock* clock_ = nullptr; // released (freed after the current event) with the animation
    QEasingCurve curve_;
    bool enabled_ = false;
    bool restored_ = false;
    float delay_ = 0;
    float duration_ = 0.01f;
    float delayAfter_ = 0;
    float startValue_ = 0;
    float stopValue_ = 0;
    QPointF startPos_, stopPos_;
    QPointF startSize_, stopSize_;
    QPointF flashStartPos_, flashStopPos_;
    TPreviewMark* flash_ = nullptr;
    TPreviewMark* marquee_ = nullptr;

    // The saved state.
    bool saveVisible_ = true;
    bool saveDisplay_ = true;
    float saveOpacity_ = 1;
    QPointF savePosition_;
    QPointF saveScale_;
    float saveRotation_ = 0;
    std::unique_ptr<TKRVOutlineBrush> saveStroke_;
    std::unique_ptr<TKRVFillBrush> saveFill_;
    TKRVLine::TLineCap saveStartCap_ = TKRVLine::TLineCap::lcNone;
    TKRVLine::TLineCap saveEndCap_ = TKRVLine::TLineCap::lcNone;
    bool htmlSaved_ = false;
    QString saveHtml_;
    bool svgSaved_ = false;
    QStringList saveSvg_;
    bool svgChanged_ = false;
    QPointF saveSpotlightCenter_, saveSpotlightSize_;
    float saveAudioPosition_ = 0;
    bool saveAudioPlaying_ = false;
    bool fillColorApplied_ = false;
    bool strokeColorApplied_ = false;
    bool textColorApplied_ = false;

    // TypeText: the cutter and the cut shown; CountText: the paragraph.
    std::unique_ptr<TTypeTextCutter> cutter_;
    int shownCut_ = -1;
    uint32_t elementId_ = 0;
    bool hasElement_ = false;
};

// The timeline, kept in a framework node so that it can be freed after the
// current event: a finished animation must not be deleted inside its own
// signal.
class TKRVPreviewAnimation::TClock : public TFmxObject {
public:
    QString ClassName() const override { return QStringLiteral("TPreviewClock"); }
    TPreviewTimeline Timeline;
};

// A point of one control's coordinates in another's (a null control: absolute).
inline QPointF PointBetween(const TControl* from, const TControl* to, const QPointF& p)
{
    return to ? to->AbsoluteToLocal(from ? from->LocalToAbsolute(p) : p) : p;
}
