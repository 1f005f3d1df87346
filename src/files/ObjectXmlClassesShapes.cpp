// Class data of lines, spotlights, shapes with a fill and text objects.
#include "files/CoveredPictures.h"
#include "files/DocumentXml.h"
#include "files/KRVWriter.h"
#include "files/ObjectXmlClasses.h"
#include "files/TableCellBound.h"
#include "files/XmlHelpers.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"
#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"
#include "platform/richtext/HtNode.h"
#include "platform/richtext/HtParser.h"
#include "platform/richtext/HtSerializer.h"

#include <QBuffer>
#include <cmath>

namespace {

// A radius within 0.0001 of zero counts as zero: 0.00005 is left out of the file, 0.001 is
// written. A NaN fails the comparison and so counts as not zero.
bool IsZero(float v) { return std::fabs(v) <= 0.0001f; }

// Rich text of a document comes from outside, as pasted HTML does, and goes
// on into exported SVG and web pages: the same rules drop scripts, frames,
// embedded objects, event handler attributes and script links. Markup that
// loses nothing under them is kept as it was stored, byte for byte.
QString UntrustedMarkup(const QString& html)
{
    if (html.isEmpty())
        return html;
    THtParseOptions untrusted;
    untrusted.Untrusted = true;
    bool dropped = false;
    untrusted.Dropped = &dropped;
    // The parser reports through the Dropped pointer, so the flag may be tested only after this
    // parse.
    const std::unique_ptr<THtNode> tree = THtParser::ParseDocument(html, untrusted);
    // Nothing dropped: the markup reads as it stands.
    if (!dropped)
        return html;
    // Both texts go through the same serializer, the second from a parse without the untrusted
    // rules. Differences between the stored spelling and the serializer's own cancel out, so the
    // comparison shows just what the rules removed. The stored text is replaced, by the
    // serializer's form, when the two differ.
    const QString cleaned = THtSerializer::Markup(tree.get(), false);
    const QString trusted = THtSerializer::Markup(THtParser::ParseDocument(html).get(), false);
    return cleaned == trusted ? html : cleaned;
}

// One end of a line: a child with the cap and its size.
void WriteLineEnd(pugi::xml_node e, const char* name, TKRVLine::TLineCap cap, TKRVLine::TLineCapSize size)
{
    pugi::xml_node end = e.append_child(name);
    WriteKeyword(end, "linecap", LineCapNames, int(cap));
    WriteKeyword(end, "capsize", CapSizeNames, int(size));
}

// Text objects and markers show no fill of their own: the reader ignores
// what the writer stores for them.
bool IgnoresStoredFill(const TKRVObject* o)
{
    // The table is recognised by its class name instead of a cast, so a class derived from it
    // under another name would need its own entry here.
    return dynamic_cast<const TKRVText*>(o) || dynamic_cast<const TKRVMarker*>(o)
           || o->ClassName() == QLatin1String("TKRVTable");
}

// Writes the geometry as a child element that ReadInnerShape finds again by its name. A null shape
// or one of another type fails the three casts and adds no child.
void WriteInnerShape(TKRVCustomShape* s, pugi::xml_node e)
{
    TShape* shape = s->Shape();
    if (auto* r = dynamic_cast<TRectangle*>(shape)) {
        pugi::xml_node c = e.append_child("rect");
        // A radius left out here reads back as 0 in ReadInnerShape, so square corners need no
        // attribute.
        if (!IsZero(r->XRadius()))
            WriteNumber(c, "x-radius", r->XRadius());
        if (!IsZero(r->YRadius()))
            WriteNumber(c, "y-radius", r->YRadius());
    } else if (dynamic_cast<TEllipse*>(shape)) {
        e.append_child("ellipse");
    } else if (auto* p = dynamic_cast<TPath*>(shape)) {
        WriteText(e.append_child("path"), "d", PathDataToSvg(p->Data()));
    }
}

void ReadInnerShape(TKRVCustomShape* s, pugi::xml_node e)
{
    // The first child with a known name decides and ends the search. Other children, such as the
    // text element of a text shape, are passed over; without a match the object gets no shape from
    // here.
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (NameIs(c, "rect")) {
            auto* r = new TRectangle();
            r->SetXRadius(ReadCoordinate(c, "x-radius", 0));
            r->SetYRadius(ReadCoordinate(c, "y-radius", 0));
            s->AddShape(r);
            return;
        }
        if (NameIs(c, "ellipse")) {
            s->AddShape(new TEllipse());
            return;
        }
        if (NameIs(c, "path")) {
            auto* p = new TPath();
            p->Data().SetData(ZeroNans(ReadText(c, "d")));
            s->AddShape(p);
            return;
        }
    }
}

} // namespace

// Replaces the upper-case text NAN, so "M NAN,5" becomes "M 0,5"; the match is case-sensitive. The
// caller's string stays unchanged because the replacing works on a copy. The SVG readers pass
// their path data through this too.
QString ZeroNans(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1String("NAN"), QLatin1String("0"));
}

// Like the other block functions, this one tests the class itself and leaves the element alone
// when the object is no line, so a caller need not sort objects beforehand.
void WriteLineBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* line = dynamic_cast<TKRVLine*>(o);
    if (!line)
        return;
    WriteNumber(e, "lineoffset", line->MiddleOffset());
    // The enum's number goes into the name table, and ReadLineBlock casts what it gets from the
    // same table back to the enum. The order of the table and of the enum must therefore stay in
    // step; this holds for the other keyword tables too.
    WriteKeyword(e, "linestyle", LineStyleNames, int(line->LineStyle()));
    WriteLineEnd(e, "startpoint", line->StartCap(), line->StartCapSize());
    WriteLineEnd(e, "endpoint", line->EndCap(), line->EndCapSize());
}

void ReadLineBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* line = dynamic_cast<TKRVLine*>(o);
    if (!line)
        return;
    using TCap = TKRVLine::TLineCap;
    using TSize = TKRVLine::TLineCapSize;
    line->SetMiddleOffset(ReadCoordinate(e, "lineoffset", 0));
    line->SetLineStyle(TKRVLine::TLineStyle(ReadKeyword(e, "linestyle", LineStyleNames)));
    // A missing end element leaves the cap and its size as the object had them, while the offset
    // and the style above are set in every case.
    if (pugi::xml_node start = e.child("startpoint")) {
        line->SetStartCap(TCap(ReadKeyword(start, "linecap", LineCapNames)));
        line->SetStartCapSize(TSize(ReadKeyword(start, "capsize", CapSizeNames)));
    }
    if (pugi::xml_node end = e.child("endpoint")) {
        line->SetEndCap(TCap(ReadKeyword(end, "linecap", LineCapNames)));
        line->SetEndCapSize(TSize(ReadKeyword(end, "capsize", CapSizeNames)));
    }
}

QString PointText(QPointF p)
{
    return QStringLiteral("point(%1,%2)").arg(FloatToXML(float(p.x())), FloatToXML(float(p.y())));
}

void WriteCalloutBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* callout = dynamic_cast<TKRVCalloutShape*>(o);
    if (!callout)
        return;
    // No pointer writes nothing, one is written as a pair of numbers, and two or more become one
    // text joined by semicolons. ReadCalloutBlock tells the forms apart by the attribute
    // pointer-x.
    const std::vector<QPointF> points = callout->GetValidPointerPoints();
    if (points.size() == 1) {
        WriteNumber(e, "pointer-x", float(points[0].x()));
        WriteNumber(e, "pointer-y", float(points[0].y()));
    } else if (points.size() > 1) {
        QStringList texts;
        for (const QPointF& p : points)
            texts << PointText(p);
        WriteText(e, "pointers", texts.join(u';'));
    }
}

void ReadCalloutBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* callout = dynamic_cast<TKRVCalloutShape*>(o);
    if (!callout)
        return;
    // The single form is told by its attribute, so that a pointer at x = 0
    // comes back too.
    if (HasAttribute(e, "pointer-x")) {
        // A missing pointer-y counts as 0. Returning here means that a list of pointers in the
        // same element is not looked at.
        callout->SetPointerPoint(0, QPointF(ReadCoordinate(e, "pointer-x", 0), ReadCoordinate(e, "pointer-y", 0)));
        return;
    }
    // The place in the list becomes the pointer's index, so pointers come back numbered from 0 in
    // the order in which they were written. ClampPoint bounds the points here, where the single
    // form goes through ReadCoordinate.
    const QList<QPointF> points = ParsePointList(ReadText(e, "pointers"));
    for (qsizetype i = 0; i < points.size(); ++i)
        callout->SetPointerPoint(int32_t(i), ClampPoint(points[i]));
}

void WriteStepTypeBlock(TKRVObject* o, pugi::xml_node e)
{
    if (auto* step = dynamic_cast<TKRVStepCallout*>(o))
        WriteKeyword(e, "steptype", StepTypeNames, int(step->StepType()));
}

void ReadStepTypeBlock(TKRVObject* o, pugi::xml_node e)
{
    if (auto* step = dynamic_cast<TKRVStepCallout*>(o))
        step->SetStepType(TStepType(ReadKeyword(e, "steptype", StepTypeNames)));
}

void WriteSpotlightBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* spot = dynamic_cast<TKRVSpotlight*>(o);
    if (!spot)
        return;
    WriteNumber(e, "spotlightcenter-x", float(spot->SpotlightCenter().x()));
    WriteNumber(e, "spotlightcenter-y", float(spot->SpotlightCenter().y()));
    WriteNumber(e, "spotlightsize-x", float(spot->SpotlightSize().x()));
    WriteNumber(e, "spotlightsize-y", float(spot->SpotlightSize().y()));
}

// A coordinate missing from the file is taken as 100, unlike margins and callout pointers, which
// fall back to 0.
void ReadSpotlightBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* spot = dynamic_cast<TKRVSpotlight*>(o);
    if (!spot)
        return;
    spot->SetSpotlightCenter(
        QPointF(ReadCoordinate(e, "spotlightcenter-x", 100), ReadCoordinate(e, "spotlightcenter-y", 100)));
    spot->SetSpotlightSize(QPointF(ReadCoordinate(e, "spotlightsize-x", 100), ReadCoordinate(e, "spotlightsize-y", 100)));
}

void WriteMarginsBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* text = dynamic_cast<TKRVTextShape*>(o);
    if (!text)
        return;
    const QMarginsF m = text->Margins();
    WriteNumber(e, "margin-left", float(m.left()));
    WriteNumber(e, "margin-top", float(m.top()));
    WriteNumber(e, "margin-right", float(m.right()));
    WriteNumber(e, "margin-bottom", float(m.bottom()));
}

void ReadMarginsBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* text = dynamic_cast<TKRVTextShape*>(o);
    if (!text)
        return;
    // QMarginsF takes left, top, right and bottom in this order; a margin missing from the file is
    // 0.
    text->SetMargins(QMarginsF(ReadCoordinate(e, "margin-left", 0), ReadCoordinate(e, "margin-top", 0),
                               ReadCoordinate(e, "margin-right", 0), ReadCoordinate(e, "margin-bottom", 0)));
}

void WriteFillBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e)
{
    auto* s = dynamic_cast<TKRVCustomShape*>(o);
    if (!s)
        return;
    // The geometry goes first because the returns below end the function for a default fill and
    // for a fill that is not stored; such shapes still need their outline in the file.
    WriteInnerShape(s, e);
    // A default fill is stored as a keyword without its colour. ReadFillBlock takes the colour
    // from the canvas's colour scheme, so the shape follows the scheme it is opened with.
    if (s->FillDefault()) {
        WriteText(e, "fill-type", QStringLiteral("default"));
        return;
    }
    if (!s->Fill().IsStored)
        return;
    const TFillType type = s->FillType();
    WriteKeyword(e, "fill-type", FillTypeNames, int(type));
    // The values written depend on the type: a plain colour has one colour, a radial gradient two,
    // and a linear gradient two and its direction.
    if (type == TFillType::Color || type == TFillType::GradientLinear || type == TFillType::GradientRadial)
        WriteColor(e, "fill", s->FillColor());
    if (type == TFillType::GradientLinear || type == TFillType::GradientRadial)
        WriteColor(e, "fill-color2", s->FillColor2());
    if (type == TFillType::GradientLinear)
        WriteInteger(e, "fill-gradient-direction", s->FillGradientDirection());
    if (type == TFillType::Bitmap) {
        // Covered bytes are used when the writer asks for them and CoveredFillData gives some;
        // otherwise the shape's own picture is written. The name is the same in both cases.
        const std::optional<QByteArray> covered
            = writer.CoverPicturesUnderRegions() ? CoveredFillData(*s) : std::nullopt;
        WriteMediaSource(writer, e, "fill-src", s->FillImageName(), covered ? *covered : s->FillImageData());
    }
    // ReadFillBlock sets the size to 0 when it finds none, so a type not listed here loses its
    // effect size on the way through the file.
    if (type == TFillType::None || type == TFillType::Color || TKRVCustomShape::IsEffectFill(type))
        WriteNumber(e, "fill-effect-size", s->FillEffectSize());
}

// Settles the fill in one of three ways (none for classes without a fill, the scheme's colour for
// a default fill, otherwise the stored values) and then reads the geometry for all three. A
// picture that fails to load is reported and does not stop the reading.
void ReadFillBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e)
{
    auto* s = dynamic_cast<TKRVCustomShape*>(o);
    if (!s)
        return;
    if (IgnoresStoredFill(o)) {
        s->SetFillDefault(false);
        s->SetFillType(TFillType::None);
    } else {
        const QString type = ReadText(e, "fill-type");
        s->SetFillDefault(type.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0);
        if (s->FillDefault()) {
            // Other fill attributes of the element are not read for a default fill: the colour is
            // looked up by the object's class name in the current scheme.
            s->SetFillType(TFillType::Color);
            s->SetFillColor(reader.Canvas()->ColorScheme().GetStyleset(o->ClassName()).FillColor);
        } else {
            TFillType fillType = TFillType(KeywordIndex(type, FillTypeNames));
            const QString fill = ReadText(e, "fill");
            // A stored colour outweighs the type None: an element with fill "#FF0000" whose type
            // reads as None becomes a plain red fill. WriteFillBlock writes no colour for None, so
            // a shape without a fill still comes back without one.
            if (!fill.isEmpty()) {
                s->SetFillColor(HtmlToColor(fill));
                if (fillType == TFillType::None)
                    fillType = TFillType::Color;
            }
            s->SetFillColor2(ReadColor(e, "fill-color2"));
            s->SetFillGradientDirection(ReadInteger(e, "fill-gradient-direction", 0));
            s->SetFillEffectSize(ReadCoordinate(e, "fill-effect-size", 0));
            // The type is set before the picture is loaded and stays Bitmap when no bytes are
            // found.
            s->SetFillType(fillType);
            const QString src = ReadText(e, "fill-src");
            if (fillType == TFillType::Bitmap) {
                std::optional<QByteArray> bytes = ReadPictureEntry(reader, archive, src, true);
                if (bytes && !bytes->isEmpty()) {
                    // The exception ends here, so that one bad picture costs a report and the
                    // shape's geometry below is still read.
                    try {
                        s->LoadFillBitmapFromData(*bytes, src);
                    } catch (const std::exception& ex) {
                        ReportLoadFailure(reader, e, QString::fromUtf8(ex.what()));
                    }
                }
            }
        }
    }
    // Reached from each branch above, so text objects and markers get their geometry although
    // their stored fill is ignored.
    ReadInnerShape(s, e);
}

void WriteTextBlock(TKRVObject* o, pugi::xml_node e)
{
    auto* text = dynamic_cast<TKRVTextShape*>(o);
    if (!text)
        return;
    WriteKeyword(e, "textkind", TextKindNames, int(text->TextKind()));
    WriteKeyword(e, "valign", VerticalAlignNames, int(text->VAlign()));
    // Written just when it is on, since ReadTextBlock takes a missing value as off.
    if (text->AutoSize())
        WriteBool(e, "autosize", true);
    WriteElementText(e.append_child("text"), text->HTML());
}

void ReadTextBlock(TKRVReader& reader, TKRVObject* o, pugi::xml_node e)
{
    auto* text = dynamic_cast<TKRVTextShape*>(o);
    if (!text)
        return;
    text->SetTextKind(TKRVTextShape::TTextKind(ReadKeyword(e, "textkind", TextKindNames)));
    // The alignment is set only when the file names one; otherwise the object keeps the alignment
    // it already has.
    if (!ReadText(e, "valign").isEmpty())
        text->SetVAlign(TKRVTextShape::TVerticalAlign(ReadKeyword(e, "valign", VerticalAlignNames)));
    text->SetAutoSize(ReadBool(e, "autosize", false));
    pugi::xml_node child;
    // The loop stops at the first text element. When there is none, the text of the object's own
    // element is taken as the markup.
    for (pugi::xml_node c = e.first_child(); c && !child; c = c.next_sibling())
        if (c.type() == pugi::node_element && NameIs(c, "text"))
            child = c;
    // Bounded first: the untrusted rules then parse only what is kept.
    bool cut = false;
    text->SetHTML(UntrustedMarkup(BoundTableCells(ElementText(child ? child : e), MaxReadTableCells, cut)));
    if (cut)
        reader.AddReadDrop(TKRVReader::TableCells);
    // Comes after SetHTML, so the markup has been handed over before the text is switched to
    // plain.
    if (reader.ReadProps() & TKRVReader::AllObjectsPlainText)
        text->SetIsHTML(false);
    // Called last, when kind, alignment, size mode and text are in place, so that the scheme is
    // applied to the finished text.
    text->StyleChanged(reader.Canvas()->ColorScheme());
}
