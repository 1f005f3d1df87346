/*
 * Plays one animation item on a live object and puts the object back afterwards. The constructor
 * saves the object's properties, works out the start and stop values for the item's kind and, for
 * many kinds, already moves the object to its starting state. Start then runs a timeline that
 * passes the elapsed milliseconds to Frame. Finish reports the natural end through OnFinish, while
 * Stop ends the run without that call. Both leave the object as the last frame showed it, until
 * Restore or the destructor brings back the saved state, which happens once.
 */
#include "editing/KRVAnimationPreview.h"
#include "editing/PreviewMark.h"

#include "model/KRVAudio.h"
#include "model/KRVCanvas.h"
#include "model/KRVCursor.h"
#include "model/KRVCustomShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTextShape.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"

#include <algorithm>
#include <cmath>

using K = TAnimationKind;

// ------------------------------------------------------------------ easing

QEasingCurve PreviewEasingCurve(TInterpolationType type)
{
    // Types other than Linear map to Qt's Out form, where the easing acts at the end: OutQuad has
    // covered 0.75 of the way at half time.
    switch (type) {
    case TInterpolationType::Linear: return QEasingCurve(QEasingCurve::Linear);
    case TInterpolationType::Quadratic: return QEasingCurve(QEasingCurve::OutQuad);
    case TInterpolationType::Cubic: return QEasingCurve(QEasingCurve::OutCubic);
    case TInterpolationType::Quartic: return QEasingCurve(QEasingCurve::OutQuart);
    case TInterpolationType::Quintic: return QEasingCurve(QEasingCurve::OutQuint);
    case TInterpolationType::Sinusoidal: return QEasingCurve(QEasingCurve::OutSine);
    case TInterpolationType::Exponential: return QEasingCurve(QEasingCurve::OutExpo);
    case TInterpolationType::Circular: return QEasingCurve(QEasingCurve::OutCirc);
    case TInterpolationType::Elastic: {
        QEasingCurve c(QEasingCurve::OutElastic);
        c.setAmplitude(1);
        c.setPeriod(0.3);
        return c;
    }
    case TInterpolationType::Back: {
        QEasingCurve c(QEasingCurve::OutBack);
        c.setOvershoot(1.70158);
        return c;
    }
    case TInterpolationType::Bounce: return QEasingCurve(QEasingCurve::OutBounce);
    }
    // A number that matches no enumerator plays linearly.
    return QEasingCurve(QEasingCurve::Linear);
}

// ------------------------------------------------------------ helpers

namespace {

// The nearest ancestor, from the parent up, that is the canvas or a slide.
TControl* FindSlideContainer(TKRVObject* o)
{
    // The search begins at the parent, so an object that is itself a slide does not find itself.
    for (TControl* c = o->ParentControl(); c; c = c->ParentControl()) {
        if (dynamic_cast<TKRVCanvas*>(c))
            return c;
        if (auto* f = dynamic_cast<TKRVObject*>(c); f && f->IsFrame())
            return c;
    }
    return nullptr;
}

// The slide before the container in the canvas's slide list, or null.
TKRVObject* PreviousFrame(TControl* container)
{
    // The cast also covers a null container, which stays null.
    auto* frame = dynamic_cast<TKRVObject*>(container);
    TKRVCanvas* canvas = frame ? frame->Base() : nullptr;
    if (!frame || !frame->IsFrame() || !canvas)
        return nullptr;
    const int i = canvas->FrameIndexOf(frame);
    // The first slide has index 0 and no predecessor.
    return i > 0 ? canvas->Frames()[size_t(i - 1)] : nullptr;
}


THtNode* FirstTextBlock(TKRVTextShape* shape)
{
    THtPanel* panel = shape->HtPanel();
    THtNode* body = panel ? panel->Doc()->Body() : nullptr;
    for (THtNode* n = body; n; n = n->NextElement())
        if (n->IsElement() && (n->Tag() == u"p" || n->Tag() == u"li" || n->Tag() == u"pre"))
            return n;
    return nullptr;
}
} // namespace

// ------------------------------------------------------------ life

TKRVPreviewAnimation::TKRVPreviewAnimation(TKRVObject* object, TKRVAnimationItem* item)
    : object_(object), item_(item), kind_(item->Kind)
{
    clock_ = new TClock;
    // The lower limits give even a zero or negative duration a short run, and a negative delay
    // counts as none.
    duration_ = std::max(item->Duration, 0.01f);
    delay_ = std::max(item->Delay, 0.f);
    curve_ = PreviewEasingCurve(item->Interpolation);
    // The timeline itself stays linear and just supplies the time; curve_ is not set on it.
    clock_->Timeline.setStartValue(0.0);
    clock_->Timeline.setEndValue(1.0);
    clock_->Timeline.OnTime = [this](int msecs) { Frame(msecs); };
    QObject::connect(&clock_->Timeline, &QAbstractAnimation::finished, [this] {
        if (enabled_)
            Finish();
    });
    // This comes last because it may overwrite values set above: cursor kinds that click change
    // duration_, and SpotlightCursor can replace the delay, the duration and the curve.
    SaveAnimatedState();
}

TKRVPreviewAnimation::~TKRVPreviewAnimation()
{
    FreeMarks();
    Restore();
    // OnFinish may free this animation while the timeline is still emitting its finished signal.
    // The callbacks into this object are therefore unhooked before the stop, and the clock is
    // released instead of deleted here.
    clock_->Timeline.OnTime = nullptr;
    QObject::disconnect(&clock_->Timeline, nullptr, nullptr, nullptr);
    clock_->Timeline.stop();
    clock_->Release();
}

QVariantAnimation* TKRVPreviewAnimation::Animation() const
{
    return &clock_->Timeline;
}

TControl* TKRVPreviewAnimation::CursorFlash() const
{
    return flash_;
}

TControl* TKRVPreviewAnimation::CursorMarquee() const
{
    return marquee_;
}

void TKRVPreviewAnimation::Start()
{
    enabled_ = true;
    // The delay is part of the timeline: 0.5 s of delay and 1.5 s of duration run for 2000 ms. At
    // least 1 ms is left after rounding.
    clock_->Timeline.setDuration(std::max(1, int(std::lround((delay_ + duration_) * 1000))));
    clock_->Timeline.start();
}

void TKRVPreviewAnimation::Stop()
{
    if (!enabled_)
        return;
    // Cleared before the timeline stops, so that the finished handler cannot take a stop for a
    // natural end.
    enabled_ = false;
    clock_->Timeline.stop();
    FreeMarks();
}

void TKRVPreviewAnimation::Finish()
{
    enabled_ = false;
    FreeMarks();
    // Last: the handler may free this animation.
    if (OnFinish)
        OnFinish();
}

void TKRVPreviewAnimation::FreeMarks()
{
    // Setting the pointers to null lets Stop, Finish, Restore and the destructor call this one
    // after another.
    delete flash_;
    flash_ = nullptr;
    delete marquee_;
    marquee_ = nullptr;
}

void TKRVPreviewAnimation::Restore()
{
    // A second call, such as the destructor's after an explicit Restore, must not overwrite
    // changes made to the object since then.
    if (restored_)
        return;
    restored_ = true;
    FreeMarks();
    RestoreAnimatedState();
}

// ------------------------------------------------------------ saving

void TKRVPreviewAnimation::SaveAnimatedState()
{
    TKRVObject* o = object_;
    if (!o)
        return;
    // Set before the first change to the object; RestoreAnimatedState clears it after the last
    // value is back.
    o->SetAnimating(true);
    saveVisible_ = o->Visible();
    saveDisplay_ = o->Display();
    saveOpacity_ = o->Opacity();
    saveScale_ = o->Scale();
    savePosition_ = o->Position();
    saveRotation_ = o->RotationAngle();
    saveStroke_ = std::make_unique<TKRVOutlineBrush>(TBrushKind::None, 0);
    // The brush is copied by value, since the preview changes the object's own stroke in place.
    saveStroke_->Assign(o->Stroke());
    auto* shape = dynamic_cast<TKRVCustomShape*>(o);
    if (shape) {
        saveFill_ = std::make_unique<TKRVFillBrush>(TBrushKind::None, 0);
        saveFill_->Assign(shape->Fill());
    }
    auto* svg = dynamic_cast<TKRVSvgImage*>(o);
    if (svg && svg->SVGImage()) {
        svgSaved_ = true;
        saveSvg_ = svg->SVGImage()->Svg();
    }
    auto* line = dynamic_cast<TKRVLine*>(o);
    if (line) {
        saveStartCap_ = line->StartCap();
        saveEndCap_ = line->EndCap();
    }
    auto* spot = dynamic_cast<TKRVSpotlight*>(o);
    if (spot) {
        saveSpotlightCenter_ = spot->SpotlightCenter();
        saveSpotlightSize_ = spot->SpotlightSize();
    }
    auto* audio = dynamic_cast<TKRVAudio*>(o);
    if (audio) {
        saveAudioPosition_ = audio->CurrentPosition();
        saveAudioPlaying_ = audio->Playing();
    }
    auto* text = dynamic_cast<TKRVTextShape*>(o);
    // The text is kept just for the kinds that ask for it. htmlSaved_ then tells
    // RestoreAnimatedState whether there is something to put back.
    auto saveHtml = [&] {
        if (text && !htmlSaved_) {
            htmlSaved_ = true;
            saveHtml_ = text->HTML();
        }
    };

    // Half the unscaled size; multiplied by a scale it gives the distance from the top left corner
    // to the centre.
    const QPointF c(o->Width() / 2, o->Height() / 2);
    TControl* container = FindSlideContainer(o);
    const QSizeF cs = container ? QSizeF(container->Width(), container->Height()) : QSizeF();
    TControl* parent = o->ParentControl();
    // Stroke lengths are divided by this, so a thickness of 0 is replaced by 1.
    const float thickness = o->Stroke().Thickness() > 0 ? o->Stroke().Thickness() : 1.f;

    switch (kind_) {
    case K::Show:
        startValue_ = 0;
        stopValue_ = 1;
        // Opacity drops to 0 before the object is displayed, so it does not flash up at full
        // strength.
        o->SetOpacity(0);
        o->SetDisplay(true);
        break;
    case K::Hide:
        startValue_ = 1;
        stopValue_ = 0;
        break;
    case K::FadeIn:
        startValue_ = 0;
        stopValue_ = saveOpacity_;
        o->SetOpacity(0);
        break;
    case K::FadeOut:
        startValue_ = saveOpacity_;
        stopValue_ = 0;
        break;
    case K::Opacity:
        startValue_ = saveOpacity_;
        stopValue_ = item_->Value1;
        break;
    case K::Scale:
        startValue_ = float(saveScale_.x()) / 10;
        stopValue_ = float(saveScale_.x());
        // Scaling keeps the top left corner fixed, so the position must shift to hold the centre
        // still. At x 50 with width 200 and scale 1, the start is 50 + 100 - 10 = 140, and the
        // centre stays at 140 + 10 = 150.
        startPos_ = savePosition_ + c * stopValue_ - c * startValue_;
        stopPos_ = savePosition_;
        o->SetScale(QPointF(startValue_, startValue_));
        o->SetPosition(startPos_);
        break;
    case K::ScaleBy:
        startValue_ = float(saveScale_.x());
        stopValue_ = float(saveScale_.x()) * item_->Value1;
        startPos_ = savePosition_;
        // Same rule for the end: at x 50, width 200 and a factor of 2, the object ends at 50 + 100
        // - 200 = -50, with its centre still at 150.
        stopPos_ = savePosition_ + c * startValue_ - c * stopValue_;
        break;
    case K::Rotate:
        startValue_ = saveRotation_;
        stopValue_ = saveRotation_ + 360;
        break;
    case K::RotateBy:
        startValue_ = saveRotation_;
        stopValue_ = saveRotation_ + item_->Value1;
        break;
    case K::Stroke:
        // The length is the perimeter of the object's box in units of the stroke thickness: 100 x
        // 50 with thickness 2 gives 300 / 2 = 150.
        PrepareStrokeDraw(float(2 * o->Width() + 2 * o->Height()) / thickness);
        break;
    case K::TypeText:
        // The text has to be saved before it is emptied below, because the cutter works from the
        // saved copy.
        saveHtml();
        if (text) {
            cutter_ = std::make_unique<TTypeTextCutter>(saveHtml_);
            // Typing starts with one cluster already counted, or with 0 when the text is empty.
            startValue_ = std::min(1, cutter_->ClusterCount());
            stopValue_ = float(cutter_->ClusterCount());
            text->SetHTML(QString());
        }
        o->SetOpacity(0);
        break;
    case K::CountText:
        startValue_ = item_->Value1;
        stopValue_ = item_->Value2;
        saveHtml();
        if (text)
            if (THtNode* block = FirstTextBlock(text)) {
                // The block is remembered by its id, not by a pointer into the document.
                elementId_ = block->Id();
                hasElement_ = true;
            }
        break;
    case K::Play:
        startValue_ = 0;
        stopValue_ = item_->Duration;
        if (audio) {
            // Playback begins here, when the preview is constructed, not in Start.
            audio->SetCurrentPosition(0);
            audio->SetPlaying(true);
        }
        break;
    case K::MoveLeft:
    case K::MoveRight:
    case K::MoveTop:
    case K::MoveBottom: {
        // A point outside the slide, in slide coordinates. For a slide 800 wide, MoveLeft starts
        // from -800 and MoveRight from 1600.
        const QPointF from = kind_ == K::MoveLeft ? QPointF(-cs.width(), 0)
            : kind_ == K::MoveRight               ? QPointF(2 * cs.width(), 0)
            : kind_ == K::MoveTop                 ? QPointF(0, -cs.height())
                                                  : QPointF(0, 2 * cs.height());
        const QPointF p = PointBetween(container, parent, from);
        startPos_ = savePosition_;
        // The object slides along one axis; the other coordinate keeps its saved value.
        if (kind_ == K::MoveLeft || kind_ == K::MoveRight)
            startPos_.setX(p.x());
        else
            startPos_.setY(p.y());
        stopPos_ = savePosition_;
        o->SetPosition(startPos_);
        break;
    }
    case K::MoveBy:
        startPos_ = savePosition_;
        stopPos_ = savePosition_ + QPointF(item_->Value1, item_->Value2);
        break;
    case K::CursorClick:
        startPos_ = stopPos_ = savePosition_;
        // A click without a move has a fixed length, so the item's own duration is not used.
        duration_ = ClickTime;
        SetupCursorFlash(false, false);
        break;
    case K::CursorMove:
    case K::CursorMoveClick:
    case K::CursorClickMove:
    case K::CursorDrag:
    case K::CursorDragMarquee:
    case K::CursorMoveDouble:
    case K::CursorMoveRight: {
        // The pointer comes from the middle of the slide unless the previous slide has a cursor.
        // In that case it starts at the same place on this slide, which makes the movement
        // continue across the two.
        startPos_ = PointBetween(container, parent, QPointF(cs.width() / 2, cs.height() / 2));
        if (TKRVObject* previous = PreviousFrame(container))
            if (auto* pointer = previous->FindChildObjectByClass<TKRVCursor>())
                startPos_ = PointBetween(container, parent, PointBetween(pointer->ParentControl(), previous, pointer->Position()));
        stopPos_ = savePosition_;
        o->SetPosition(startPos_);
        // When the click follows the move, delayAfter_ marks off its share at the end of the
        // longer duration. Kinds that click first lengthen the duration alone.
        if (kind_ == K::CursorMoveClick || kind_ == K::CursorMoveRight) {
            delayAfter_ = ClickTime;
            duration_ += ClickTime;
        } else if (kind_ == K::CursorClickMove || kind_ == K::CursorDrag || kind_ == K::CursorDragMarquee) {
            duration_ += ClickTime;
        } else if (kind_ == K::CursorMoveDouble) {
            delayAfter_ = DoubleClickTime;
            duration_ += DoubleClickTime;
        }
        // startPos_ must be set by now, because SetupCursorFlash places the mark with it for the
        // kinds that click first.
        if (kind_ != K::CursorMove)
            SetupCursorFlash(kind_ == K::CursorMoveRight, kind_ == K::CursorDragMarquee);
        break;
    }
    case K::SpotlightZoomIn:
    case K::SpotlightZoomOut:
        if (spot) {
            const QPointF s = saveSpotlightSize_;
            const double border = 2.0 * o->BorderWidth();
            // The larger ratio makes the spotlight cover the object on both axes while keeping its
            // proportions. For an 800 x 600 object without border and a 200 x 100 spotlight, the
            // ratios are 4 and 6, so it grows to 1200 x 600. An axis of size 0 counts as 1.
            const double k = std::max(s.x() != 0 ? (o->Width() + border) / s.x() : 1.0,
                                      s.y() != 0 ? (o->Height() + border) / s.y() : 1.0);
            startSize_ = kind_ == K::SpotlightZoomIn ? s * k : s;
            stopSize_ = kind_ == K::SpotlightZoomIn ? s : s * k;
        }
        if (kind_ == K::SpotlightZoomIn)
            o->SetOpacity(0);
        break;
    case K::SpotlightMove:
        startPos_ = saveSpotlightCenter_;
        stopPos_ = saveSpotlightCenter_ + QPointF(item_->Value1, item_->Value2);
        break;
    case K::SpotlightChain:
    case K::SpotlightCursor: {
        // Start and stop are equal at first, so without a previous slide SpotlightChain has
        // nothing to move.
        startPos_ = stopPos_ = saveSpotlightCenter_;
        startSize_ = stopSize_ = saveSpotlightSize_;
        bool moved = false;
        if (TKRVObject* previous = PreviousFrame(container)) {
            startPos_ = PointBetween(container, o, QPointF(cs.width() / 2, cs.height() / 2));
            if (auto* other = previous->FindChildObjectByClass<TKRVSpotlight>()) {
                // The centre is taken to the previous slide's coordinates and then read as a point
                // of this slide, so the spotlight starts where the last one stood.
                const QPointF onPrevious = PointBetween(other, previous, other->SpotlightCenter());
                startPos_ = PointBetween(container, o, onPrevious);
                startSize_ = other->SpotlightSize();
                moved = true;
            }
        }
        if (kind_ == K::SpotlightCursor && container)
            for (TControl* child : container->Controls())
                if (auto* pointer = dynamic_cast<TKRVCursor*>(child))
                    if (TKRVAnimationItem* pi = pointer->GetAnimationItem()) {
                        // With no earlier spotlight to continue from, the start is the slide's
                        // centre, even on the first slide.
                        if (!moved)
                            startPos_ = PointBetween(container, o, QPointF(cs.width() / 2, cs.height() / 2));
                        // The spotlight takes over the cursor's timing and easing, so that both
                        // travel together.
                        delay_ = std::max(pi->TotalDelay, 0.f);
                        duration_ = std::max(pi->Duration, 0.01f);
                        curve_ = PreviewEasingCurve(pi->Interpolation);
                        // Leaves the loop over the children, not the switch: the first cursor with
                        // an animation item decides.
                        break;
                    }
        break;
    }
    case K::StrokeColor:
        // This variant measures the object's real path, where Stroke uses the perimeter of its
        // box.
        if (RoundEven(item_->Value1) == 4)
            PrepareStrokeDraw(float(o->CalculatePathLength()) / thickness);
        break;
    case K::TextColor:
        saveHtml();
        break;
    // These kinds need no preparation beyond the properties saved above.
    case K::FillColor:
    case K::MovePath:
    case K::SvgStroke:
    case K::SvgDraw:
        break;
    }
}

// Expects length in units of the stroke thickness, as both callers compute it, and leaves the
// outline undrawn for the first frame.
void TKRVPreviewAnimation::PrepareStrokeDraw(float length)
{
    startValue_ = 0;
    stopValue_ = length;
    if (auto* line = dynamic_cast<TKRVLine*>(object_)) {
        // The cap is removed before the path is rebuilt; RestoreAnimatedState brings it back from
        // saveEndCap_.
        line->SetEndCap(TKRVLine::TLineCap::lcNone);
        line->UpdatePath();
    }
    TKRVOutlineBrush& s = object_->Stroke();
    s.SetCustomDash({0, length, 0}, length);
    s.SetThickness(0);
    // A dash of 0 followed by a gap of four lengths shows nothing along the outline: for a length
    // of 150 the gap is 600.
    s.SetCustomDash({0, 4 * length}, 0);
    object_->Repaint();
}

void TKRVPreviewAnimation::SetupCursorFlash(bool pie, bool marquee)
{
    // Without a cursor object or a parent no mark is made, and flash_ and marquee_ stay null.
    auto* pointer = dynamic_cast<TKRVCursor*>(object_);
    TControl* parent = object_->ParentControl();
    if (!pointer || !parent)
        return;
    flash_ = new TPreviewMark(pie ? TPreviewMark::TShape::HalfDisc : TPreviewMark::TShape::Disc);
    flash_->SetVisible(false);
    // The mark goes in at the cursor's own index, which places it just before the cursor among the
    // parent's children.
    parent->InsertObject(object_->Index(), flash_);
    flash_->SetSize(MarkSize, MarkSize);
    const QPointF half(MarkSize / 2, MarkSize / 2);
    flash_->SetPosition(PointBetween(object_, parent, pointer->Hotspot()) - half);
    if (marquee) {
        marquee_ = new TPreviewMark(TPreviewMark::TShape::Band);
        marquee_->SetVisible(false);
        // The index is read again because inserting the first mark may have shifted the cursor.
        parent->InsertObject(object_->Index(), marquee_);
        marquee_->SetSize(1, 1);
        marquee_->SetPosition(PointBetween(object_, parent, pointer->Hotspot()));
    }
    // For cursor kinds these are the scale factors of the mark, not of the cursor.
    startValue_ = 1;
    stopValue_ = (kind_ == K::CursorDrag || kind_ == K::CursorDragMarquee) ? 3 : 4;
    // The click comes first: the mark sits where the pointer starts.
    if (kind_ == K::CursorClickMove || kind_ == K::CursorDrag || kind_ == K::CursorDragMarquee)
        flash_->SetPosition(startPos_ + pointer->Hotspot() - half);
    flashStartPos_ = flash_->Position();
    // Moves the corner back as the mark grows, so its centre stays put: from scale 1 to 4 it
    // shifts by three half sizes up and left.
    flashStopPos_ = flashStartPos_ + half * startValue_ - half * stopValue_;
}

// ------------------------------------------------------------ restoring

void TKRVPreviewAnimation::RestoreAnimatedState()
{
    TKRVObject* o = object_;
    if (!o)
        return;
    // The common properties are written back whatever the kind, so a new kind that changes one of
    // them needs no code here.
    o->SetVisible(saveVisible_);
    o->SetDisplay(saveDisplay_);
    o->SetOpacity(saveOpacity_);
    o->SetScale(saveScale_);
    o->SetPosition(savePosition_);
    o->SetRotationAngle(saveRotation_);
    if (saveStroke_)
        o->Stroke().Assign(*saveStroke_);
    saveStroke_.reset();
    if (auto* shape = dynamic_cast<TKRVCustomShape*>(o); shape && saveFill_)
        shape->ApplyFillFromBrush(*saveFill_);
    saveFill_.reset();
    // svgChanged_ keeps a picture that the preview left alone from being set again.
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(o); svg && svgSaved_ && svgChanged_ && svg->SVGImage()) {
        svg->SVGImage()->SetSvg(saveSvg_);
        svg->Repaint();
    }
    if (auto* text = dynamic_cast<TKRVTextShape*>(o); text && htmlSaved_)
        text->SetHTML(saveHtml_);
    if (auto* line = dynamic_cast<TKRVLine*>(o)) {
        // Both caps are set before UpdatePath, which rebuilds the line with them.
        line->SetStartCap(saveStartCap_);
        line->SetEndCap(saveEndCap_);
        line->UpdatePath();
    }
    if (auto* spot = dynamic_cast<TKRVSpotlight*>(o)) {
        spot->SetSpotlightCenter(saveSpotlightCenter_);
        spot->SetSpotlightSize(saveSpotlightSize_);
    }
    if (auto* audio = dynamic_cast<TKRVAudio*>(o)) {
        // The position is restored before the playing state, so that audio which was playing
        // resumes from its old place.
        audio->SetCurrentPosition(saveAudioPosition_);
        audio->SetPlaying(saveAudioPlaying_);
    }
    o->SetAnimating(false);
    o->Repaint();
}
