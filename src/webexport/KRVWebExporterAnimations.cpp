// Animation data of the player page: the slide timeline, the steps of entry
// and exit animations, cursor and spotlight steps, hover handlers, slide
// attributes, shadows, link actions and the play button of web frames.
#include "webexport/KRVWebExporter.h"
#include "webexport/WebNumberText.h"

#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVCanvasConfig.h"
#include "model/KRVCursor.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVSpotlight.h"
#include "model/KRVWebFrame.h"
#include "model/ValueHelpers.h"
#include "platform/PathData.h"
#include "webexport/WebPlayerNames.h"

#include <cmath>

namespace WN = WebPlayerNames;
using K = TAnimationKind;

using namespace WebNumberText;

namespace {

// Turns the animations of objects, cursors, spotlights and slides into the attributes and handlers
// of the player page. CalcFrameAnimationDelays has to run for a slide before its objects are
// written, because the attribute methods read the TotalDelay it stores. A step is a
// comma-separated list of slide index, token, two values, duration, start time, easing and a
// closing false; further steps follow after a semicolon. Slide indices are positions in the
// document plus the caller's offset. Shadows, the play button and link actions are built
// independently of that timeline.
QString Player() { return QLatin1String(WN::PlayerObject); }

// The test relies on the order of the enumeration: a new cursor kind has to stand between these
// two.
bool IsCursorKind(K k) { return k >= K::CursorClick && k <= K::CursorMoveRight; }
// Depends on the enumeration order in the same way as the cursor test.
bool IsSpotlightKind(K k) { return k >= K::SpotlightZoomIn && k <= K::SpotlightCursor; }
// Kinds whose movement starts 0.3 seconds after TotalDelay. For CursorClickMove this is the length
// of the flash shown before the cursor leaves.
bool CursorDelayed(K k) { return k == K::CursorClickMove || k == K::CursorDrag || k == K::CursorDragMarquee; }

// These words go into the attributes as they are, so they have to match what the player script
// understands. Cursor and spotlight kinds have no entry, since ObjectAnimationAttributes sends
// them elsewhere before it asks for a token.
const char* Token(K k)
{
    switch (k) {
    case K::Show: return "show";
    case K::Hide: return "hide";
    case K::FadeIn: return "fadein";
    case K::FadeOut: return "fadeout";
    case K::Scale: return "scale";
    case K::ScaleBy: return "scaleby";
    case K::Rotate: return "rotate";
    case K::RotateBy: return "rotateby";
    case K::Stroke: return "stroke";
    case K::TypeText: return "typetext";
    case K::CountText: return "counttext";
    case K::Play: return "play";
    case K::MoveLeft: return "moveleft";
    case K::MoveRight: return "moveright";
    case K::MoveTop: return "movetop";
    case K::MoveBottom: return "movebottom";
    case K::MoveBy: return "moveby";
    case K::StrokeColor: return "strokecolor";
    case K::FillColor: return "fillcolor";
    case K::TextColor: return "textcolor";
    case K::Opacity: return "opacity";
    case K::MovePath: return "movepath";
    case K::SvgStroke: return "svgstroke";
    case K::SvgDraw: return "svgdraw";
    default: return "";
    }
}

// A link value inside a quoted script string inside an attribute: escaped as
// a script string first, then for XML, since the browser decodes the XML
// escapes before the script runs.
QString JsString(const QString& text) { return XMLEscape(TKRVExporter::JavaScriptString(text)); }

} // namespace

// The time an item occupies on the slide's timeline, without delay and pause. The extra 0.3 and
// 0.45 seconds are the lengths of the click flashes in CursorAnimationAttributes; the two places
// have to be changed together.
float TKRVWebExporter::AnimationPlayTime(const TKRVAnimationItem& item)
{
    switch (item.Kind) {
    case K::Show:
    case K::Hide:
    // Takes no time of its own here, because SpotlightAnimations can give it the timing of the
    // slide's cursor.
    case K::SpotlightCursor: return 0;
    case K::CursorClick:
    case K::CursorMoveClick:
    case K::CursorClickMove:
    case K::CursorDrag:
    case K::CursorDragMarquee: return item.Duration + 0.3f;
    case K::CursorMoveDouble:
    case K::CursorMoveRight: return item.Duration + 0.45f;
    default: return item.Duration;
    }
}

// Turns the relative delays of a slide's items into start times counted from the slide's start,
// and stores them in TotalDelay. Delay 1, duration 2 and pause 0.5 start at 1 and end at 3.5. A
// fade starting with it, delay 0.5 and duration 4, starts at 1.5 and moves the end to 5.5. A
// following fade with delay 1 then starts at 6.5.
void TKRVWebExporter::CalcFrameAnimationDelays(TKRVObject* frame)
{
    TAnimatedObjectList list;
    frame->GetAnimatedChildObjects(list);
    // The first value is the start that items running along with their predecessor count from, the
    // second the latest end so far.
    float s0 = 0;
    float e = 0;
    for (const auto& entry : list) {
        TKRVAnimationItem* a = entry.second->GetAnimationItem();
        if (!a)
            continue;
        const float play = AnimationPlayTime(*a);
        // The item with index 0 starts the timeline, whatever its StartWithPrev says.
        if (a->Index == 0) {
            s0 = a->Delay;
            e = a->Delay + play + a->Pause;
            a->TotalDelay = a->Delay;
        } else if (a->StartWithPrev) {
            a->TotalDelay = s0 + a->Delay;
            // The maximum keeps a short companion from pulling the end forward while a longer item
            // still runs.
            e = std::max(e, s0 + a->Delay + play + a->Pause);
        } else {
            a->TotalDelay = e + a->Delay;
            // Has to come before the next line, since both use the previous end.
            s0 = e + a->Delay + a->Pause;
            e = e + a->Delay + play + a->Pause;
        }
    }
}

// Climbs from the parent to the nearest slide, so a slide passed in is not its own answer. The
// result is -1 when the parents run out or one that is not a TKRVObject comes first; callers then
// write no slide steps.
int TKRVWebExporter::OwningFrameIndex(const TKRVObject* obj) const
{
    for (TFmxObject* p = obj->Parent(); p; p = p->Parent()) {
        auto* o = dynamic_cast<TKRVObject*>(p);
        if (!o)
            return -1;
        if (o->IsFrame())
            return canvas_->FrameIndexOf(o);
    }
    return -1;
}

// Ignores case; of several slides with the same name the first is found.
int TKRVWebExporter::FindFrameIndexByName(const QString& name) const
{
    const auto& frames = canvas_->Frames();
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Types without an entry give an empty text, which leaves the easing field of the step empty.
QString TKRVWebExporter::EasingName(TInterpolationType type)
{
    switch (type) {
    case TInterpolationType::Quadratic: return QStringLiteral("Power1.easeOut");
    case TInterpolationType::Cubic: return QStringLiteral("Power2.easeOut");
    case TInterpolationType::Elastic: return QStringLiteral("Elastic.easeOut");
    case TInterpolationType::Back: return QStringLiteral("Back.easeOut");
    case TInterpolationType::Bounce: return QStringLiteral("Bounce.easeOut");
    default: return QString();
    }
}

// An extra step that holds the timeline open during the pause. It starts at 0 and not at the end
// of the animation, so its duration includes the time before: an animation ending at 3 with a
// pause of 1.5 gives a wait of 4.5. The text begins with the semicolon that joins it to the step
// before.
QString TKRVWebExporter::WaitStep(const TKRVAnimationItem& item, int frameIndex, float time)
{
    if (IsZero(item.Pause))
        return QString();
    return QStringLiteral(";%1,wait,0,0,%2,0,,false").arg(frameIndex).arg(F2(time + item.Pause));
}

// Collects the entry, exit and hover attributes of one object. Spotlight kinds are left to
// SpotlightAnimations, and cursor kinds give something only on a real cursor. Entry and exit steps
// need a slide to belong to; the hover handlers do not.
QString TKRVWebExporter::ObjectAnimationAttributes(TKRVObject* obj, int offset, float scale)
{
    QString out;
    const int i = OwningFrameIndex(obj);
    for (TAnimationScope scope : {TAnimationScope::FrameIn, TAnimationScope::FrameOut}) {
        TKRVAnimationItem* a = obj->GetAnimationItem(scope);
        if (!a || IsSpotlightKind(a->Kind))
            continue;
        if (IsCursorKind(a->Kind)) {
            if (auto* cursor = dynamic_cast<TKRVCursor*>(obj))
                out += CursorAnimationAttributes(cursor, *a, TCursorMode::Move, offset);
            continue;
        }
        if (i < 0)
            continue;
        const bool in = scope == TAnimationScope::FrameIn;
        out += QStringLiteral(" data-%1=\"%2,%3,%4,%5,%6,%7,%8,false%9\"")
                   .arg(in ? QStringLiteral("framein") : QStringLiteral("frameout"))
                   .arg(i + offset)
                   .arg(QLatin1String(Token(a->Kind)), F2(a->Value1), F2(a->Value2), F2(a->Duration), F2(a->TotalDelay),
                        EasingName(a->Interpolation), WaitStep(*a, i + offset, a->Duration + a->TotalDelay));
        // ReadPlayerScripts reads these flags to add the extra scripts, so the markup has to be
        // complete before it runs.
        if ((in && (a->Kind == K::Stroke || a->Kind == K::SvgStroke)) || (!in && a->Kind == K::Stroke))
            hasStrokeAnimation_ = true;
        if (in && a->Kind == K::TypeText)
            hasTextAnimation_ = true;
    }
    if (TKRVAnimationItem* hover = obj->GetAnimationItem(TAnimationScope::Hover)) {
        if (hover->Kind == K::Scale) {
            // Grows by five percent from the object's own scale and returns to it: a scale of 2
            // goes to 2.1 and back.
            out += QStringLiteral(" onmouseenter=\"%1.animateTo(this,%2,{scale:%3})\" "
                                  "onmouseleave=\"%1.animateTo(this,0.2,{scale:%4})\"")
                       .arg(Player(), F2(hover->Duration), F6(scale * 1.05), F6(scale));
        } else if (hover->Kind == K::FadeIn && obj->Opacity() < 1) {
            // An object that is already opaque has nothing to fade in, hence the opacity test.
            // Leaving brings back its own opacity.
            out += QStringLiteral(" onmouseenter=\"%1.animateTo(this,%2,{opacity:1})\" "
                                  "onmouseleave=\"%1.animateTo(this,0.2,{opacity:%3})\"")
                       .arg(Player(), F2(hover->Duration), F2(obj->Opacity()));
        }
    }
    return out;
}

// Makes the attribute for one of three elements that act together: Move for the cursor itself,
// Flash and Marquee for the drawings from CursorClickMarks. They derive from the same start point,
// duration and delay, which keeps them in step.
QString TKRVWebExporter::CursorAnimationAttributes(TKRVCursor* cursor, const TKRVAnimationItem& a, TCursorMode mode,
                                                   int offset)
{
    const int i = OwningFrameIndex(cursor);
    if (i < 0)
        return QString();
    const QString word = a.Scope == TAnimationScope::FrameOut ? QStringLiteral("frameout") : QStringLiteral("framein");
    const auto& frames = canvas_->Frames();
    TKRVObject* frame = frames[size_t(i)];
    auto* parent = dynamic_cast<TControl*>(cursor->Parent());
    auto toParent = [&](const QPointF& abs) { return parent ? parent->AbsoluteToLocal(abs) : abs; };
    // Without an earlier cursor the movement starts at the slide's centre. Subtracting the hotspot
    // puts the tip of the cursor there and not its corner.
    QPointF p = toParent(frame->LocalToAbsolute(frame->LocalRect().center())) - cursor->Hotspot();
    // The nearest earlier slide with a cursor supplies the start. Its place relative to that slide
    // is transferred to this one, so the cursor seems to go on from where it was.
    for (int j = i - 1; j >= 0; --j) {
        TKRVObject* earlier = frames[size_t(j)];
        if (auto* prev = earlier->FindChildObjectByClass<TKRVCursor>()) {
            const QPointF rel = earlier->AbsoluteToLocal(prev->LocalToAbsolute(QPointF(0, 0)));
            // Lines up the two hotspots when the cursors differ: a previous cursor at 100 with
            // hotspot 4 and a new one with hotspot 10 give a start of 94, so both tips are at 104.
            p = toParent(frame->LocalToAbsolute(rel)) - cursor->Hotspot() + prev->Hotspot();
            break;
        }
    }
    const float d = a.Duration;
    const float t = a.TotalDelay + (CursorDelayed(a.Kind) ? 0.3f : 0);
    const int fi = i + offset;
    switch (mode) {
    case TCursorMode::Move:
        // A click on the spot has no movement; its pause is carried by the flash step instead.
        if (a.Kind == K::CursorClick)
            return QString();
        return QStringLiteral(" data-%1=\"%2,movefrom,%3,%4,%5,%6,%7,false%8\"")
            .arg(word)
            .arg(fi)
            .arg(F2(p.x()), F2(p.y()), F2(d), F2(t), EasingName(a.Interpolation), WaitStep(a, fi, d + t));
    case TCursorMode::Flash: {
        auto flash = [&](const char* scaleText, const char* token, const QString& dur, float at, const QString& tail) {
            return QStringLiteral(" data-scale=\"%1\" data-%2=\"%3,%4,%5,%6,%7,,false%8\"")
                .arg(QLatin1String(scaleText), word)
                .arg(fi)
                .arg(QLatin1String(token), QLatin1String(token == QLatin1String("drag") ? "1,0" : "0,0"), dur, F2(at), tail);
        };
        // The flash comes on arrival, except for CursorClick and CursorClickMove, where it comes
        // at TotalDelay. CursorMoveClick with a delay of 1 and a duration of 2 flashes at 3. The
        // other kinds leave the pause to the Move step, so that it is not written twice.
        switch (a.Kind) {
        case K::CursorClick: return flash("1", "flash", QStringLiteral("0.3"), a.TotalDelay, WaitStep(a, fi, a.TotalDelay + 0.3f));
        case K::CursorMoveClick: return flash("1", "flash", QStringLiteral("0.3"), t + d, QString());
        case K::CursorClickMove: return flash("1", "flash", QStringLiteral("0.3"), a.TotalDelay, QString());
        case K::CursorDrag:
        case K::CursorDragMarquee: return flash("0.25", "drag", QStringLiteral("0.3"), t + d, QString());
        case K::CursorMoveDouble: return flash("1", "dblflash", QStringLiteral("0.45"), t + d, QString());
        case K::CursorMoveRight: return flash("1", "flash", QStringLiteral("0.45"), t + d, QString());
        default: return QString();
        }
    }
    case TCursorMode::Marquee:
        // The values are the way from the cursor's own position back to the start of the movement
        // and can be negative. Duration and delay equal those of the Move step, so the rectangle
        // changes along with the cursor.
        return QStringLiteral(" data-scale=\"1\" data-%1=\"%2,size,%3,%4,%5,%6,,false\"")
            .arg(word)
            .arg(fi)
            .arg(F2(p.x() - cursor->Position().x()), F2(p.y() - cursor->Position().y()), F2(d), F2(t));
    }
    return QString();
}

// Draws the red rings of a click and, for a marquee drag, the selection rectangle. A plain
// movement has no click and gets neither. The drawings start hidden and carry the steps that
// belong to them.
QString TKRVWebExporter::CursorClickMarks(TKRVCursor* cursor, int offset)
{
    TKRVAnimationItem* a = cursor->GetAnimationItem();
    if (!a || !IsCursorKind(a->Kind) || a->Kind == K::CursorMove)
        return QString();
    const double w = cursor->Width();
    const double h = cursor->Height();
    // At least 1, since an empty bitmap would otherwise cause a division by zero. The hotspot is
    // measured in bitmap pixels and converted to the cursor's size: 8 of 32 pixels on a cursor 64
    // wide is 16.
    const double bw = std::max(1, cursor->Bitmap().Width());
    const double bh = std::max(1, cursor->Bitmap().Height());
    const QPointF hs = cursor->Hotspot();
    // The open marker is the horizontal centre of the three circles, filled in below. The text
    // also closes the drawing that either branch opens.
    const QString rings = QStringLiteral(
        "<g style=\"fill:none;stroke:#ff0000;stroke-width:8px\"><circle cx=\"%1\" cy=\"50\" r=\"45\" style=\"stroke-opacity:0.5\">"
        "</circle><circle cx=\"%1\" cy=\"50\" r=\"25\" style=\"stroke-opacity:0.7\"></circle><circle cx=\"%1\" cy=\"50\" r=\"4\" "
        "style=\"stroke-opacity:0.9\"></circle></g></svg>");
    const QString flash = CursorAnimationAttributes(cursor, *a, TCursorMode::Flash, offset);
    QString out;
    if (a->Kind == K::CursorDragMarquee)
        out += QStringLiteral("<svg class=\"ztoitem ztocursormarquee\"%1 style=\"position:absolute;overflow:hidden;display:none;"
                              "left:%2px;top:%3px;width:0;height:0\"><rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" "
                              "style=\"fill:#ff0000;fill-opacity:0.3;stroke:#ff0000;stroke-width:1px\"></rect></svg>")
                   .arg(CursorAnimationAttributes(cursor, *a, TCursorMode::Marquee, offset), F2(hs.x() / bw * w),
                        F2(hs.y() / bh * h));
    // A right click shows only the right half of the rings: their centre lies on the left edge of
    // a box half as wide, and the overflow is cut off. Other clicks show whole rings, moved left
    // by half their width to sit on the hotspot.
    if (a->Kind == K::CursorMoveRight)
        out += QStringLiteral("<svg class=\"ztoitem ztocursorflash\"%1 viewBox=\"0 0 50 100\" style=\"position:absolute;"
                              "overflow:hidden;display:none;left:%2px;top:%3px;width:%4px;height:%5px\">")
                   .arg(flash, F2(hs.x() / bw * w), F2(hs.y() / bw * w - w / 2), F2(w / 2), F2(w))
            + rings.arg(0);
    else
        out += QStringLiteral("<svg class=\"ztoitem ztocursorflash\"%1 viewBox=\"0 0 100 100\" style=\"position:absolute;"
                              "display:none;left:%2px;top:%3px;width:%4px;height:%5px\">")
                   .arg(flash, F2(hs.x() / bw * w - w / 2), F2(hs.y() / bw * w - w / 2), F2(w), F2(w))
            + rings.arg(50);
    return out;
}

// Writes the steps that scale or move a spotlight, for entry and exit. The chained kinds derive
// their start from a spotlight on an earlier slide or from this slide's cursor, so the result
// depends on the order of the slides.
QString TKRVWebExporter::SpotlightAnimations(TKRVSpotlight* spot, int offset)
{
    const int i = OwningFrameIndex(spot);
    if (i < 0)
        return QString();
    const int fi = i + offset;
    const double w = spot->Width();
    const double h = spot->Height();
    const double b = spot->BorderWidth();
    const QPointF size = spot->SpotlightSize();
    // A hole no larger than its border leaves its ratio out.
    double z = 0;
    if (size.x() - b > 0)
        z = std::max(z, w / (size.x() - b));
    if (size.y() - b > 0)
        z = std::max(z, h / (size.y() - b));
    // The scale at which the hole outgrows the whole object, with a fifth to spare. For 800 by
    // 600, a hole of 200 by 200 and a border of 10, the larger ratio is 800 / 190 = 4.21, giving
    // about 5.05. Without a usable ratio the scale stays at 1.
    z = z > 0 ? z * 1.2 : 1;
    QString out;
    for (TAnimationScope scope : {TAnimationScope::FrameIn, TAnimationScope::FrameOut}) {
        TKRVAnimationItem* a = spot->GetAnimationItem(scope);
        if (!a || !IsSpotlightKind(a->Kind))
            continue;
        QString name = scope == TAnimationScope::FrameIn ? QStringLiteral("data-framein") : QStringLiteral("data-frameout");
        const QString tail = WaitStep(*a, fi, a->Duration + a->TotalDelay);
        auto step = [&](const char* token, const QString& v1, const QString& v2) {
            return QStringLiteral(" %1=\"%2,%3,%4,%5,%6,%7,%8,false%9\"")
                .arg(name)
                .arg(fi)
                .arg(QLatin1String(token), v1, v2, F2(a->Duration), F2(a->TotalDelay), EasingName(a->Interpolation), tail);
        };
        switch (a->Kind) {
        // Zooming in starts with the enlarged hole and closes to normal size; zooming out runs the
        // other way.
        case K::SpotlightZoomIn: out += step("scale", F6(z), QStringLiteral("1")); break;
        case K::SpotlightZoomOut: out += step("scale", QStringLiteral("1"), F6(z)); break;
        case K::SpotlightMove: out += step("moveby", F2(a->Value1), F2(a->Value2)); break;
        case K::SpotlightChain:
        case K::SpotlightCursor: {
            TKRVObject* frame = canvas_->Frames()[size_t(i)];
            TKRVCursor* cursor = a->Kind == K::SpotlightCursor ? frame->FindChildObjectByClass<TKRVCursor>() : nullptr;
            TKRVSpotlight* earlier = nullptr;
            TKRVObject* earlierFrame = nullptr;
            // The loop ends as soon as a spotlight is found, so the slide variable still holds the
            // slide it belongs to, which the conversion below needs.
            for (int j = i - 1; j >= 0 && !earlier; --j) {
                earlierFrame = canvas_->Frames()[size_t(j)];
                earlier = earlierFrame->FindChildObjectByClass<TKRVSpotlight>();
            }
            // With neither a cursor nor an earlier spotlight there is no start point, and no
            // attribute is written. The break leaves the switch; the loop goes on with the other
            // scope.
            if (!cursor && !earlier)
                break;
            const QPointF corner = spot->Current().GetBounds().topLeft();
            // The start that puts the centre of the hole on the centre of the slide. It remains in
            // use when there is a cursor but no earlier spotlight.
            QPointF q = spot->AbsoluteToLocal(frame->LocalToAbsolute(frame->LocalRect().center()))
                - spot->SpotlightCenter() + corner;
            double k = 1;
            float dur = a->Duration;
            float delay = a->TotalDelay;
            TInterpolationType ease = a->Interpolation;
            if (cursor) {
                // The spotlight takes over duration, start and easing of the cursor, including the
                // 0.3 seconds of a delayed movement, so that both move together. If the cursor
                // moves on exit, the attribute becomes the exit one as well.
                if (TKRVAnimationItem* c = cursor->GetAnimationItem()) {
                    dur = c->Duration;
                    delay = c->TotalDelay + (CursorDelayed(c->Kind) ? 0.3f : 0);
                    ease = c->Interpolation;
                    if (c->Scope == TAnimationScope::FrameOut)
                        name = QStringLiteral("data-frameout");
                }
            }
            if (earlier) {
                // Transfers the earlier spotlight's place on its own slide to this slide, so that
                // the light seems to travel on. This replaces the start at the centre.
                const QPointF rel = earlierFrame->AbsoluteToLocal(earlier->LocalToAbsolute(QPointF(0, 0)));
                auto* parent = dynamic_cast<TControl*>(spot->Parent());
                QPointF carried = frame->LocalToAbsolute(rel);
                if (parent)
                    carried = parent->AbsoluteToLocal(carried);
                const QPointF own = frame->AbsoluteToLocal(spot->LocalToAbsolute(QPointF(0, 0)));
                q = carried + earlier->Current().GetBounds().topLeft() - own;
                const QPointF es = earlier->SpotlightSize();
                // Starts at about the size of the earlier hole; the smaller ratio applies to both
                // directions. An earlier hole of 100 by 80 before one of 200 by 200 gives 0.4. The
                // test avoids dividing by an empty size.
                if (size.x() > 0 && size.y() > 0)
                    k = std::min(es.x() / size.x(), es.y() / size.y());
            }
            // The closing quote is left out here, because a scale step and a wait step may still
            // join the same attribute.
            out += QStringLiteral(" %1=\"%2,movefrom,%3,%4,%5,%6,%7,false")
                       .arg(name)
                       .arg(fi)
                       .arg(F2(q.x()), F2(q.y()), F2(dur), F2(delay), EasingName(ease));
            if (!IsOne(k))
                out += QStringLiteral(";%1,scale,%2,1,%3,%4,%5,false")
                           .arg(fi)
                           .arg(F6(k), F2(dur), F2(delay), EasingName(ease));
            // A spotlight that follows the cursor adds no wait of its own.
            if (a->Kind == K::SpotlightChain)
                out += WaitStep(*a, fi, dur + delay);
            out += QLatin1Char('"');
            break;
        }
        default: break;
        }
    }
    return out;
}

// Describes a slide's place, size and timing to the player. The position plus offset has to be the
// same number that the steps of the slide's objects carry, or they would run on another slide.
QString TKRVWebExporter::FrameAttributes(TKRVObject* frame, int position, int offset)
{
    const double w = frame->Width();
    const double h = frame->Height();
    const double s = frame->TotalScale();
    const QPointF c = frame->TotalCenterpoint();
    // The top left corner measured from the centre of the scene; the attributes add half the size
    // again to give the centre. A slide 200 wide at scale 2, centred at 800 in a scene centred at
    // 500, has its corner at 100 and its centre at 300.
    const double px = c.x() - w / 2 * s - sceneBounds_.center().x();
    const double py = c.y() - h / 2 * s - sceneBounds_.center().y();
    const TKRVCanvasConfig& config = canvas_->Config();
    QString out = QStringLiteral(" data-frameindex=\"%1\" data-framew=\"%2\" data-frameh=\"%3\" data-framecx=\"%4\" "
                                 "data-framecy=\"%5\" data-framer=\"%6\"")
                      .arg(position + offset)
                      .arg(F2(w * s), F2(h * s), F2(px + w / 2 * s), F2(py + h / 2 * s), F2(frame->TotalRotationAngle()));
    // A negative product is raised to 0, here and for the show time below.
    out += QStringLiteral(" data-frametrans=\"%1\"")
               .arg(F2(std::max(0.0f, config.DefaultGotoTime * frame->FrameAnimationMultiplier())));
    if (frame->FrameTransition() == TKRVObject::TTransitionType::ttZoomOut)
        out += QStringLiteral(" data-framezoomout=\"1\"");
    else if (frame->FrameTransition() == TKRVObject::TTransitionType::ttStrongZoomOut)
        out += QStringLiteral(" data-framezoomout=\"2\"");
    out += QStringLiteral(" data-frameshow=\"%1\"")
               .arg(F2(std::max(0.0f, config.DefaultStayTime * frame->FrameShowMultiplier())));
    switch (frame->FramePosition()) {
    case TKRVObject::TKRVFramePosition::Fit: out += QStringLiteral(" data-frameposition=\"fit\""); break;
    case TKRVObject::TKRVFramePosition::FitMargin: out += QStringLiteral(" data-frameposition=\"margin\""); break;
    case TKRVObject::TKRVFramePosition::FillWindow: out += QStringLiteral(" data-frameposition=\"fill\""); break;
    }
    return out;
}

// The direction is in degrees. As y grows downwards in CSS and SVG, 90 degrees and a distance of
// 10 give a shadow 10 below the object. Both shadow forms below use this.
QPointF TKRVWebExporter::ShadowOffset(const TKRVObject& obj)
{
    const TKRVShadowEffect* e = obj.ShadowEffect();
    if (!e)
        return {};
    const double a = e->Direction() * M_PI / 180.0;
    return QPointF(std::cos(a) * e->Distance(), std::sin(a) * e->Distance());
}

// The blur grows with distance and softness: distance 10 and softness 0.4 give 12 pixels. The
// shadow's alpha comes from the object's opacity times 0.7, not from the alpha of the shadow
// colour.
QString TKRVWebExporter::ShadowToCss(const TKRVObject& obj)
{
    const TKRVShadowEffect* e = obj.ShadowEffect();
    if (!e)
        return QString();
    const QPointF d = ShadowOffset(obj);
    const TAlphaColor c = e->ShadowColor();
    return QStringLiteral("%1px %2px %3px rgba(%4,%5,%6,%7)")
        .arg(RoundEven(d.x()))
        .arg(RoundEven(d.y()))
        .arg(RoundEven(e->Distance() * e->Softness() * 3))
        .arg(RedOf(c))
        .arg(GreenOf(c))
        .arg(BlueOf(c))
        .arg(F2(obj.Opacity() * 0.7));
}

// Gives a filter definition and the attribute that refers to it. Both texts are cleared first, so
// without a shadow effect the caller gets them empty.
void TKRVWebExporter::ShadowFilterDefs(const TKRVObject& obj, QString& defs, QString& filter)
{
    defs.clear();
    filter.clear();
    const TKRVShadowEffect* e = obj.ShadowEffect();
    if (!e)
        return;
    const QPointF d = ShadowOffset(obj);
    // The same escaped name forms the identifier and the reference to it, so the two have to stay
    // alike. Two drawings of the same name on a page would share an identifier.
    const QString name = XMLEscape(obj.Name());
    // The definitions element is opened but not closed in this text; the caller has to close it
    // after any definitions of its own.
    defs = QStringLiteral("<defs><filter id=\"%1:dropshadow\" x=\"-20%\" y=\"-20%\" width=\"200%\" height=\"200%\">"
                          "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"%2\" /><feOffset dx=\"%3\" dy=\"%4\" />"
                          "<feComponentTransfer>%5<feFuncA type=\"linear\" slope=\"0.5\"/></feComponentTransfer>"
                          "<feMerge><feMergeNode /><feMergeNode in=\"SourceGraphic\" /></feMerge></filter>")
               .arg(name)
               .arg(RoundEven(e->Softness() * 12))
               .arg(F2(d.x()), F2(d.y()), ShadowColorTransfer(obj));
    filter = QStringLiteral(" filter=\"url(#%1:dropshadow)\"").arg(name);
}

QString TKRVWebExporter::PlayButtonSvg(const TKRVWebFrame& frame)
{
    const QRectF r = frame.GetPlaybuttonRect();
    if (r.isEmpty())
        return QString();
    const double w = frame.Width();
    const double h = frame.Height();
    // Fits a path drawn on a grid of 1024 units into the button and centres it on the frame. The
    // width sets the scale in both directions, so the shape is not distorted: a button 256 wide
    // gives 0.25. Scaling comes first, as it would otherwise shrink the shift too.
    auto placed = [&](const char* svg) {
        TPathData path;
        path.SetData(QString::fromLatin1(svg));
        path.Scale(r.width() / 1024, r.width() / 1024);
        path.Translate((w - r.width()) / 2, (h - r.height()) / 2);
        return PathDataToSvgText(path);
    };
    return QStringLiteral("<svg style=\"position:absolute;overflow:visible\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
                          "onmouseenter=\"%3.animateTo(this,0.3,{scale:1.10})\" onmouseleave=\"%3.animateTo(this,0.2,{scale:1})\">"
                          "<g fill-opacity=\"1\" style=\"transform-origin:%4px %5px\"><path fill=\"%6\" fill-rule=\"evenodd\" "
                          "stroke-width=\"2\" stroke=\"#FFFFFF\" d=\"%7\"></path>")
               .arg(RoundEven(w))
               .arg(RoundEven(h))
               .arg(Player())
               .arg(RoundEven(w / 2))
               .arg(RoundEven(h / 2))
               .arg(ColorToHtml(TKRVWebFrame::PlayButtonRed), placed(TKRVWebFrame::PlayButtonBodyPath))
        + QStringLiteral("<path fill=\"#FFFFFF\" fill-rule=\"evenodd\" stroke=\"none\" d=\"%1\"></path></g></svg>")
              .arg(placed(TKRVWebFrame::PlayButtonTrianglePath));
}

// Turns a link into a click handler by testing from the special forms to the general ones. The
// fixed commands come before slide names, so a slide named "+" or "-" cannot be reached by its
// name.
QString TKRVWebExporter::LinkText(const TKRVObject& obj, int offset) const
{
    const QString h = obj.Href();
    if (h.isEmpty())
        return QString();
    const QString t = obj.HrefTarget();
    const QString p = Player();
    if (h == QLatin1String("#--"))
        return QStringLiteral(" onclick=\"javascript:%1.goto(0, true)\"").arg(p);
    if (h == QLatin1String("#-"))
        return QStringLiteral(" onclick=\"javascript:%1.prev()\"").arg(p);
    if (h == QLatin1String("#+"))
        return QStringLiteral(" onclick=\"javascript:%1.next()\"").arg(p);
    // The last slide: five slides and an offset of 1 give 5.
    if (h == QLatin1String("#++"))
        return QStringLiteral(" onclick=\"javascript:%1.goto(%2,true)\"").arg(p).arg(int(canvas_->Frames().size()) - 1 + offset);
    if (h.startsWith(QLatin1Char('#'))) {
        const int i = FindFrameIndexByName(h.mid(1));
        // A link to a slide that does not exist gives no handler at all.
        if (i < 0)
            return QString();
        // The first form calls the player's play for the target slide, the second its goto.
        return obj.HrefResumeAutoplay() ? QStringLiteral(" onclick=\"javascript:%1.play(%2)\"").arg(p).arg(i + offset)
                                        : QStringLiteral(" onclick=\"javascript:%1.goto(%2,true)\"").arg(p).arg(i + offset);
    }
    // The link is script code itself, so it is escaped for the attribute but not quoted as a
    // string. The prefix has 11 characters.
    if (h.left(11).compare(QLatin1String("javascript:"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" onclick=\"%1\"").arg(XMLEscape(h));
    // Has to come before the general target test, which would otherwise take this word for a
    // window name. A web frame passes its own size, other objects pass 0 for both.
    if (t.compare(QLatin1String("_lightbox"), Qt::CaseInsensitive) == 0) {
        const bool web = dynamic_cast<const TKRVWebFrame*>(&obj) != nullptr;
        return QStringLiteral(" onclick=\"javascript:%1.lightbox('%2',%3,%4)\"")
            .arg(p, JsString(h))
            .arg(web ? RoundEven(obj.Width()) : 0)
            .arg(web ? RoundEven(obj.Height()) : 0);
    }
    if (!t.isEmpty())
        return QStringLiteral(" onclick=\"javascript:window.open('%1','%2')\"").arg(JsString(h), JsString(t));
    // Without a target the link replaces the page itself.
    return QStringLiteral(" onclick=\"javascript:window.location.href='%1'\"").arg(JsString(h));
}
