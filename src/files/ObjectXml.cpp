/*
 * Converts objects to XML elements and back, with nested objects under an "objects" child.
 * WriteObject writes common attributes, shadow and outline, animations and class data, then calls
 * itself for the children. ReadObjects walks a list of elements; for each one an object is
 * created, given its parent and name, filled by ReadObjectData, and its own list is read in turn.
 * An ordinary error is reported to the reader and costs only the element concerned, while
 * EDocumentRejected ends the whole read. Many attributes are left out at their default, so the
 * fallback values used in reading must match those the writer omits.
 */
#include "files/ObjectXml.h"

#include "files/DocumentXml.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ObjectXmlClasses.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVObject.h"
#include "model/KRVShadowEffect.h"
#include "model/ValueHelpers.h"

#include <QSet>
#include <cmath>
#include <memory>

namespace {

using TTransition = TKRVObject::TTransitionType;

// Documents before this version wrote a "frame-title" that is not read.
constexpr int32_t FirstVersionWithFrameTitle = 104;
// Sizes beyond this (or not finite) are damage, not content.
constexpr float DamagedObjectSize = 200.0f;
// An object scaled beyond this (either way) would draw nothing sensible.
constexpr float MaxScale = 10'000.0f;

// Link cursors by name; other cursor values are not stored.
struct TCursorName {
    int32_t Cursor;
    const char* Name;
};
// Also the cursor a link gets when its element names none that is known.
constexpr int32_t HandPointCursor = -21;
const TCursorName CursorNames[] = {
    {0, "auto"}, {3, "grab"}, {4, "zoom-in"}, {5, "zoom-out"}, {HandPointCursor, "pointer"}, {-20, "help"}};

// Values within 0.0001 of zero count as zero, so 0.00005 does too. This also keeps tiny scales
// from being used as divisors in ReadObjectData.
bool IsZero(float v) { return std::fabs(v) <= 0.0001f; }

bool IsDefault(const QString& value) { return value.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0; }

// A data attribute name ("data-" and this) that XML accepts: letters,
// digits, "-", "_" and ".".
bool IsDataName(const QString& name)
{
    // An empty name would leave a bare "data-" as the attribute.
    if (name.isEmpty())
        return false;
    // The test goes by single UTF-16 units, so characters stored as surrogate pairs are refused,
    // even letters.
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u'.')
            return false;
    return true;
}

// --------------------------------------------------------------- writing

void WriteCommonAttributes(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e)
{
    WriteNumber(e, "x", float(o->Position().x()));
    WriteNumber(e, "y", float(o->Position().y()));
    WriteText(e, "id", o->Name());
    WriteNumber(e, "width", o->Width());
    WriteNumber(e, "height", o->Height());
    WriteNumber(e, "rotation", o->RotationAngle());
    WriteNumber(e, "scale", float(o->Scale().x()));
    WriteNumber(e, "opacity", o->Opacity());
    // Flags are written only when they differ from the fallback in ReadObjectData: false for
    // locked, alignparent, clipchildren and magnetic, true for visible and display. Changing a
    // fallback on one side alone would alter documents when they are read back.
    if (o->Locked())
        WriteBool(e, "locked", true);
    if (o->AlignParent())
        WriteBool(e, "alignparent", true);
    if (o->ClipChildren())
        WriteBool(e, "clipchildren", true);
    if (!o->Visible())
        WriteBool(e, "visible", false);
    if (o->Magnetic())
        WriteBool(e, "magnetic", true);
    if (!o->Display())
        WriteBool(e, "display", false);
    if (!o->ObjectType().isEmpty())
        WriteText(e, "objecttype", o->ObjectType());
    if (!o->HtmlClasses().isEmpty())
        WriteText(e, "class", o->HtmlClasses());
    // The first line with a given name is written and later ones are reported. Names are compared
    // after trimming and with case, so "a" and "A" are two names.
    QSet<QString> written;
    for (const QString& line : o->DataAttributes()) {
        const QString name = LineName(line).trimmed();
        // Names XML cannot take, and repeated names, would make the whole
        // document unreadable; they are left out, and the writer says so.
        if (!IsDataName(name) || written.contains(name)) {
            writer.AddReport(QStringLiteral("The data attribute \"%1\" of \"%2\" was not saved: %3")
                                 .arg(name, o->Name(),
                                      written.contains(name) ? QStringLiteral("the name is used twice")
                                                             : QStringLiteral("the name cannot be stored")));
            continue;
        }
        written.insert(name);
        WriteText(e, (QStringLiteral("data-") + name).toUtf8().constData(), LineValue(line));
    }
    // A slide without a transition gets the multiplier 0, because ReadSlideAttributes takes 0 to
    // mean no transition when "frame-transition" is absent. The slide's own multiplier is not kept
    // in that case and reads back as 0.
    if (o->GetIsFrame()) {
        if (o->FrameTransition() == TTransition::ttNone)
            WriteText(e, "frame-animation-multiplier", QStringLiteral("0"));
        else if (!SameValue(o->FrameAnimationMultiplier(), 1))
            WriteNumber(e, "frame-animation-multiplier", o->FrameAnimationMultiplier());
        if (!SameValue(o->FrameShowMultiplier(), 1))
            WriteNumber(e, "frame-show-multiplier", o->FrameShowMultiplier());
        WriteKeyword(e, "frame-position", SlidePositionNames, int(o->FramePosition()));
        WriteKeyword(e, "frame-transition", SlideTransitionNames, int(o->FrameTransition()));
        if (!o->FrameNext().isEmpty())
            WriteText(e, "frame-next", o->FrameNext());
        if (!o->FrameNotes().isEmpty())
            WriteText(e, "frame-notes", o->FrameNotes());
    }
    if (!o->FrameTitleRaw().isEmpty())
        WriteText(e, "frame-title", o->FrameTitleRaw());
    if (!o->HrefTitle().isEmpty())
        WriteText(e, "title", o->HrefTitle());
    for (const TCursorName& c : CursorNames)
        if (c.Cursor == o->HrefCursor())
            WriteText(e, "cursor", QLatin1String(c.Name));
    // The target and the autoplay flag are stored only together with a link.
    if (!o->Href().isEmpty()) {
        WriteText(e, "href", o->Href());
        if (!o->HrefTarget().isEmpty())
            WriteText(e, "target", o->HrefTarget());
        if (o->HrefResumeAutoplay())
            WriteBool(e, "resume-autoplay", true);
    }
}

void WriteShadowAndStroke(TKRVObject* o, pugi::xml_node e)
{
    // The presence of "shadow-direction" is what tells ReadShadow that there is a shadow, so it
    // has to be written for each one, even when the angle is 0.
    if (TKRVShadowEffect* s = o->ShadowEffect()) {
        WriteColor(e, "shadow-color", s->ShadowColor());
        WriteNumber(e, "shadow-distance", s->Distance());
        WriteNumber(e, "shadow-softness", s->Softness());
        WriteNumber(e, "shadow-direction", s->Direction());
        WriteNumber(e, "shadow-opacity", s->Opacity());
    }
    const TKRVOutlineBrush& stroke = o->Stroke();
    // Line style, colour and width each have a default mark of their own, so one may follow the
    // colour scheme while the others are fixed. The brush kind is not stored: a dash name reads
    // back as a solid brush with that dash.
    if (o->StrokeDefault())
        WriteText(e, "stroke", QStringLiteral("default"));
    else if (stroke.Kind() != TBrushKind::None)
        WriteKeyword(e, "stroke", DashNames, int(stroke.Dash()));
    else
        WriteText(e, "stroke", QStringLiteral("none"));
    if (o->StrokeColorDefault())
        WriteText(e, "stroke-color", QStringLiteral("default"));
    else
        WriteColor(e, "stroke-color", stroke.Color());
    if (o->StrokeWidthDefault())
        WriteText(e, "stroke-width", QStringLiteral("default"));
    else
        WriteNumber(e, "stroke-width", stroke.Thickness());
}

void WriteAnimation(const TKRVAnimationItem& a, pugi::xml_node e)
{
    WriteInteger(e, "index", a.Index);
    WriteKeyword(e, "scope", AnimationScopeNames, int(a.Scope));
    WriteKeyword(e, "kind", AnimationKindNames, int(a.Kind));
    if (a.RepeatAni)
        WriteBool(e, "repeat", true);
    if (a.ReverseAni)
        WriteBool(e, "reverse", true);
    // Slide-in and slide-out animations store no trigger, and only they store the extra-frame
    // flag.
    const bool onSlide = a.Scope == TAnimationScope::FrameIn || a.Scope == TAnimationScope::FrameOut;
    if (!onSlide)
        WriteText(e, "trigger", a.Trigger);
    WriteKeyword(e, "interpolation", InterpolationNames, int(a.Interpolation));
    if (onSlide && a.ExtraFrame)
        WriteBool(e, "extraframe", true);
    if (a.StartWithPrev)
        WriteBool(e, "startwithprev", true);
    // The compact form uses one "value" when the second and third values are zero. ReadAnimation
    // looks for "value1" first and then for "value", so Value1 = 0.5 comes back from either form.
    // A second value as small as 0.00005 is dropped and reads back as 0.
    if (IsZero(a.Value2) && a.Value3 == 0) {
        WriteNumber(e, "value", a.Value1);
    } else {
        WriteNumber(e, "value1", a.Value1);
        WriteNumber(e, "value2", a.Value2);
        WriteInteger(e, "value3", a.Value3);
    }
    // Also in the compact form: a colour animation keeps its second colour here.
    if (!a.Value4.isEmpty())
        WriteText(e, "value4", a.Value4);
    WriteNumber(e, "duration", a.Duration);
    WriteNumber(e, "delay", a.Delay);
    WriteNumber(e, "pause", a.Pause);
}

// The data of the object's own class (line ends, fills, text, pictures,
// media). Slides, links and groups have none; each block passes over
// objects of other classes.
void WriteClassBlocks(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e)
{
    WriteLineBlock(o, e);
    WriteCalloutBlock(o, e);
    WriteStepTypeBlock(o, e);
    WriteSpotlightBlock(o, e);
    WriteMarginsBlock(o, e);
    WriteFillBlock(writer, o, e);
    WriteTextBlock(o, e);
    WritePictureBlock(writer, o, e);
    WriteCursorBlock(o, e);
    WriteSvgBlock(writer, o, e);
    WriteAudioBlock(writer, o, e);
}

// --------------------------------------------------------------- reading

float ReadSize(pugi::xml_node e, const char* name)
{
    // A missing size becomes 100, and one that is not finite or exceeds MaxCoordinate becomes 200.
    // A stored 0 passes through, and ReadObjectData deals with it once the scale is known.
    const float v = ReadNumber(e, name, 100);
    return std::isfinite(v) && std::fabs(v) <= MaxCoordinate ? v : DamagedObjectSize;
}

void ReadStroke(TKRVReader& reader, TKRVObject* o, pugi::xml_node e)
{
    // The word "default" is replaced by the scheme's values right here, so the canvas must have
    // its colour scheme before objects are read. The default marks are set on the object as well,
    // which lets it be written as "default" again.
    const TKRVCanvasStyleset& set = reader.Canvas()->ColorScheme().GetStyleset(o->ClassName());
    TKRVOutlineBrush& stroke = o->Stroke();

    const QString kind = ReadText(e, "stroke");
    o->SetStrokeDefault(IsDefault(kind));
    if (o->StrokeDefault()) {
        stroke.SetKind(set.Kind);
        stroke.SetDash(set.Dash);
    } else if (!kind.isEmpty() && kind.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
        const auto dash = TStrokeDash(KeywordIndex(kind, DashNames));
        stroke.SetKind(TBrushKind::Solid);
        stroke.SetDash(dash);
        // The line cap has no attribute of its own and is derived from the dash: round for dots,
        // flat for the other styles.
        stroke.SetCap(dash == TStrokeDash::Dot ? TStrokeCap::Round : TStrokeCap::Flat);
    } else {
        // A missing "stroke" attribute ends up here just like "none".
        stroke.SetKind(TBrushKind::None);
    }

    const QString color = ReadText(e, "stroke-color");
    o->SetStrokeColorDefault(IsDefault(color));
    stroke.SetColor(o->StrokeColorDefault() ? set.Color : HtmlToColor(color));

    const QString width = ReadText(e, "stroke-width");
    o->SetStrokeWidthDefault(IsDefault(width));
    // A missing or unreadable width gives 0, and a fixed width is held between 0 and
    // MaxStrokeWidth.
    stroke.SetThickness(o->StrokeWidthDefault() ? set.Thickness
                                                : ClampNumber(XMLToFloat(width, 0), 0, MaxStrokeWidth, 0));
}

void ReadLinkAttributes(TKRVObject* o, pugi::xml_node e)
{
    o->SetHref(ReadText(e, "href"));
    o->SetHrefTarget(ReadText(e, "target"));
    o->SetHrefTitle(ReadText(e, "title"));
    const QString cursor = ReadText(e, "cursor");
    bool known = false;
    for (const TCursorName& c : CursorNames)
        if (cursor.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            o->SetHrefCursor(c.Cursor);
            known = true;
        }
    // A link without a known cursor name gets the hand. An object without a link keeps the cursor
    // it was created with.
    if (!known && !o->Href().isEmpty())
        o->SetHrefCursor(HandPointCursor);
    o->SetHrefResumeAutoplay(ReadBool(e, "resume-autoplay", false));
}

void ReadDataAttributes(TKRVObject* o, pugi::xml_node e)
{
    // The prefix is matched without regard to case and its five characters are cut off, so
    // data-price="12" sets the line named "price" to 12. SetLineValue works on the list the object
    // already has.
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
        if (qstrnicmp(a.name(), "data-", 5) == 0)
            SetLineValue(o->DataAttributes(), QString::fromUtf8(a.name() + 5), QString::fromUtf8(a.value()));
}

std::unique_ptr<TKRVAnimationItem> ReadAnimation(pugi::xml_node e)
{
    auto a = std::make_unique<TKRVAnimationItem>();
    // A negative index is raised to 0.
    a->Index = std::max(0, ReadInteger(e, "index", 0));
    a->Scope = TAnimationScope(ReadKeyword(e, "scope", AnimationScopeNames));
    a->Kind = TAnimationKind(ReadKeyword(e, "kind", AnimationKindNames));
    a->RepeatAni = ReadBool(e, "repeat", false);
    a->ReverseAni = ReadBool(e, "reverse", false);
    a->Trigger = ReadText(e, "trigger");
    a->Interpolation = TInterpolationType(ReadKeyword(e, "interpolation", InterpolationNames));
    a->ExtraFrame = ReadBool(e, "extraframe", false);
    a->StartWithPrev = ReadBool(e, "startwithprev", false);
    // The inner read serves the compact form, in which "value" stands in for "value1"; with
    // neither present the result is 0.
    a->Value1 = ReadNumber(e, "value1", ReadNumber(e, "value", 0));
    a->Value2 = ReadNumber(e, "value2", 0);
    a->Value3 = ReadInteger(e, "value3", 0);
    a->Value4 = ReadText(e, "value4");
    a->Duration = ReadNumber(e, "duration", 0);
    // With 0 as the first argument, std::max returns 0 for a negative delay and also for one that
    // is not a number.
    a->Delay = std::max(0.0f, ReadNumber(e, "delay", 0));
    a->Pause = std::max(0.0f, ReadNumber(e, "pause", 0));
    return a;
}

void ReadAnimations(TKRVReader& reader, TKRVObject* o, pugi::xml_node e)
{
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || !NameIs(c, "animation"))
            continue;
        // When animations are not wanted, each one left out is noted as a drop, so the caller can
        // learn that the document held more than was read.
        if (!(reader.ReadProps() & TKRVReader::Animations)) {
            reader.AddReadDrop(TKRVReader::Animations);
            continue;
        }
        std::unique_ptr<TKRVAnimationItem> item = ReadAnimation(c);
        // The item is released only after the object has accepted it; if the call throws, the
        // unique_ptr still frees it.
        o->AddAnimationItem(item.get());
        item.release();
    }
}

void ReadShadow(TKRVObject* o, pugi::xml_node e)
{
    // The direction alone decides whether there is a shadow. The other shadow attributes are
    // ignored without it, and when it is there their missing values become 0, opacity included.
    if (ReadText(e, "shadow-direction").isEmpty())
        return;
    o->SetShadow(true);
    TKRVShadowEffect* s = o->ShadowEffect();
    s->SetShadowColor(ReadColor(e, "shadow-color"));
    s->SetDistance(ReadCoordinate(e, "shadow-distance", 0));
    s->SetSoftness(ReadClamped(e, "shadow-softness", 0, 0, MaxShadowSoftness));
    s->SetDirection(ReadCoordinate(e, "shadow-direction", 0));
    s->SetOpacity(ReadClamped(e, "shadow-opacity", 0, 0, 1));
}

void ReadSlideAttributes(TKRVReader& reader, TKRVObject* o, pugi::xml_node e)
{
    // This runs for every object, slide or not. Where the attributes are missing, the multipliers
    // become 1 and the transition is derived below.
    const float multiplier = ReadNumber(e, "frame-animation-multiplier", 1);
    o->SetFrameAnimationMultiplier(multiplier);
    const QString transition = ReadText(e, "frame-transition");
    // Without a stored transition the multiplier decides: "0" gives none, while a missing
    // multiplier counts as 1 and gives pan and rotate.
    if (transition.isEmpty())
        o->SetFrameTransition(IsZero(multiplier) ? TTransition::ttNone : TTransition::ttPanRotate);
    else
        o->SetFrameTransition(TTransition(KeywordIndex(transition, SlideTransitionNames)));
    o->SetFrameShowMultiplier(ReadNumber(e, "frame-show-multiplier", 1));
    o->SetFramePosition(TKRVObject::TKRVFramePosition(ReadKeyword(e, "frame-position", SlidePositionNames)));
    o->SetFrameNext(ReadText(e, "frame-next"));
    if (reader.Version() >= FirstVersionWithFrameTitle)
        o->SetFrameTitleRaw(ReadText(e, "frame-title"));
    o->SetFrameNotes(ReadText(e, "frame-notes"));
}

// The data of the object's own class; see WriteClassBlocks.
void ReadClassBlocks(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e)
{
    // Position, size, link, outline and animations are already set when these blocks run; scale,
    // rotation, opacity and shadow follow later.
    ReadStepTypeBlock(o, e);
    ReadCalloutBlock(o, e);
    ReadSpotlightBlock(o, e);
    ReadMarginsBlock(o, e);
    ReadFillBlock(reader, archive, o, e);
    ReadLineBlock(o, e);
    ReadTextBlock(reader, o, e);
    ReadPictureBlock(reader, archive, o, e);
    ReadCursorBlock(o, e);
    ReadSvgBlock(reader, archive, o, e);
    ReadAudioBlock(reader, archive, o, e);
}

// Reads the element's attributes and children into the new object.
void ReadObjectData(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e, int nesting,
                    bool& result)
{
    o->SetPosition(QPointF(ReadCoordinate(e, "x", 0), ReadCoordinate(e, "y", 0)));
    // Both sizes are kept as read, because the zero test further down needs the stored values and
    // not what the class blocks may have made of the object's size.
    const float width = ReadSize(e, "width");
    const float height = ReadSize(e, "height");
    o->SetSize(width, height);
    ReadLinkAttributes(o, e);
    ReadStroke(reader, o, e);
    o->SetObjectType(ReadText(e, "objecttype"));
    o->SetHtmlClasses(ReadText(e, "class"));
    ReadDataAttributes(o, e);
    o->SetLocked(ReadBool(e, "locked", false));
    o->SetAlignParent(ReadBool(e, "alignparent", false));
    o->SetClipChildren(ReadBool(e, "clipchildren", false));
    o->SetVisible(ReadBool(e, "visible", true));
    o->SetMagnetic(ReadBool(e, "magnetic", false));
    o->SetDisplay(ReadBool(e, "display", true));

    ReadAnimations(reader, o, e);
    ReadClassBlocks(reader, archive, o, e);

    // With a scale of 2, a stored width of 0 becomes 100 / 2 = 50, while a height that was stored
    // as non-zero keeps the value the object has by now. Negative scales are allowed down to
    // -MaxScale.
    const float scale = ReadClamped(e, "scale", 1, -MaxScale, MaxScale);
    o->SetScale(QPointF(scale, scale));
    o->SetRotationAngle(ReadCoordinate(e, "rotation", 0));
    // A width or height stored as 0 becomes 100 divided by the scale (left
    // alone when the scale is 0 too).
    if (!IsZero(scale) && (IsZero(width) || IsZero(height)))
        o->SetSize(IsZero(width) ? 100 / scale : o->Width(), IsZero(height) ? 100 / scale : o->Height());
    o->SetOpacity(ReadClamped(e, "opacity", 1, 0, 1));
    ReadShadow(o, e);
    ReadSlideAttributes(reader, o, e);

    // Children are read last, when their parent has its final place, size and scale. The nesting
    // level grows by one for each list and is checked in ReadObjectElement.
    if (pugi::xml_node children = e.child("objects"))
        result = ReadObjects(reader, archive, children, o, nesting + 1);
}

void ReadObjectElement(TKRVReader& reader, TZipReader& archive, pugi::xml_node e, TKRVBase* parent, int nesting,
                       bool& result)
{
    TKRVCanvas& canvas = *reader.Canvas();
    const QString elementName = NodeName(e);
    const QString id = ReadText(e, "id");
    try {
        // An id that is no identifier cannot be a name: the object keeps the
        // name it is created with, and the conversion list says so.
        const QString wanted = id.isEmpty() ? elementName : id;
        // FindUniqueName may return a name other than the one wanted, so the stored id and the
        // name really given are recorded as a pair. An element without an id uses its element name
        // as the wanted one.
        const QString name = TComponent::IsValidIdent(wanted) ? canvas.FindUniqueName(wanted) : QString();
        if (!name.isEmpty())
            reader.AddNameConversion(id.isEmpty() ? name : id, name);
        // This limits the recursion through ReadObjectData and ReadObjects. The error is caught
        // below, so the element is reported and left out with its children while its siblings are
        // still read.
        if (nesting >= MaxObjectNesting)
            throw std::runtime_error("The objects are nested too deeply");

        TKRVObject* o = CreateObjectForElement(reader, elementName);
        // An element for which no object can be created is passed over without a report.
        if (!o)
            return;
        // With AllFrames unset, a slide stays only if CountFrameRead gives 0; with NoFrames set,
        // not even that one stays. The test goes by class and not by GetIsFrame.
        if (dynamic_cast<TKRVFrame*>(o)) {
            const bool earlierSlide = reader.CountFrameRead() > 0;
            const bool noFrames = reader.ReadProps() & TKRVReader::NoFrames;
            if (noFrames || (!(reader.ReadProps() & TKRVReader::AllFrames) && earlierSlide)) {
                // Callers look for either flag when slides were left out.
                reader.AddReadDrop(TKRVReader::AllFrames);
                if (noFrames)
                    reader.AddReadDrop(TKRVReader::NoFrames);
                // The slide is deleted before it has a parent or any data, and the elements nested
                // in it are never visited.
                delete o;
                return;
            }
        }
        o->SetParent(parent);
        if (!name.isEmpty())
            o->SetName(name);
        else
            reader.AddNameConversion(id.isEmpty() ? o->Name() : id, o->Name());
        ReadObjectData(reader, archive, o, e, nesting, result);
        o->Changed(o);
        o->Repaint();
    } catch (const EDocumentRejected&) {
        // This handler must stand before the general one, so that a rejected document stops the
        // whole read instead of being reported as the error of a single object.
        throw;
    } catch (const std::exception& ex) {
        reader.ReportObjectError(id, QString::fromUtf8(ex.what()));
    }
}

} // namespace

void WriteObject(TKRVWriter& writer, TKRVObject* object, pugi::xml_node parentNode)
{
    // The first four characters of the class name are cut off and the rest is put in lower case,
    // so "TKRVLine" is stored as "line". CreateObjectForElement puts "TKRV" back in front.
    pugi::xml_node e = parentNode.append_child(object->ClassName().mid(4).toLower().toUtf8().constData());
    WriteCommonAttributes(writer, object, e);
    WriteShadowAndStroke(object, e);
    for (const TKRVAnimationItem* a : object->AnimationStack())
        WriteAnimation(*a, e.append_child("animation"));
    WriteClassBlocks(writer, object, e);
    pugi::xml_node children;
    // The "objects" element is created with the first child, so an object without children has
    // none. The children keep their order in the document.
    for (TKRVObject* child : ObjectChildren(*object)) {
        if (!children)
            children = e.append_child("objects");
        WriteObject(writer, child, children);
    }
}

bool ReadObjects(TKRVReader& reader, TZipReader& archive, pugi::xml_node objectsNode, TKRVBase* parent, int nesting)
{
    // A missing list answers false, the same as a read that was stopped, so ReadObjectData tests
    // for the element before it calls.
    if (!objectsNode)
        return false;
    TKRVCanvas* canvas = reader.Canvas();
    const bool toTemplates = parent == canvas->Templates();
    // Only the two outermost lists report progress: the canvas's objects run from 10 to 80 and the
    // templates from 80 to 100. Lists inside objects stay silent.
    const bool reportProgress = reader.OnProgress && (parent == canvas || toTemplates);
    const int base = toTemplates ? 80 : 10;
    const int span = toTemplates ? 20 : 70;

    // The elements are gathered first because the progress needs their number; text and comments
    // between them are left out.
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node e = objectsNode.first_child(); e; e = e.next_sibling())
        if (e.type() == pugi::node_element)
            elements.push_back(e);
    // At least 1, so that a list with a single element does not divide by zero. With five canvas
    // elements last is 4, and the third one reports 10 + 2 / 4 * 70 = 45.
    const double last = std::max<double>(1, double(elements.size()) - 1);

    bool result = true;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (reportProgress)
            result = reader.DoProgress(base + int(std::nearbyint(double(i) / last * span)), result);
        // A false answer from the progress callback ends the loop before the next element; objects
        // read up to then stay in place.
        if (!result)
            break;
        ReadObjectElement(reader, archive, elements[i], parent, nesting, result);
    }
    return result;
}

TKRVObject* CreateObjectForElement(TKRVReader& reader, const QString& elementName)
{
    // The result is null when the factory knows no such class, and ReadObjectElement checks for
    // that.
    return TKRVObject::CreateObjectFromClassname(QStringLiteral("TKRV") + elementName, reader.Canvas());
}
