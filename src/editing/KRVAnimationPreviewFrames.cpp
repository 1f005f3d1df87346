// The frames of the animation preview: what each kind does to its object
// at a time of the preview.
#include "editing/KRVAnimationPreview.h"
#include "editing/PreviewMark.h"

#include "model/KRVCursor.h"
#include "model/KRVCustomShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTextShape.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtSerializer.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using K = TAnimationKind;

namespace {
// ProcessAnimation sends these kinds to ProcessCursor from its default branch. A new pointer kind
// has to be listed here and get a case there, otherwise its frames do nothing.
bool IsCursorKind(K k)
{
    return k == K::CursorClick || k == K::CursorMove || k == K::CursorMoveClick || k == K::CursorClickMove
        || k == K::CursorDrag || k == K::CursorDragMarquee || k == K::CursorMoveDouble || k == K::CursorMoveRight;
}

// A colour value of the item's Value4 (decimal, "$" or "0x" hexadecimal).
TAlphaColor ColorValue(const QString& text, TAlphaColor fallback)
{
    QString t = text.trimmed();
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    // Parsing in 64 bits lets both signed and unsigned 32-bit spellings through: "-1" and
    // "$FFFFFFFF" both give 0xFFFFFFFF. Empty, unreadable or out-of-range text gives the fallback.
    return ok && !t.isEmpty() && v >= INT32_MIN && v <= qlonglong(UINT32_MAX) ? TAlphaColor(uint32_t(v)) : fallback;
}
} // namespace

// Turns preview time into the item's own time and stops at the end of the duration. With a delay
// of 2 s and a duration of 3 s, 2500 ms gives elapsed 0.5 and reports 2500, while 6000 ms gives
// elapsed 3 and reports 5000.
void TKRVPreviewAnimation::Frame(int msecs)
{
    if (!enabled_ || !object_)
        return;
    const float t = float(msecs) / 1000.f;
    if (t < delay_)
        return;
    const float elapsed = std::min(t - delay_, duration_);
    if (OnProgress)
        OnProgress(clock_, int(std::lround((delay_ + elapsed) * 1000)));
    if (!enabled_)
        return; // a progress handler stopped the preview
    ProcessAnimation(elapsed);
}

void TKRVPreviewAnimation::ProcessAnimation(float elapsed)
{
    TKRVObject* o = object_;
    // The easing covers the duration without the hold: with a duration of 3 s and a hold of 1 s,
    // elapsed 1 is progress 0.5. The lower bound of 0.001 avoids a division by zero when the hold
    // fills the whole duration.
    const float active = std::max(duration_ - delayAfter_, 0.001f);
    // The small tolerance keeps a frame that lands on the end of the active part from being lost
    // to float rounding. Most kinds skip later frames, so the object stays as the last active
    // frame left it.
    const bool isActive = elapsed <= active + 1e-4f;
    // The progress is clamped, but the eased result is not: back and elastic curves go above 1 on
    // the way, and Lerp then runs past the stop value.
    const float t = float(curve_.valueForProgress(std::clamp(double(elapsed / active), 0.0, 1.0)));

    switch (kind_) {
    case K::Show:
        if (isActive && o->Opacity() == 0)
            o->SetOpacity(saveOpacity_);
        break;
    case K::Hide:
        if (isActive && o->Opacity() != 0)
            o->SetOpacity(0);
        break;
    case K::FadeIn:
    case K::FadeOut:
    case K::Opacity:
        if (isActive)
            o->SetOpacity(Lerp(startValue_, stopValue_, t));
        break;
    case K::Scale:
    case K::ScaleBy:
        if (!isActive)
            break;
        if (auto* spot = dynamic_cast<TKRVSpotlight*>(o)) {
            // Scales the saved size, not the current one, so the factors of successive frames
            // don't multiply. A saved width of 100 at factor 1.5 gives 150 however many frames
            // came before.
            spot->SetSpotlightSize(saveSpotlightSize_ * Lerp(startValue_, stopValue_, t));
        } else {
            const float s = Lerp(startValue_, stopValue_, t);
            o->SetScale(QPointF(s, s));
            // Scale and position use the same t, so they stay in step during the whole animation.
            o->SetPosition(Lerp(startPos_, stopPos_, t));
        }
        break;
    case K::Rotate:
    case K::RotateBy:
        if (isActive)
            o->SetRotationAngle(Lerp(startValue_, stopValue_, t));
        break;
    case K::Stroke:
        if (isActive) {
            if (o->Stroke().Thickness() != saveStroke_->Thickness())
                o->Stroke().SetThickness(saveStroke_->Thickness());
            DrawStrokeUpTo(t);
        }
        break;
    case K::TypeText:
        if (isActive && cutter_) {
            o->SetOpacity(saveOpacity_);
            // The value is a cut number for the cutter: from 0 to 40 at t 0.5, cut 20 is shown.
            // shownCut_ begins at -1, so even cut 0 is applied on its first frame.
            const int n = RoundEven(Lerp(startValue_, stopValue_, t));
            // The same cut as last frame changes nothing.
            if (n != shownCut_) {
                shownCut_ = n;
                if (auto* text = dynamic_cast<TKRVTextShape*>(o))
                    text->SetHTML(cutter_->Cut(n));
                o->Repaint();
            }
        }
        break;
    case K::CountText:
        if (isActive) {
            o->SetOpacity(saveOpacity_);
            auto* text = dynamic_cast<TKRVTextShape*>(o);
            // The paragraph is looked up by its id each frame instead of being kept as a pointer.
            // If it isn't found, the frame changes only the opacity.
            THtNode* block = text && hasElement_ ? text->HtPanel()->Doc()->NodeById(elementId_) : nullptr;
            if (block) {
                // Counts in whole numbers, with halves going to the even neighbour in the default
                // rounding mode: 2.5 shows as 2. QLocale then writes the number in the default
                // locale's style.
                const double v = std::nearbyint(double(Lerp(startValue_, stopValue_, t)));
                block->SetInnerHTML(HtmlEncode(QLocale().toString(qlonglong(v))));
                o->Repaint();
            }
        }
        break;
    case K::Play:
        break;
    case K::MoveLeft:
    case K::MoveRight:
    case K::MoveTop:
    case K::MoveBottom:
    case K::MoveBy:
        if (isActive)
            o->SetPosition(Lerp(startPos_, stopPos_, t));
        break;
    case K::SpotlightZoomIn:
    case K::SpotlightZoomOut:
        if (isActive)
            if (auto* spot = dynamic_cast<TKRVSpotlight*>(o)) {
                spot->SetSpotlightSize(Lerp(startSize_, stopSize_, t));
                if (kind_ == K::SpotlightZoomIn)
                    o->SetOpacity(saveOpacity_);
            }
        break;
    case K::SpotlightMove:
        if (isActive)
            if (auto* spot = dynamic_cast<TKRVSpotlight*>(o))
                spot->SetSpotlightCenter(Lerp(startPos_, stopPos_, t));
        break;
    case K::SpotlightChain:
    case K::SpotlightCursor:
        if (isActive)
            if (auto* spot = dynamic_cast<TKRVSpotlight*>(o)) {
                spot->SetSpotlightSize(Lerp(startSize_, stopSize_, t));
                spot->SetSpotlightCenter(Lerp(startPos_, stopPos_, t));
            }
        break;
    case K::StrokeColor:
        if (isActive)
            ProcessStrokeColor(t);
        break;
    case K::FillColor:
        // Fill and text colour don't test isActive. They are applied once under their own flags,
        // so they still take effect if the first frame already falls in the hold.
        ApplyFillColor();
        break;
    case K::TextColor:
        ApplyTextColor();
        break;
    case K::MovePath:
    case K::SvgStroke:
    case K::SvgDraw:
        break;
    default:
        // Pointer kinds also get the hold frames, because the kinds that move first play their
        // click after the active part.
        if (IsCursorKind(kind_))
            ProcessCursor(elapsed, t, isActive);
        break;
    }
}

void TKRVPreviewAnimation::DrawStrokeUpTo(float t)
{
    const float v = Lerp(startValue_, stopValue_, t);
    // One dash of length v grows from the start value to stopValue_. The gap is stopValue_ long,
    // so on a path no longer than that a second dash can't appear: with v 50 and stopValue_ 200,
    // it would begin at 250.
    object_->Stroke().SetCustomDash({v, stopValue_}, 0);
    if (auto* line = dynamic_cast<TKRVLine*>(object_))
        if (v >= 0.99f * stopValue_ && line->EndCap() == TKRVLine::TLineCap::lcNone
            && saveEndCap_ != TKRVLine::TLineCap::lcNone) {
            // The saved end cap returns once the line is 99% drawn, at 198 of 200 for example. The
            // test for lcNone makes this happen once instead of on every later frame.
            line->SetEndCap(saveEndCap_);
            line->UpdatePath();
        }
    object_->Repaint();
}

void TKRVPreviewAnimation::PlaceFlash(float scale, float t)
{
    if (!flash_)
        return;
    flash_->SetScale(QPointF(scale, scale));
    flash_->SetPosition(Lerp(flashStartPos_, flashStopPos_, t));
    flash_->SetVisible(true);
}

void TKRVPreviewAnimation::ProcessCursor(float elapsed, float t, bool active)
{
    TKRVObject* o = object_;
    switch (kind_) {
    case K::CursorClick:
        PlaceFlash(Lerp(startValue_, stopValue_, t), t);
        break;
    case K::CursorMove:
        o->SetPosition(Lerp(startPos_, stopPos_, t));
        break;
    case K::CursorMoveClick:
    case K::CursorMoveRight:
    case K::CursorMoveDouble: {
        // The move takes the active part and the click comes in the hold. Without a hold, the
        // click part is not reached.
        if (active) {
            o->SetPosition(Lerp(startPos_, stopPos_, t));
            break;
        }
        // The last active frame may have come before the exact end of the move, so the pointer is
        // set on its target before the mark is shown.
        if (o->Position() != stopPos_)
            o->SetPosition(stopPos_);
        if (kind_ == K::CursorMoveDouble) {
            // Both clicks share the last 0.25 s, each running from 0 to 1 in half of it. With a
            // duration of 2 s, elapsed 1.8 gives 0.2 and then 0.4 of the first click; elapsed 1.95
            // gives 0.8, then 0.3, then 0.6 of the second. A longer hold gives negative values,
            // which clamp to 0.
            float tc = (elapsed - (duration_ - DoubleClickTime)) / DoubleClickTime;
            if (tc > 0.5f)
                tc -= 0.5f; // the second click
            tc = std::clamp(2 * tc, 0.f, 1.f);
            PlaceFlash(Lerp(startValue_, stopValue_, tc), tc);
        } else {
            // The click fills the last 0.15 s and runs linearly, without the item's easing. In a
            // longer hold, the mark waits at its start value until then.
            const float tc = std::clamp((elapsed - (duration_ - ClickTime)) / ClickTime, 0.f, 1.f);
            PlaceFlash(Lerp(startValue_, stopValue_, tc), tc);
        }
        break;
    }
    case K::CursorClickMove:
    case K::CursorDrag:
    case K::CursorDragMarquee: {
        // The press comes first: for 0.15 s only the mark is animated and the object is not moved.
        if (elapsed <= ClickTime) {
            const float tc = std::clamp(elapsed / ClickTime, 0.f, 1.f);
            PlaceFlash(Lerp(startValue_, stopValue_, tc), tc);
            break;
        }
        // After a click the mark disappears, while in the drag kinds it stays visible and follows
        // the pointer below.
        if (kind_ == K::CursorClickMove && flash_)
            flash_->SetVisible(false);
        o->SetPosition(Lerp(startPos_, stopPos_, t));
        auto* pointer = dynamic_cast<TKRVCursor*>(o);
        if (flash_ && flash_->Visible() && pointer) {
            // Must come after SetPosition, since the conversion goes through the pointer's current
            // place.
            const QPointF hot = PointBetween(o, flash_->ParentControl(), pointer->Hotspot());
            // Centres the mark on the hot spot: half of 25 is 12.5, or 10 at scale 0.8. Reading x
            // alone is enough because PlaceFlash scales both axes alike.
            flash_->SetPosition(hot - QPointF(MarkSize / 2, MarkSize / 2) * flash_->Scale().x());
        }
        if (marquee_ && pointer) {
            // Dragging left or up would give a negative size, so the rectangle is normalized: from
            // (100,100) to (40,130) it becomes x 40, y 100, width 60, height 30.
            const QRectF band = QRectF(startPos_ + pointer->Hotspot(), o->Position() + pointer->Hotspot()).normalized();
            marquee_->SetBounds(float(band.x()), float(band.y()), float(band.width()), float(band.height()));
            marquee_->SetVisible(true);
        }
        break;
    }
    default: break;
    }
}

void TKRVPreviewAnimation::ProcessStrokeColor(float t)
{
    TKRVObject* o = object_;
    const int mode = RoundEven(item_->Value1);
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(o)) {
        // The restyled picture is the same every frame: made once.
        if (!strokeColorApplied_) {
            strokeColorApplied_ = true;
            svgChanged_ = true;
            svg->ChangeSvgAnimation(*item_);
        }
        return;
    }
    TKRVOutlineBrush& s = o->Stroke();
    // Mode 4 redraws the growing dash every frame and leaves the brush kind alone. The other modes
    // set kind and dash once: 0 none, 1 solid, 2 dashed, 3 dotted.
    if (mode == 4) {
        DrawStrokeUpTo(t);
    } else if (!strokeColorApplied_) {
        strokeColorApplied_ = true;
        if (mode == 0) {
            s.SetKind(TBrushKind::None);
        } else {
            s.SetKind(TBrushKind::Solid);
            s.SetDash(mode == 2 ? TStrokeDash::Dash : mode == 3 ? TStrokeDash::Dot : TStrokeDash::Solid);
        }
    }
    if (item_->Value1 > 0) {
        s.SetThickness(item_->Value2);
        s.SetColor(TAlphaColor(uint32_t(item_->Value3)));
    }
    o->Repaint();
}

void TKRVPreviewAnimation::ApplyFillColor()
{
    if (fillColorApplied_)
        return;
    // Set before the type checks, so an object that can't take the fill is not tried again on each
    // frame.
    fillColorApplied_ = true;
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(object_)) {
        svgChanged_ = true;
        svg->ChangeSvgAnimation(*item_);
        return;
    }
    auto* shape = dynamic_cast<TKRVCustomShape*>(object_);
    if (!shape || !shape->Fill().IsStored)
        return;
    const TAlphaColor color = TAlphaColor(uint32_t(item_->Value3));
    switch (RoundEven(item_->Value1)) {
    case 0: shape->SetFillType(TFillType::None); break;
    case 1:
        shape->SetFillType(TFillType::Color);
        shape->SetFillColor(color);
        break;
    case 2:
    case 3:
        shape->SetFillType(RoundEven(item_->Value1) == 2 ? TFillType::GradientLinear : TFillType::GradientRadial);
        shape->SetFillColor(color);
        shape->SetFillColor2(ColorValue(item_->Value4, 0xFF000000));
        shape->SetFillGradientDirection(RoundEven(item_->Value2));
        break;
    default: break;
    }
    shape->Repaint();
}

void TKRVPreviewAnimation::ApplyTextColor()
{
    if (textColorApplied_)
        return;
    textColorApplied_ = true;
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(object_)) {
        svgChanged_ = true;
        svg->ChangeSvgAnimation(*item_);
    } else if (auto* text = dynamic_cast<TKRVTextShape*>(object_)) {
        TKRVTextFormat format;
        InitTextFormat(format);
        // Going through uint32_t keeps the colour between 0 and 4294967295 in the 64-bit field, so
        // a set top bit doesn't make it negative.
        format.Color = int64_t(uint32_t(item_->Value3));
        text->SetTextFormat(format);
    }
}
