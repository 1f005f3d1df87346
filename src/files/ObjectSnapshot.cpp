/*
 * Turns chosen property groups of one object into a flat binary record and applies such a record
 * back to it. A record starts with a byte of group bits, followed by position, shadow, stroke,
 * meta and data, in that order. It holds no field names or group lengths, so a Write function and
 * its Read counterpart must agree on the order, width and condition of their fields. TOut collects
 * the bytes in memory; TIn raises ESnapshotReadError on a short stream. Properties are set while
 * reading goes on, so an error can leave earlier groups applied. The picture-effect list uses the
 * same helpers and can also travel alone.
 */
#include "files/ObjectSnapshot.h"

#include "files/DocumentXml.h"
#include "model/AnimationItem.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCursor.h"
#include "model/KRVCustomImage.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <memory>

namespace {

// Kind (1), four bounds (16), shape (1), three values (12), outline width (4) and outline colour
// (4) make 38 bytes. WriteEffect fixes this layout and ReadEffects tests counts with the size, so
// a new field has to change all three.
constexpr int EffectRecordSize = 38;
// Strings longer than this (in UTF-16 units) are damage.
constexpr int32_t MaxStringLength = 64 * 1024 * 1024;

// These numbers are stored in records, so they must keep their values. ReadData builds an ellipse
// for a kind that is neither rectangle nor path.
enum TShapeKind : int32_t { ShapeRectangle = 0, ShapeEllipse = 1, ShapePath = 2 };

// Builds a record in memory, little-endian: in a buffer of its own, or at
// the end of a caller's.
class TOut {
public:
    TOut() = default;
    explicit TOut(QByteArray& bytes) : Bytes(bytes) {}
    // Bytes is a reference, so a copy would go on writing into the buffer of the object it was
    // copied from.
    TOut(const TOut&) = delete;
    TOut& operator=(const TOut&) = delete;
    void Byte(uint8_t v) { Bytes.append(char(v)); }
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void Int(int32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        Bytes.append(b, 4);
    }
    void Double(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        Bytes.append(b, 8);
    }
    // The length counts UTF-16 units, not bytes, and each unit follows with its low byte first.
    // "Ab" becomes 02 00 00 00 41 00 62 00.
    void Str(const QString& s)
    {
        Int(int32_t(s.size()));
        for (QChar c : s) {
            Byte(uint8_t(c.unicode() & 0xFF));
            Byte(uint8_t(c.unicode() >> 8));
        }
    }
    // Null data is stored as length 0, so reading cannot tell it from an empty array.
    void Stream(const QString& name, const QByteArray* data)
    {
        Str(name);
        Int(data ? int32_t(data->size()) : 0);
        if (data)
            Bytes.append(*data);
    }

private:
    QByteArray own_;

public:
    // Refers to own_ unless the constructor that takes a caller's array binds it there; that array
    // must then outlive this object.
    QByteArray& Bytes = own_;
};

// Reads a record from a stream; every short read raises.
class TIn {
public:
    explicit TIn(QIODevice& s) : S(s) {}
    // The length is tested against the bytes left before reading, so a damaged length fails here
    // instead of asking for a huge buffer. A length of 0 gives an empty array. The other readers
    // all come through this method and get their bounds check from it.
    QByteArray Raw(qint64 n)
    {
        if (n < 0 || n > S.bytesAvailable())
            throw ESnapshotReadError("Read beyond end of stream");
        const QByteArray b = S.read(n);
        if (b.size() != n)
            throw ESnapshotReadError("Read beyond end of stream");
        return b;
    }
    uint8_t Byte() { return uint8_t(Raw(1)[0]); }
    bool Bool() { return Byte() != 0; }
    // The temporary array lives until the whole expression is evaluated, so the pointer into it is
    // still valid during the conversion.
    int32_t Int() { return qFromLittleEndian<int32_t>(Raw(4).constData()); }
    double Double() { return qFromLittleEndian<double>(Raw(8).constData()); }
    // Reals are stored as doubles even where the property is a float. A float survives the
    // widening and narrowing unchanged.
    float Float() { return float(Double()); }
    QString Str()
    {
        const int32_t n = Int();
        if (n < 0 || n > MaxStringLength)
            throw ESnapshotReadError("Invalid string length in snapshot");
        const QByteArray b = Raw(qint64(n) * 2);
        QString s(n, Qt::Uninitialized);
        // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended where char is
        // signed: E9 00 gives 0x00E9, while without the cast the high half would be filled with
        // ones and give 0xFFE9.
        for (int32_t i = 0; i < n; ++i)
            s[i] = QChar(uint16_t(uint8_t(b[2 * i]) | uint8_t(b[2 * i + 1]) << 8));
        return s;
    }
    // The name goes out through the parameter and the bytes are the result. A negative stored
    // length is caught by Raw.
    QByteArray Stream(QString& name)
    {
        name = Str();
        return Raw(Int());
    }
    QIODevice& S;
};

void WriteEffect(TOut& out, const TKRVImageEffect& fx)
{
    out.Byte(uint8_t(fx.EffectKind));
    out.Int(fx.EffectBounds.left());
    out.Int(fx.EffectBounds.top());
    out.Int(fx.EffectBounds.right());
    out.Int(fx.EffectBounds.bottom());
    out.Byte(uint8_t(fx.ShapeType));
    out.Int(fx.Value1);
    out.Int(fx.Value2);
    out.Int(fx.Value3);
    out.Int(fx.OutlineWidth);
    out.Int(int32_t(fx.OutlineColor));
}

void WriteEffects(TOut& out, const TKRVImageEffectList& effects, int32_t tag)
{
    out.Int(tag);
    out.Int(int32_t(effects.size()));
    for (const auto& fx : effects)
        WriteEffect(out, *fx);
}

// Effects are collected in a list of their own and moved to the caller's only at the end, so an
// error in the middle appends nothing. The tag, however, is set before the count is checked;
// ReadImageEffects shields its caller from that.
void ReadEffects(TIn& in, TKRVImageEffectList& effects, int32_t& tag)
{
    tag = in.Int();
    // The count is widened to 64 bits before the test, because 100,000,000 effects times 38 bytes
    // would overflow 32 bits. Three effects need at least 114 bytes left.
    const int32_t count = in.Int();
    if (count < 0 || qint64(count) * EffectRecordSize > in.S.bytesAvailable())
        throw ESnapshotReadError("Invalid picture effect count");
    TKRVImageEffectList read;
    for (int32_t i = 0; i < count; ++i) {
        auto fx = std::make_unique<TKRVImageEffect>();
        // The whole effect is read before its kind and shape are judged, so that skipping one
        // still leaves the stream at the start of the next.
        const uint8_t kind = in.Byte();
        // Separate declarations are evaluated from left to right. Passing the four reads straight
        // to RectLTRB as arguments would leave their order open and could swap the sides.
        const int l = in.Int(), t = in.Int(), r = in.Int(), b = in.Int();
        const uint8_t shape = in.Byte();
        fx->Value1 = in.Int();
        fx->Value2 = in.Int();
        fx->Value3 = in.Int();
        fx->OutlineWidth = in.Int();
        fx->OutlineColor = TAlphaColor(in.Int());
        // Kinds and shapes outside their tables are not effects this
        // program can apply.
        if (kind >= TKRVImageEffect::EffectKindCount || shape > uint8_t(TKRVImageEffect::TShapeType::Ellipse))
            continue;
        fx->EffectKind = TKRVImageEffect::TEffectKind(kind);
        fx->ShapeType = TKRVImageEffect::TShapeType(shape);
        fx->EffectBounds = RectLTRB(l, t, r, b);
        read.push_back(std::move(fx));
    }
    for (auto& fx : read)
        effects.push_back(std::move(fx));
}

// An ordinal read from a snapshot, checked against its enumeration's size.
template <class E> E Ordinal(int32_t v, size_t count)
{
    // The highest value accepted is count - 1: with three names 0, 1 and 2 pass and 3 raises.
    // Callers mostly pass the size of the enumeration's name table, so table and enumeration must
    // stay equally long.
    if (v < 0 || size_t(v) >= count)
        throw ESnapshotReadError("Invalid value in snapshot");
    return E(v);
}

// The result can be null, and both position functions test it before they use it.
TKRVCanvas* CanvasOf(TKRVObject* o) { return o->Base(); }

// --- groups --------------------------------------------------------------

void WritePosition(TOut& out, TKRVObject* o)
{
    TKRVCanvas* canvas = CanvasOf(o);
    // A parent that is not a TKRVObject is stored as an empty name, which ReadPosition takes to
    // mean the canvas.
    auto* parent = dynamic_cast<TKRVObject*>(o->Parent());
    out.Str(parent ? parent->Name() : QString());
    // Inside another control the position is converted to canvas coordinates, so the stored point
    // does not depend on which parent holds the object. ReadPosition converts it back for the
    // parent it has just set.
    QPointF p = o->Position();
    if (auto* pc = o->ParentControl(); pc && canvas && pc != canvas)
        p = canvas->AbsoluteToLocal(pc->LocalToAbsolute(p));
    out.Double(p.x());
    out.Double(p.y());
    out.Double(o->Width());
    out.Double(o->Height());
    // One scale is stored, and ReadPosition applies it to both axes.
    out.Double(o->Scale().x());
    out.Double(o->RotationAngle());
    out.Int(o->Index());
    // A value of -1 stands for an object that is no slide or has no canvas; ReadPosition then
    // leaves the slide list alone.
    out.Int(o->GetIsFrame() && canvas ? canvas->FrameIndexOf(o) : -1);
    out.Bool(o->Locked());
    out.Bool(o->ClipChildren());
    out.Bool(o->Visible());
    out.Bool(o->Magnetic());
    out.Bool(o->Display());
    out.Bool(o->AlignParent());
    // The class tests from here on are independent, so an object that passes several casts writes
    // several blocks. ReadPosition must make the same tests in the same order.
    if (auto* t = dynamic_cast<TKRVTextShape*>(o)) {
        const QMarginsF m = t->Margins();
        out.Double(m.left());
        out.Double(m.top());
        out.Double(m.right());
        out.Double(m.bottom());
    }
    if (auto* step = dynamic_cast<TKRVStepCallout*>(o))
        out.Int(int32_t(step->StepType()));
    if (auto* callout = dynamic_cast<TKRVCalloutShape*>(o)) {
        out.Int(callout->PointerPointsCount());
        for (int32_t i = 0; i < callout->PointerPointsCount(); ++i) {
            out.Double(callout->GetPointerPoint(i).x());
            out.Double(callout->GetPointerPoint(i).y());
        }
    }
    if (auto* s = dynamic_cast<TKRVSpotlight*>(o)) {
        out.Double(s->SpotlightCenter().x());
        out.Double(s->SpotlightCenter().y());
        out.Double(s->SpotlightSize().x());
        out.Double(s->SpotlightSize().y());
    }
    if (auto* l = dynamic_cast<TKRVLine*>(o))
        out.Double(l->MiddleOffset());
}

// Answers the size read.
QSizeF ReadPosition(TIn& in, TKRVObject* o)
{
    TKRVCanvas* canvas = CanvasOf(o);
    const QString parentName = in.Str();
    if (canvas) {
        // An empty name selects the canvas. A name that finds no TKRVObject gives null, and the
        // object then stays under the parent it has.
        TFmxObject* parent = canvas;
        if (!parentName.isEmpty())
            parent = dynamic_cast<TKRVObject*>(canvas->FindComponent(parentName));
        // The object itself or one of its own children cannot take it.
        if (parent && o->Contains(parent))
            throw ESnapshotReadError("Invalid parent in snapshot");
        if (parent && parent != o->Parent())
            o->SetParent(parent);
    }
    // Place, size, scale, rotation and both indexes are read before the first of them is applied,
    // so a record that ends among them leaves these properties untouched, although the parent may
    // have changed.
    const double x = in.Double(), y = in.Double();
    const float w = in.Float(), h = in.Float(), scale = in.Float(), rotation = in.Float();
    const int32_t index = in.Int();
    const int32_t frameIndex = in.Int();
    // This has to follow SetParent: ParentControl must already be the restored parent, or the
    // canvas point would be converted into the wrong coordinate system.
    QPointF p(x, y);
    if (auto* pc = o->ParentControl(); pc && canvas && pc != canvas)
        p = pc->AbsoluteToLocal(canvas->LocalToAbsolute(p));
    o->SetSize(w, h);
    o->SetScale(QPointF(scale, scale));
    o->SetRotationAngle(rotation);
    o->SetPosition(p);
    o->SetIndex(index);
    // An object not yet in the list is added and then moved from index count, the place of an
    // appended slide. With 3 slides and a stored index of 1 it moves from 3 to 1. For one already
    // listed the last index is count - 1, so with 3 slides a stored 5 becomes 2.
    if (frameIndex >= 0 && canvas) {
        const int current = canvas->FrameIndexOf(o);
        const int count = int(canvas->Frames().size());
        if (current < 0) {
            canvas->AddFrame(o);
            canvas->MoveFrame(count, std::min<int>(frameIndex, count));
        } else {
            canvas->MoveFrame(current, std::min<int>(frameIndex, count - 1));
        }
    }
    o->SetLocked(in.Bool());
    o->SetClipChildren(in.Bool());
    o->SetVisible(in.Bool());
    o->SetMagnetic(in.Bool());
    o->SetDisplay(in.Bool());
    o->SetAlignParent(in.Bool());
    if (auto* t = dynamic_cast<TKRVTextShape*>(o)) {
        const double l = in.Double(), tp = in.Double(), r = in.Double(), b = in.Double();
        t->SetMargins(QMarginsF(l, tp, r, b));
    }
    if (auto* step = dynamic_cast<TKRVStepCallout*>(o))
        step->SetStepType(Ordinal<TStepType>(in.Int(), StepTypeNames.size()));
    if (auto* callout = dynamic_cast<TKRVCalloutShape*>(o)) {
        // The count is checked against what this callout can hold, and the points are read
        // completely before the first is set, so a short record does not leave the callout with a
        // mix of old and new points.
        const int32_t count = in.Int();
        if (count < 0 || count > callout->PointerPointsMax())
            throw ESnapshotReadError("Invalid pointer count in snapshot");
        std::vector<QPointF> points;
        for (int32_t i = 0; i < count; ++i) {
            const double x = in.Double(), y = in.Double();
            points.emplace_back(x, y);
        }
        callout->SetPointerPointsCount(count);
        for (int32_t i = 0; i < count; ++i)
            callout->SetPointerPoint(i, points[size_t(i)]);
        callout->Changed(callout);
    }
    if (auto* s = dynamic_cast<TKRVSpotlight*>(o)) {
        const double cx = in.Double(), cy = in.Double(), sx = in.Double(), sy = in.Double();
        s->SetSpotlightCenter(QPointF(cx, cy));
        s->SetSpotlightSize(QPointF(sx, sy));
    }
    if (auto* l = dynamic_cast<TKRVLine*>(o)) {
        l->SetMiddleOffset(in.Float());
        l->Changed(l);
    }
    return QSizeF(w, h);
}

// The object's opacity is stored with or without a shadow. The flag after it tells whether the
// five shadow values follow.
void WriteShadow(TOut& out, TKRVObject* o)
{
    out.Double(o->Opacity());
    TKRVShadowEffect* s = o->ShadowEffect();
    out.Bool(s != nullptr);
    if (s) {
        out.Int(int32_t(s->ShadowColor()));
        out.Double(s->Distance());
        out.Double(s->Softness());
        out.Double(s->Direction());
        out.Double(s->Opacity());
    }
}

void ReadShadow(TIn& in, TKRVObject* o)
{
    o->SetOpacity(in.Float());
    const bool on = in.Bool();
    // The effect is switched on or off first, because the pointer fetched below is used without a
    // test and relies on SetShadow having created the effect.
    o->SetShadow(on);
    if (on) {
        TKRVShadowEffect* s = o->ShadowEffect();
        s->SetShadowColor(TAlphaColor(in.Int()));
        s->SetDistance(in.Float());
        s->SetSoftness(in.Float());
        s->SetDirection(in.Float());
        s->SetOpacity(in.Float());
    }
}

void WriteStroke(TOut& out, TKRVObject* o)
{
    const TKRVOutlineBrush& stroke = o->Stroke();
    out.Bool(o->StrokeDefault());
    out.Int(int32_t(stroke.Kind()));
    // A brush of kind None stores nothing further, so ReadStroke then leaves the present dash,
    // colour and thickness as they are.
    if (stroke.Kind() != TBrushKind::None) {
        out.Int(int32_t(stroke.Dash()));
        out.Int(int32_t(stroke.Color()));
        out.Double(stroke.Thickness());
    }
}

void ReadStroke(TIn& in, TKRVObject* o)
{
    TKRVOutlineBrush& stroke = o->Stroke();
    o->SetStrokeDefault(in.Bool());
    // Bitmap counts as the last brush kind here; a kind added after it would be refused until this
    // limit changes.
    stroke.SetKind(Ordinal<TBrushKind>(in.Int(), size_t(TBrushKind::Bitmap) + 1));
    // The test looks at the brush, not at the number read, so SetKind has to keep the value it was
    // given. Otherwise the three fields would be read, or passed over, against what the writer
    // did.
    if (stroke.Kind() != TBrushKind::None) {
        stroke.SetDash(Ordinal<TStrokeDash>(in.Int(), DashNames.size()));
        stroke.SetColor(TAlphaColor(in.Int()));
        stroke.SetThickness(in.Float());
    }
}

void WriteMeta(TOut& out, TKRVObject* o)
{
    out.Str(o->ObjectType());
    out.Str(o->HtmlClasses());
    // The attribute lines travel as one string joined by line breaks, which ReadMeta splits again
    // with TextToLines.
    out.Str(o->DataAttributes().join(QStringLiteral("\r\n")));
    out.Bool(o->GetIsFrame());
    // The slide settings are present only for slides, and the target and autoplay flag further
    // down only with a link. ReadMeta decides both from the values it has just read.
    if (o->GetIsFrame()) {
        out.Int(int32_t(o->FrameTransition()));
        out.Double(o->FrameAnimationMultiplier());
        out.Double(o->FrameShowMultiplier());
        out.Int(int32_t(o->FramePosition()));
        out.Str(o->FrameNext());
        out.Str(o->FrameNotes());
    }
    // Any object may carry a title of its own (the document XML keeps it too).
    out.Str(o->FrameTitleRaw());
    out.Str(o->Href());
    if (!o->Href().isEmpty()) {
        out.Str(o->HrefTarget());
        out.Bool(o->HrefResumeAutoplay());
    }
    out.Str(o->HrefTitle());
    // The cursor is cut to 16 bits and widened again with its sign, so -21 is stored as -21 and
    // 65515 would be stored as -21 as well.
    out.Int(int32_t(int16_t(o->HrefCursor())));
    out.Int(int32_t(o->AnimationStack().size()));
    for (const TKRVAnimationItem* a : o->AnimationStack()) {
        out.Int(a->Index);
        out.Int(int32_t(a->Scope));
        out.Int(int32_t(a->Kind));
        out.Str(a->Trigger);
        out.Double(a->Value1);
        out.Double(a->Value2);
        out.Int(a->Value3);
        out.Str(a->Value4);
        out.Double(a->Duration);
        out.Double(a->Delay);
        out.Double(a->Pause);
        out.Int(int32_t(a->Interpolation));
        out.Bool(a->RepeatAni);
        out.Bool(a->ReverseAni);
        out.Bool(a->ExtraFrame);
        out.Bool(a->StartWithPrev);
    }
}

void ReadMeta(TIn& in, TKRVObject* o)
{
    o->SetObjectType(in.Str());
    o->SetHtmlClasses(in.Str());
    o->DataAttributes() = TextToLines(in.Str());
    const bool isFrame = in.Bool();
    o->SetIsFrame(isFrame);
    if (isFrame) {
        o->SetFrameTransition(Ordinal<TKRVObject::TTransitionType>(in.Int(), SlideTransitionNames.size()));
        o->SetFrameAnimationMultiplier(in.Float());
        o->SetFrameShowMultiplier(in.Float());
        o->SetFramePosition(Ordinal<TKRVObject::TKRVFramePosition>(in.Int(), SlidePositionNames.size()));
        o->SetFrameNext(in.Str());
        o->SetFrameNotes(in.Str());
    }
    o->SetFrameTitleRaw(in.Str());
    o->SetHref(in.Str());
    // This asks the object for the link just set, as WriteMeta did when it chose whether to add
    // the two fields; SetHref must not turn an empty link into a non-empty one or the reverse.
    if (!o->Href().isEmpty()) {
        o->SetHrefTarget(in.Str());
        o->SetHrefResumeAutoplay(in.Bool());
    }
    o->SetHrefTitle(in.Str());
    o->SetHrefCursor(in.Int());
    // With both strings empty an item holds five integers (20 bytes), two string lengths (8), five
    // doubles (40) and four flags (4), which makes 72 bytes. A count of 10 therefore needs at
    // least 720 bytes left.
    const int32_t count = in.Int();
    // The smallest item takes 4 * 4 + 2 * 4 + 8 * 5 + 4 bytes.
    if (count < 0 || qint64(count) * 72 > in.S.bytesAvailable())
        throw ESnapshotReadError("Invalid animation count in snapshot");
    // The items are owned here while reading, so an error frees them and the object keeps its
    // present animations.
    std::vector<std::unique_ptr<TKRVAnimationItem>> items;
    for (int32_t i = 0; i < count; ++i) {
        auto a = std::make_unique<TKRVAnimationItem>();
        a->Index = in.Int();
        a->Scope = Ordinal<TAnimationScope>(in.Int(), AnimationScopeNames.size());
        a->Kind = Ordinal<TAnimationKind>(in.Int(), AnimationKindNames.size());
        a->Trigger = in.Str();
        a->Value1 = in.Float();
        a->Value2 = in.Float();
        a->Value3 = in.Int();
        a->Value4 = in.Str();
        a->Duration = in.Float();
        a->Delay = in.Float();
        a->Pause = in.Float();
        a->Interpolation = Ordinal<TInterpolationType>(in.Int(), InterpolationNames.size());
        a->RepeatAni = in.Bool();
        a->ReverseAni = in.Bool();
        a->ExtraFrame = in.Bool();
        a->StartWithPrev = in.Bool();
        items.push_back(std::move(a));
    }
    // The list is replaced only once it was read whole.
    o->ClearAnimationStack(TAnimationScopes(0xFF));
    // Each item is released to the object, which owns it from then on.
    for (auto& a : items)
        o->AddAnimationItem(a.release());
}

void WriteData(TOut& out, TKRVObject* o, bool withBitmaps)
{
    if (auto* l = dynamic_cast<TKRVLine*>(o)) {
        out.Int(int32_t(l->LineStyle()));
        out.Int(int32_t(l->StartCap()));
        out.Int(int32_t(l->StartCapSize()));
        out.Int(int32_t(l->EndCap()));
        out.Int(int32_t(l->EndCapSize()));
    }
    if (auto* s = dynamic_cast<TKRVCustomShape*>(o)) {
        TShape* shape = s->Shape();
        // A 0 here means that no kind follows, and ReadData then keeps the shape the object has.
        out.Int(shape ? 1 : 0);
        if (auto* r = dynamic_cast<TRectangle*>(shape)) {
            out.Int(ShapeRectangle);
            out.Double(r->XRadius());
            out.Double(r->YRadius());
        } else if (dynamic_cast<TEllipse*>(shape)) {
            out.Int(ShapeEllipse);
        } else if (auto* p = dynamic_cast<TPath*>(shape)) {
            out.Int(ShapePath);
            out.Str(PathDataToSvg(p->Data()));
        } else if (shape) {
            out.Int(ShapeEllipse); // no other shape kinds exist
        }
        // Whether the fill follows is recorded, so that reading never
        // depends on the brush's mark at that later time.
        const bool stored = s->Fill().IsStored;
        // When this flag is false the whole fill is left out, and reading keeps the present one.
        out.Bool(stored);
        if (stored) {
            out.Bool(s->FillDefault());
            const TFillType type = s->FillType();
            out.Int(int32_t(type));
            out.Int(int32_t(s->FillColor()));
            // The fields that follow depend on the fill type: linear gradients add a second colour
            // and a direction, radial ones a second colour, bitmaps their picture if wanted, and
            // the remaining types an effect size. ReadData branches on the same type.
            if (type == TFillType::GradientLinear) {
                out.Int(int32_t(s->FillColor2()));
                out.Int(s->FillGradientDirection());
            } else if (type == TFillType::GradientRadial) {
                out.Int(int32_t(s->FillColor2()));
            } else if (type == TFillType::Bitmap) {
                if (withBitmaps)
                    out.Stream(s->FillImageName(), &s->FillImageData());
            } else {
                out.Double(s->FillEffectSize());
            }
        }
    }
    if (auto* t = dynamic_cast<TKRVTextShape*>(o)) {
        out.Int(int32_t(t->TextKind()));
        out.Bool(t->IsHTML());
        out.Str(t->HTML());
        out.Int(int32_t(t->VAlign()));
        out.Bool(t->AutoSize());
    }
    if (auto* image = dynamic_cast<TKRVCustomImage*>(o)) {
        // Without picture data the crop, corner radius, clip shape, skew and effects are still
        // stored, and reading applies them to the picture the object already has.
        if (withBitmaps)
            out.Stream(image->ImageName(), image->ImageData());
        const QRectF c = image->ImageCliprect();
        out.Double(c.left());
        out.Double(c.top());
        out.Double(c.right());
        out.Double(c.bottom());
        out.Int(image->ImageBorderRadius());
        out.Str(image->ImageClipShape().Data());
        for (int i = 0; i < 4; ++i) {
            out.Double(image->GetSkewPoint(i).x());
            out.Double(image->GetSkewPoint(i).y());
        }
        WriteEffects(out, image->ImageEffects(), 0);
    }
    if (auto* cursor = dynamic_cast<TKRVCursor*>(o)) {
        out.Double(cursor->Hotspot().x());
        out.Double(cursor->Hotspot().y());
    }
    // The sources of SVG images and audio go into the record whatever withBitmaps says; the flag
    // governs only pictures and picture fills.
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(o))
        out.Stream(svg->ImageName(), &svg->Source());
    if (auto* audio = dynamic_cast<TKRVAudio*>(o)) {
        out.Stream(audio->SourceName(), &audio->Source());
        out.Double(audio->Duration());
        // These two flags take four bytes each, unlike those written with Bool, and reading
        // accepts only 1 as true.
        out.Int(audio->ShowControls() ? 1 : 0);
        out.Int(audio->PauseSounds() ? 1 : 0);
        out.Int(audio->Ducking());
    }
}

void ReadData(TIn& in, TKRVObject* o, bool withBitmaps)
{
    if (auto* l = dynamic_cast<TKRVLine*>(o)) {
        l->SetLineStyle(Ordinal<TKRVLine::TLineStyle>(in.Int(), LineStyleNames.size()));
        l->SetStartCap(Ordinal<TKRVLine::TLineCap>(in.Int(), LineCapNames.size()));
        l->SetStartCapSize(Ordinal<TKRVLine::TLineCapSize>(in.Int(), CapSizeNames.size()));
        l->SetEndCap(Ordinal<TKRVLine::TLineCap>(in.Int(), LineCapNames.size()));
        l->SetEndCapSize(Ordinal<TKRVLine::TLineCapSize>(in.Int(), CapSizeNames.size()));
        l->Changed(l);
        l->Repaint();
    }
    if (auto* s = dynamic_cast<TKRVCustomShape*>(o)) {
        // Rectangle radii and path data are read into a shape still owned here, then released to
        // AddShape. A stored 0 skips this block.
        if (in.Int() == 1) {
            const int32_t kind = in.Int();
            // The shape is owned here until it is attached: a record that
            // ends inside its values throws.
            if (kind == ShapeRectangle) {
                auto r = std::make_unique<TRectangle>();
                r->SetXRadius(in.Float());
                r->SetYRadius(in.Float());
                s->AddShape(r.release());
            } else if (kind == ShapePath) {
                auto p = std::make_unique<TPath>();
                p->Data().SetData(in.Str());
                s->AddShape(p.release());
            } else {
                s->AddShape(new TEllipse());
            }
        }
        if (in.Bool()) {
            s->SetFillDefault(in.Bool());
            const TFillType type = Ordinal<TFillType>(in.Int(), FillTypeNames.size());
            s->SetFillType(type);
            s->SetFillColor(TAlphaColor(in.Int()));
            if (type == TFillType::GradientLinear) {
                s->SetFillColor2(TAlphaColor(in.Int()));
                s->SetFillGradientDirection(in.Int());
            } else if (type == TFillType::GradientRadial) {
                s->SetFillColor2(TAlphaColor(in.Int()));
            } else if (type == TFillType::Bitmap) {
                // The flag comes from the record's own group bits, so it matches what was written.
                // Without it the fill type is set but no picture is loaded.
                if (withBitmaps) {
                    QString name;
                    const QByteArray data = in.Stream(name);
                    s->LoadFillBitmapFromData(data, name);
                }
            } else {
                s->SetFillEffectSize(in.Float());
            }
        }
    }
    if (auto* t = dynamic_cast<TKRVTextShape*>(o)) {
        t->SetTextKind(Ordinal<TKRVTextShape::TTextKind>(in.Int(), TextKindNames.size()));
        // The flag stands before the text in the record but is set after it, so the stored flag
        // holds whatever SetHTML may do to it.
        const bool isHtml = in.Bool();
        t->SetHTML(in.Str());
        t->SetIsHTML(isHtml);
        t->SetVAlign(Ordinal<TKRVTextShape::TVerticalAlign>(in.Int(), VerticalAlignNames.size()));
        t->SetAutoSize(in.Bool());
    }
    if (auto* image = dynamic_cast<TKRVCustomImage*>(o)) {
        if (withBitmaps) {
            QString name;
            const QByteArray data = in.Stream(name);
            image->LoadFromData(data, name);
        }
        const double l = in.Double(), t = in.Double(), r = in.Double(), b = in.Double();
        image->SetImageCliprect(RectFromLTRB(l, t, r, b));
        image->SetImageBorderRadius(in.Int());
        TPathData clip;
        clip.SetData(in.Str());
        image->SetImageClipShape(&clip);
        for (int i = 0; i < 4; ++i) {
            const double x = in.Double(), y = in.Double();
            image->SetSkewPoint(i, QPointF(x, y));
        }
        // The effects are read into a separate list first, so a damaged list raises before the
        // picture's own effects are cleared.
        TKRVImageEffectList effects;
        int32_t tag = 0;
        ReadEffects(in, effects, tag);
        image->ClearImageEffects();
        for (auto& fx : effects)
            image->ImageEffects().push_back(std::move(fx));
        // Effects, crop and skew are rebuilt from the stored picture.
        image->RebuildBitmap();
        if (o->ShadowEffect())
            o->Repaint();
    }
    if (auto* cursor = dynamic_cast<TKRVCursor*>(o)) {
        const double x = in.Double(), y = in.Double();
        cursor->SetHotspot(QPointF(x, y));
    }
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(o)) {
        QString name;
        const QByteArray data = in.Stream(name);
        // The image is loaded again only if its bytes or its name differ, which spares the work
        // when a step changed something else.
        if (data != svg->Source() || name != svg->ImageName())
            svg->LoadFromData(data, name);
    }
    if (auto* audio = dynamic_cast<TKRVAudio*>(o)) {
        QString name;
        const QByteArray data = in.Stream(name);
        audio->LoadFromData(data, name);
        // The stored duration is set after loading, so it replaces one that loading may have
        // worked out.
        audio->SetDuration(in.Float());
        audio->SetShowControls(in.Int() == 1);
        audio->SetPauseSounds(in.Int() == 1);
        audio->SetDucking(in.Int());
    }
}

bool IsCanvas(const TKRVObject* o) { return o == nullptr; }

} // namespace

// Adds the group byte and the chosen groups behind whatever the array already holds. For example,
// props 17 (pPosition and pData) writes the byte, the position group and the data group without
// pictures; 81 adds pBitmap and with it the pictures. pBitmap without pData adds nothing but its
// bit, and a null object adds not even the byte.
void AppendObjectSnapshot(QByteArray& record, TKRVObject* object, TKRVWriteProperties props)
{
    if (IsCanvas(object))
        return;
    const bool all = props & pAll;
    const auto has = [&](TKRVWriteProperty p) { return all || (props & p); };
    TOut out(record);
    out.Byte(props);
    if (has(pPosition))
        WritePosition(out, object);
    if (has(pShadow))
        WriteShadow(out, object);
    if (has(pStroke))
        WriteStroke(out, object);
    if (has(pMeta))
        WriteMeta(out, object);
    if (has(pData))
        WriteData(out, object, all || (props & pBitmap));
}

// Only a complete write counts as success. For a null object the record is empty, and a stream
// that accepts a write of zero bytes gives true.
bool WriteObjectSnapshot(QIODevice& stream, TKRVObject* object, TKRVWriteProperties props)
{
    QByteArray bytes;
    AppendObjectSnapshot(bytes, object, props);
    return stream.write(bytes) == bytes.size();
}

void ReadObjectSnapshot(QIODevice& stream, TKRVObject* object)
{
    // Nothing is taken from the stream here, to match the writer, which stores nothing for a null
    // object.
    if (IsCanvas(object))
        return;
    TIn in(stream);
    // The record itself says which groups it holds, so the caller does not have to remember the
    // set used for writing.
    const uint8_t props = in.Byte();
    const bool all = props & pAll;
    const auto has = [&](TKRVWriteProperty p) { return all || (props & p); };
    QSizeF size;
    if (has(pPosition))
        size = ReadPosition(in, object);
    if (has(pShadow))
        ReadShadow(in, object);
    if (has(pStroke))
        ReadStroke(in, object);
    if (has(pMeta))
        ReadMeta(in, object);
    if (has(pData))
        ReadData(in, object, all || (props & pBitmap));
    // A table's width cannot be less than its content laid out: the size
    // read before the content may have been raised by the content it
    // replaced, so it goes in again.
    if (has(pPosition) && has(pData) && dynamic_cast<TKRVTextShape*>(object))
        object->SetSize(float(size.width()), float(size.height()));
    // The object is told of the change once more after all groups are in, when its state is
    // complete.
    object->Changed(object);
    object->Repaint();
}

bool WriteImageEffects(QIODevice& stream, const TKRVImageEffectList& effects, int32_t tag)
{
    TOut out;
    WriteEffects(out, effects, tag);
    return stream.write(out.Bytes) == out.Bytes.size();
}

void ReadImageEffects(QIODevice& stream, TKRVImageEffectList& effects, int32_t& tag)
{
    TIn in(stream);
    // The tag goes into a local first, so the caller's tag changes only when the whole list has
    // been read.
    int32_t readTag = 0;
    ReadEffects(in, effects, readTag);
    tag = readTag;
}
