// Every document class with every field it stores set away from its default,
// through the document XML and through a snapshot of every group, compared
// whole: a field that one of the readers or writers forgets shows up as a
// line of the state that differs.
#include "DocumentBytes.h"
#include "TestSupport.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ObjectSnapshot.h"
#include "model/AnimationItem.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCursor.h"
#include "model/KRVCustomImage.h"
#include "model/KRVFrame.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTextShape.h"
#include "model/ShapeControls.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

#include "PictureBytes.h"

namespace {

// Fixes each number at two decimals, so the noise of a float widened to double drops out: 0.4f and
// 0.4 both give "0.40". A difference that vanishes in this rounding is not seen by the comparison.
QString Num(double v) { return QString::number(v, 'f', 2); }
QString Pt(QPointF p) { return Num(p.x()) + u',' + Num(p.y()); }

// The whole stored state of an object, one line per field.
QStringList State(const TKRVObject* o)
{
    // The lines come in a fixed order and the two sides are compared as text, so whatever is added
    // here needs the same output for equal states.
    QStringList s;
    auto add = [&s](const char* name, const QString& value) { s << QLatin1String(name) + u'=' + value; };
    auto flag = [&add](const char* name, bool v) { add(name, v ? QStringLiteral("1") : QStringLiteral("0")); };
    add("class", o->ClassName());
    add("name", o->Name());
    add("position", Pt(o->Position()));
    add("size", Num(o->Width()) + u'x' + Num(o->Height()));
    add("rotation", Num(o->RotationAngle()));
    // Only the x factor is recorded; DecorateCommon gives both axes the same 1.5.
    add("scale", Num(o->Scale().x()));
    add("opacity", Num(o->Opacity()));
    flag("locked", o->Locked());
    flag("alignparent", o->AlignParent());
    flag("clipchildren", o->ClipChildren());
    flag("visible", o->Visible());
    flag("magnetic", o->Magnetic());
    flag("display", o->Display());
    add("objecttype", o->ObjectType());
    add("classes", o->HtmlClasses());
    add("data", o->DataAttributes().join(u'|'));
    flag("isframe", o->GetIsFrame());
    // These settings are listed only for an object marked as a frame. If the mark is lost on the
    // way, the isframe line changes and these lines vanish from one side.
    if (o->GetIsFrame()) {
        add("transition", QString::number(int(o->FrameTransition())));
        add("animationmultiplier", Num(o->FrameAnimationMultiplier()));
        add("showmultiplier", Num(o->FrameShowMultiplier()));
        add("frameposition", QString::number(int(o->FramePosition())));
        add("framenext", o->FrameNext());
        add("framenotes", o->FrameNotes());
    }
    add("frametitle", o->FrameTitleRaw());
    add("href", o->Href());
    add("target", o->HrefTarget());
    add("hreftitle", o->HrefTitle());
    add("cursor", QString::number(o->HrefCursor()));
    flag("resumeautoplay", o->HrefResumeAutoplay());
    // Without an effect no line is written, so a lost shadow shows up as a missing line. The one
    // from DecorateCommon reads "shadow=ff224466 7.00 0.40 30.00 0.50".
    if (const TKRVShadowEffect* e = o->ShadowEffect())
        add("shadow", QString::number(e->ShadowColor(), 16) + u' ' + Num(e->Distance()) + u' ' + Num(e->Softness())
                          + u' ' + Num(e->Direction()) + u' ' + Num(e->Opacity()));
    const TKRVOutlineBrush& stroke = o->Stroke();
    add("stroke", QString::number(int(stroke.Kind())) + u' ' + QString::number(int(stroke.Dash())) + u' '
                      + QString::number(stroke.Color(), 16) + u' ' + Num(stroke.Thickness()));
    flag("strokedefault", o->StrokeDefault());
    flag("strokewidthdefault", o->StrokeWidthDefault());
    flag("strokecolordefault", o->StrokeColorDefault());
    // One line per item in the order of the stack, so a lost, doubled or reordered item changes
    // the text as much as a wrong value does.
    for (const TKRVAnimationItem* a : o->AnimationStack())
        add("animation", QStringList{QString::number(a->Index), QString::number(int(a->Scope)),
                                     QString::number(int(a->Kind)), a->Trigger, Num(a->Value1), Num(a->Value2),
                                     QString::number(a->Value3), a->Value4, Num(a->Duration), Num(a->Delay),
                                     Num(a->Pause), QString::number(int(a->Interpolation)),
                                     QString::number(a->RepeatAni), QString::number(a->ReverseAni),
                                     QString::number(a->ExtraFrame), QString::number(a->StartWithPrev)}
                             .join(u' '));
    // From here on each block tests the type by itself, without an else between them, so an object
    // collects the lines of every class it belongs to. A cursor, for one, gets the image lines and
    // its hotspot.
    if (auto* l = dynamic_cast<const TKRVLine*>(o)) {
        add("middleoffset", Num(l->MiddleOffset()));
        add("linestyle", QString::number(int(l->LineStyle())));
        add("caps", QStringLiteral("%1 %2 %3 %4")
                        .arg(int(l->StartCap()))
                        .arg(int(l->StartCapSize()))
                        .arg(int(l->EndCap()))
                        .arg(int(l->EndCapSize())));
    }
    // The outline is told apart by its concrete type. A rectangle adds its two radii, "rect 6.00
    // 4.00" from DecorateFill, while a path is reduced to its point count and bounds rather than
    // listed point by point.
    if (auto* c = dynamic_cast<const TKRVCustomShape*>(o)) {
        if (auto* r = dynamic_cast<const TRectangle*>(c->Shape()))
            add("shape", QStringLiteral("rect ") + Num(r->XRadius()) + u' ' + Num(r->YRadius()));
        else if (dynamic_cast<const TEllipse*>(c->Shape()))
            add("shape", QStringLiteral("ellipse"));
        else if (auto* p = dynamic_cast<const TPath*>(c->Shape()))
            add("shape", QStringLiteral("path of ") + QString::number(p->Data().Count()) + QStringLiteral(" points in ")
                             + Pt(p->Data().GetBounds().topLeft()) + u' ' + Pt(p->Data().GetBounds().bottomRight()));
        flag("filldefault", c->FillDefault());
        // The fields of the fill's own type, as the formats store them.
        const TFillType type = c->FillType();
        // Values that the current fill type does not use are written as 0, so leftovers in the
        // object cannot make two equal fills differ. The second colour counts for both gradients,
        // the direction for the linear one only, and the effect size for neither gradients nor
        // bitmaps.
        const bool gradient = type == TFillType::GradientLinear || type == TFillType::GradientRadial;
        add("fill", QStringLiteral("%1 %2 %3 %4 ")
                        .arg(int(type))
                        .arg(c->FillColor(), 0, 16)
                        .arg(gradient ? c->FillColor2() : 0, 0, 16)
                        .arg(type == TFillType::GradientLinear ? c->FillGradientDirection() : 0)
                        + Num(gradient || type == TFillType::Bitmap ? 0 : c->FillEffectSize()));
        // For the fill image the name and the number of bytes are compared, not the bytes
        // themselves.
        add("fillimage", c->FillImageName() + u' ' + QString::number(c->FillImageData().size()));
    }
    // Each valid pointer point gets its own line, so a change in their number shows as well as a
    // change of place.
    if (auto* c = dynamic_cast<const TKRVCalloutShape*>(o))
        for (const QPointF& p : c->GetValidPointerPoints())
            add("pointer", Pt(p));
    if (auto* step = dynamic_cast<const TKRVStepCallout*>(o))
        add("steptype", QString::number(int(step->StepType())));
    if (auto* spot = dynamic_cast<const TKRVSpotlight*>(o))
        add("spotlight", Pt(spot->SpotlightCenter()) + u' ' + Pt(spot->SpotlightSize()));
    if (auto* t = dynamic_cast<const TKRVTextShape*>(o)) {
        add("textkind", QString::number(int(t->TextKind())));
        const QMarginsF m = t->Margins();
        add("margins", Num(m.left()) + u' ' + Num(m.top()) + u' ' + Num(m.right()) + u' ' + Num(m.bottom()));
        add("valign", QString::number(int(t->VAlign())));
        flag("autosize", t->AutoSize());
        flag("ishtml", t->IsHTML());
        add("html", t->HTML());
    }
    if (auto* image = dynamic_cast<const TKRVCustomImage*>(o)) {
        // The hash stands in for the picture bytes and keeps a failure message readable. An image
        // without data gives 0 instead of dereferencing a null pointer.
        add("image", image->ImageName() + u' '
                         + QString::number(image->ImageData() ? qHash(*image->ImageData()) : 0, 16));
        const QRectF c = image->ImageCliprect();
        add("cliprect", Pt(c.topLeft()) + u' ' + Pt(c.bottomRight()));
        add("borderradius", QString::number(image->ImageBorderRadius()));
        add("clipshape", image->ImageClipShape().Data());
        // All four points are listed although DecoratePicture moves only point 1, so a shift of
        // that value to another corner is seen too.
        for (int i = 0; i < 4; ++i)
            add("skew", Pt(image->GetSkewPoint(i)));
        // Each arg() call fills the lowest numbered marker still left, and two-digit markers such
        // as %10 are read whole, so the order of the calls must follow the numbers. The colour is
        // written in hex, ff00ff00 for the effect of DecoratePicture.
        for (const auto& fx : image->ImageEffects())
            add("effect", QStringLiteral("%1 %2,%3,%4,%5 %6 %7 %8 %9 %10 %11")
                              .arg(int(fx->EffectKind))
                              .arg(fx->EffectBounds.left())
                              .arg(fx->EffectBounds.top())
                              .arg(fx->EffectBounds.right())
                              .arg(fx->EffectBounds.bottom())
                              .arg(int(fx->ShapeType))
                              .arg(fx->Value1)
                              .arg(fx->Value2)
                              .arg(fx->Value3)
                              .arg(fx->OutlineWidth)
                              .arg(fx->OutlineColor, 0, 16));
    }
    if (auto* cursor = dynamic_cast<const TKRVCursor*>(o))
        add("hotspot", Pt(cursor->Hotspot()));
    if (auto* svg = dynamic_cast<const TKRVSvgImage*>(o))
        add("svg", svg->ImageName() + u' ' + QString::number(qHash(svg->Source()), 16));
    if (auto* audio = dynamic_cast<const TKRVAudio*>(o)) {
        add("audio", audio->SourceName() + u' ' + QString::number(qHash(audio->Source()), 16));
        add("duration", Num(audio->Duration()));
        flag("controls", audio->ShowControls());
        flag("pausesounds", audio->PauseSounds());
        add("ducking", QString::number(audio->Ducking()));
    }
    return s;
}

// The lines are joined into one std::string because GoogleTest can print a line by line difference
// for strings that span several lines, which points straight at the field that changed.
std::string Text(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// What every object is given: each field the base class stores.
void DecorateCommon(TKRVObject* o)
{
    // The tests look the object up by this name after loading, so it must stay the same here and
    // in their FindComponent calls.
    o->SetName(QStringLiteral("Subject"));
    o->SetBoundsRect(QRectF(30, 40, 220, 110));
    o->SetRotationAngle(15);
    o->SetScale(QPointF(1.5, 1.5));
    o->SetOpacity(0.75f);
    o->SetLocked(true);
    o->SetAlignParent(true);
    o->SetClipChildren(true);
    o->SetMagnetic(true);
    o->SetDisplay(false);
    o->SetObjectType(QStringLiteral("Warning"));
    o->SetHtmlClasses(QStringLiteral("note big"));
    // DataAttributes() hands out a reference and the list is assigned through it; State shows it
    // as "step=3|owner=docs".
    o->DataAttributes() = QStringList{QStringLiteral("step=3"), QStringLiteral("owner=docs")};
    o->SetFrameTitleRaw(QStringLiteral("Title of it"));
    o->SetHref(QStringLiteral("https://example.com/a"));
    o->SetHrefTarget(QStringLiteral("_blank"));
    o->SetHrefTitle(QStringLiteral("Go there"));
    // A negative value, so the sign has to survive the trip as well.
    o->SetHrefCursor(-20);
    o->SetHrefResumeAutoplay(true);
    // The shadow has to be switched on before the next line fetches the effect, which State treats
    // as possibly null and which is dereferenced here without a check.
    o->SetShadow(true);
    TKRVShadowEffect* e = o->ShadowEffect();
    e->SetShadowColor(0xFF224466);
    e->SetDistance(7);
    e->SetSoftness(0.4f);
    e->SetDirection(30);
    e->SetOpacity(0.5f);
    // The three flags are compared on their own lines, apart from the brush values, so both the
    // flags and the brush below are set.
    o->SetStrokeDefault(false);
    o->SetStrokeWidthDefault(false);
    o->SetStrokeColorDefault(false);
    o->Stroke().SetKind(TBrushKind::Solid);
    o->Stroke().SetDash(TStrokeDash::Dash);
    o->Stroke().SetColor(0xFF123456);
    o->Stroke().SetThickness(3);
    // The numbers of the item differ from one another where they could be mixed up, such as 0.25,
    // 4 and 5 for the three values or 1.5, 0.5 and 2 for the times, so two swapped fields do not
    // pass as equal.
    auto* item = new TKRVAnimationItem();
    item->Index = 2;
    item->Scope = TAnimationScope::Click;
    item->Kind = TAnimationKind::FadeIn;
    // No test gives an object this name; only the text itself is compared.
    item->Trigger = QStringLiteral("Button1");
    item->Value1 = 0.25f;
    item->Value2 = 4;
    item->Value3 = 5;
    item->Value4 = QStringLiteral("#FF00FF00");
    item->Duration = 1.5f;
    item->Delay = 0.5f;
    item->Pause = 2;
    item->Interpolation = TInterpolationType(1);
    item->RepeatAni = true;
    item->ReverseAni = true;
    item->StartWithPrev = true;
    // The item is handed over to the object and is not deleted here.
    o->AddAnimationItem(item);
}

// Gives the shape a rounded rectangle and a gradient fill. The cast is unchecked, so a row of
// kCases may use this only for a class derived from TKRVCustomShape.
void DecorateFill(TKRVObject* o)
{
    auto* s = static_cast<TKRVCustomShape*>(o);
    auto* r = new TRectangle();
    // The two radii differ so that an exchange of x and y is noticed.
    r->SetXRadius(6);
    r->SetYRadius(4);
    s->AddShape(r);
    s->SetFillDefault(false);
    // The linear gradient is the one type for which State records both the second colour and the
    // direction, so it exercises the most fields.
    s->SetFillType(TFillType::GradientLinear);
    s->SetFillColor(0xFF0000AA);
    s->SetFillColor2(0xFFAA0000);
    s->SetFillGradientDirection(3);
}

// For classes derived from TKRVTextShape only, as the cast is unchecked. The auto size setting is
// left alone here; the table case sets it.
void DecorateText(TKRVObject* o)
{
    auto* t = static_cast<TKRVTextShape*>(o);
    t->SetTextKind(TKRVTextShape::TTextKind::tkSubTitle);
    // Four different margins, so a reader that mixes up two sides gives a different line.
    t->SetMargins(QMarginsF(3, 4, 5, 6));
    t->SetVAlign(TKRVTextShape::TVerticalAlign::vaBottom);
    t->SetHTML(QStringLiteral("<p>Press <b>Save</b></p>"));
}

// Used for the image classes, the cursor and the web frame, each of which must derive from
// TKRVCustomImage for the unchecked cast to hold. It must return void, because ASSERT_TRUE leaves
// the function with a plain return.
void DecoratePicture(TKRVObject* o)
{
    auto* image = static_cast<TKRVCustomImage*>(o);
    ASSERT_TRUE(image->LoadFromData(Png(80, 60, 0xFF336699), QStringLiteral("shot.png")));
    // Replaces the 220 by 110 size from DecorateCommon with the 80 by 60 of the picture itself.
    image->SetBoundsRect(QRectF(30, 40, 80, 60));
    // Lies within the picture: State prints its corners as "2.00,3.00 72.00,53.00".
    image->SetImageCliprect(QRectF(2, 3, 70, 50));
    image->SetImageBorderRadius(5);
    TPathData clip;
    clip.SetData(QStringLiteral("M0,0 L10,0 L10,10 Z"));
    image->SetImageClipShape(&clip);
    auto fx = std::make_unique<TKRVImageEffect>();
    fx->EffectKind = TKRVImageEffect::TEffectKind(4);
    fx->EffectBounds = RectLTRB(1, 2, 30, 40);
    fx->ShapeType = TKRVImageEffect::TShapeType::Ellipse;
    fx->Value1 = 3;
    fx->Value2 = 4;
    fx->Value3 = 5;
    fx->OutlineWidth = 2;
    fx->OutlineColor = 0xFF00FF00;
    // The list takes over the effect, so fx is empty after this and must not be used.
    image->ImageEffects().push_back(std::move(fx));
    image->SetSkewPoint(1, QPointF(10, 5));
    // Comes last, once the clipping, the effect and the skew are all in place.
    image->RebuildBitmap();
}

// One row of the parameter table: a class to create and what to set on it beyond the common
// fields.
struct TClassCase {
    // Serves both as the name for the factory and as the suffix of the test name, so it must be
    // unique in the table and hold only letters, digits and underscores.
    const char* ClassName;
    // May be empty, as with the nullptr rows; MakeSubject checks before calling. The function has
    // to fit ClassName, since the casts inside are not checked at run time.
    std::function<void(TKRVObject*)> Decorate; // the class's own fields
};

// Each row runs through both TEST_P tests below. A new document class joins them by a row here,
// and any new field of its own also needs a line in State, or its loss goes unnoticed.
const TClassCase kCases[] = {
    {"TKRVGroup", nullptr},
    {"TKRVLink", nullptr},
    {"TKRVShape", DecorateFill},
    {"TKRVCalloutShape",
     [](TKRVObject* o) {
         DecorateFill(o);
         static_cast<TKRVCalloutShape*>(o)->SetPointerPoint(0, QPointF(-40, 150));
     }},
    {"TKRVStepCallout",
     [](TKRVObject* o) {
         // The step callout has fields at two levels, its own step type and the pointer it shares
         // with the callout shape, hence the two casts.
         static_cast<TKRVStepCallout*>(o)->SetStepType(TStepType::StepCircle);
         static_cast<TKRVCalloutShape*>(o)->SetPointerPoint(0, QPointF(-60, 40));
     }},
    {"TKRVSpotlight",
     [](TKRVObject* o) {
         auto* s = static_cast<TKRVSpotlight*>(o);
         s->SetSpotlightCenter(QPointF(60, 50));
         s->SetSpotlightSize(QPointF(30, 20));
     }},
    {"TKRVMarker", nullptr},
    {"TKRVMarkerLine", nullptr},
    {"TKRVLine",
     [](TKRVObject* o) {
         auto* l = static_cast<TKRVLine*>(o);
         // The start and end caps below differ in both kind and size, so swapped ends cannot pass
         // as equal.
         l->SetMiddleOffset(12);
         l->SetLineStyle(TKRVLine::TLineStyle::lsBent);
         l->SetStartCap(TKRVLine::TLineCap::lcCircle);
         l->SetStartCapSize(TKRVLine::TLineCapSize::lcsLarge);
         l->SetEndCap(TKRVLine::TLineCap::lcDiamond);
         l->SetEndCapSize(TKRVLine::TLineCapSize::lcsExtraLarge);
     }},
    {"TKRVText", DecorateText},
    {"TKRVCurvedText", DecorateText},
    {"TKRVTable", [](TKRVObject* o) { static_cast<TKRVTextShape*>(o)->SetAutoSize(true); }},
    {"TKRVImage", DecoratePicture},
    {"TKRVCursor",
     [](TKRVObject* o) {
         DecoratePicture(o);
         static_cast<TKRVCursor*>(o)->SetHotspot(QPointF(4, 6));
     }},
    {"TKRVSvgImage",
     [](TKRVObject* o) {
         ASSERT_TRUE(static_cast<TKRVSvgImage*>(o)->LoadFromData(
             QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                               "<rect width=\"40\" height=\"30\" fill=\"red\"/></svg>"),
             QStringLiteral("box.svg")));
     }},
    {"TKRVAudio",
     [](TKRVObject* o) {
         auto* a = static_cast<TKRVAudio*>(o);
         // The bytes need not be playable: the test compares the name and a hash of the source.
         // The duration is set by hand afterwards.
         a->LoadFromData(QByteArrayLiteral("ID3 not really a song"), QStringLiteral("click.mp3"));
         a->SetDuration(12.5f);
         a->SetShowControls(true);
         a->SetPauseSounds(true);
         a->SetDucking(40);
     }},
    {"TKRVWebFrame", DecoratePicture},
};

// Creates the slide with the canvas as its owner and returns it so that callers can use it as a
// parent. Its name "Slide1" is also what the slide settings test uses as the next slide.
TKRVFrame* AddSlide(TKRVCanvas& canvas)
{
    auto* f = new TKRVFrame(&canvas);
    f->SetName(QStringLiteral("Slide1"));
    f->SetBoundsRect(QRectF(0, 0, 800, 600));
    f->SetIsFrame(true);
    return f;
}

// The subject: an object of the class on a slide with every field set, or
// for TKRVFrame a slide of its own with its slide settings.
TKRVObject* MakeSubject(TKRVCanvas& canvas, const TClassCase& c)
{
    canvas.SetSize(1200, 700);
    TKRVFrame* slide = AddSlide(canvas);
    TKRVObject* o = TKRVObject::CreateObjectFromClassname(QString::fromLatin1(c.ClassName), &canvas);
    // A class name the factory does not know ends here with null, which the tests turn into a
    // failure through ASSERT_TRUE.
    if (!o)
        return nullptr;
    o->SetParent(slide);
    // The common fields go first because the class's own step may override them, as
    // DecoratePicture does with the bounds.
    DecorateCommon(o);
    if (c.Decorate)
        c.Decorate(o);
    return o;
}

// The fixture holds no state; it only carries the row, which each test reads with GetParam() and
// uses on canvases of its own.
class FullState : public ::testing::TestWithParam<TClassCase> {};

} // namespace

TEST_P(FullState, ThroughTheDocumentXml)
{
    TKRVCanvas canvas;
    TKRVObject* o = MakeSubject(canvas, GetParam());
    ASSERT_TRUE(o);
    // Taken before saving, so the loaded object is measured against what was set and not against
    // anything saving might have altered.
    const QStringList before = State(o);
    // The second canvas gets no size, slide or object by hand; all of it has to come out of the
    // saved document.
    TKRVCanvas loaded;
    ASSERT_TRUE(LoadCanvas(loaded, SaveCanvas(canvas)));
    // The result is null both when nothing has the name and when the component found is of another
    // kind, and the next line stops the test in either case.
    auto* back = dynamic_cast<TKRVObject*>(loaded.FindComponent(QStringLiteral("Subject")));
    ASSERT_TRUE(back);
    EXPECT_EQ(Text(State(back)), Text(before));
}

TEST_P(FullState, ThroughASnapshotOfEveryGroup)
{
    TKRVCanvas canvas;
    TKRVObject* o = MakeSubject(canvas, GetParam());
    ASSERT_TRUE(o);
    const QStringList before = State(o);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteObjectSnapshot(out, o, pPosition | pStroke | pShadow | pData | pMeta | pBitmap));
    // The input buffer below reads from this array through a pointer, so it has to stay alive and
    // unchanged until the reading is done.
    QByteArray bytes = out.data();

    TKRVCanvas other;
    other.SetSize(1200, 700);
    TKRVFrame* slide = AddSlide(other);
    // The target starts as a bare object of the same class, given only a parent and a name, so the
    // decorated values can reach it only through the snapshot.
    TKRVObject* fresh = TKRVObject::CreateObjectFromClassname(QString::fromLatin1(GetParam().ClassName), &other);
    ASSERT_TRUE(fresh);
    fresh->SetParent(slide);
    // The name is given by hand, so the name line agrees even if the snapshot carries none.
    fresh->SetName(QStringLiteral("Subject"));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ReadObjectSnapshot(in, fresh);
    // The reader has to use up exactly what the writer produced. Bytes left over would mean that
    // the two disagree about the layout, even if the fields compared below happen to match.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(Text(State(fresh)), Text(before));
}

// A slide marked as a frame has settings that State lists for no subject in kCases, so it gets a
// test of its own that takes one slide through both routes against the same expected state.
TEST(FullState, SlideSettingsThroughXmlAndSnapshot)
{
    TKRVCanvas canvas;
    canvas.SetSize(1200, 700);
    // Provides the "Slide1" that the subject names as its next slide further down.
    AddSlide(canvas);
    auto* slide = new TKRVFrame(&canvas);
    slide->SetBoundsRect(QRectF(0, 0, 800, 600));
    DecorateCommon(slide);
    // Takes back what DecorateCommon switched on; the slide is given no parent in this test.
    slide->SetAlignParent(false);
    // Needed for State to list the transition, the multipliers, the position, the next slide and
    // the notes at all.
    slide->SetIsFrame(true);
    slide->SetFrameTransition(TKRVObject::TTransitionType::ttZoomOut);
    slide->SetFrameAnimationMultiplier(2.5f);
    slide->SetFrameShowMultiplier(3);
    slide->SetFramePosition(TKRVObject::TKRVFramePosition::FillWindow);
    slide->SetFrameNext(QStringLiteral("Slide1"));
    slide->SetFrameNotes(QStringLiteral("Say hello"));
    const QStringList before = State(slide);

    TKRVCanvas loaded;
    ASSERT_TRUE(LoadCanvas(loaded, SaveCanvas(canvas)));
    auto* back = dynamic_cast<TKRVObject*>(loaded.FindComponent(QStringLiteral("Subject")));
    ASSERT_TRUE(back);
    EXPECT_EQ(Text(State(back)), Text(before));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The slide is still the untouched original, so the state taken before the XML trip serves as
    // the expected value here too.
    ASSERT_TRUE(WriteObjectSnapshot(out, slide, pAll));
    QByteArray bytes = out.data();
    TKRVCanvas other;
    other.SetSize(1200, 700);
    AddSlide(other);
    // SetIsFrame is not called on this one, unlike on the slides set up above, so the frame mark
    // is left to the snapshot.
    auto* fresh = new TKRVFrame(&other);
    fresh->SetName(QStringLiteral("Subject"));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ReadObjectSnapshot(in, fresh);
    EXPECT_EQ(Text(State(fresh)), Text(before));
}

// The class name becomes the last part of the test name, as in
// EveryDocumentClass/FullState.ThroughTheDocumentXml/TKRVGroup, so a failure names the class and a
// single class can be run with a filter.
INSTANTIATE_TEST_SUITE_P(EveryDocumentClass, FullState, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TClassCase>& info) {
                             return std::string(info.param.ClassName);
                         });
