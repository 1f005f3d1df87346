// Fills, strokes, drop shadows and the primitives of lines, shapes,
// callouts, spotlights and markers in the SVG export.
#include "files/KRVExporter.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVWebFrame.h"
#include "model/PictureHelpers.h"
#include "model/ValueHelpers.h"

#include <QBuffer>
#include <QIODevice>
#include <cmath>

namespace {

QString F2(double v) { return FloatToSvgStr(2, float(v)); }
// An alpha byte becomes an SVG opacity from 0 to 1: 255 gives 1, and 51 gives 51 / 255 = 0.2.
QString AlphaText(TAlphaColor c) { return F2(AlphaOf(c) / 255.0); }

// A kind other than None is not enough, since a thickness of 0 also counts as no stroke. FillText
// and StrokeText both ask here, so they agree on whether an outline is drawn.
bool StrokeShows(const TStrokeBrush& stroke) { return stroke.Kind() != TBrushKind::None && stroke.Thickness() != 0; }

// The picture file as a data URI. The type comes from the bytes; what a
// browser may not show everywhere (BMP, TIFF, WebP) is encoded as PNG.
QString PictureDataURI(const QByteArray& data)
{
    // A recognised type lets the original bytes go into the URI unchanged. The name "picture." is
    // made up, as GetMimeType is given a file name.
    const QString type = TKRVExporter::PictureFileType(data);
    if (!type.isEmpty())
        return TKRVExporter::StreamToDataURI(data, TKRVExporter::GetMimeType(QStringLiteral("picture.") + type));
    QImage image;
    // Bytes that cannot be decoded give an empty string, which FillText turns into an invisible
    // fill.
    if (!BitmapCodec::Decode(data, image))
        return QString();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, png, QStringLiteral("png"));
    return TKRVExporter::StreamToDataURI(png.data(), QStringLiteral("image/png"));
}

// The fill attributes of a custom shape (empty when its fill is not stored).
// CoveredFill and CoveredEffect, when not null, stand for the fill's
// picture: with the regions above the shape burnt in.
QString FillText(const TKRVCustomShape& shape, TSvgDocumentParts& parts, const QByteArray* coveredFill,
                 const TBitmap* coveredEffect)
{
    const TKRVFillBrush& brush = shape.Fill();
    // This return comes before any definition is added, so such a shape leaves nothing behind in
    // parts.Defs.
    if (!brush.IsStored)
        return QString();
    const QString name = shape.Name();
    const TAlphaColor c1 = shape.FillColor();
    // A linear gradient runs from the first colour to the second; a radial one
    // is painted with the second colour at the centre and the first at the
    // rim, and the SVG's first stop is its centre.
    auto stops = [&](bool radial = false) {
        const TAlphaColor from = radial ? shape.FillColor2() : c1, to = radial ? c1 : shape.FillColor2();
        return QStringLiteral("<stop offset=\"0%\" style=\"stop-color:%1;stop-opacity:%2\"></stop>"
                              "<stop offset=\"100%\" style=\"stop-color:%3;stop-opacity:%4\"></stop>")
            .arg(ColorToHtml(from), AlphaText(from), ColorToHtml(to), AlphaText(to));
    };
    QString picture;
    // Effect pictures keep this setting and are stretched to the whole box; the Bitmap case below
    // clears it so that its picture is cropped instead.
    bool stretch = true;
    switch (shape.FillType()) {
    case TFillType::None:
        // By SVG's default pointer rules a fill of "none" does not react to the mouse, while a
        // fill at opacity 0 still does. A shape with neither fill nor outline therefore keeps an
        // area that can be hovered or clicked.
        return StrokeShows(shape.Stroke()) ? QStringLiteral("fill=\"none\"") : QStringLiteral("fill-opacity=\"0\"");
    case TFillType::Color: {
        QString text = QStringLiteral("fill=\"%1\"").arg(ColorToHtml(c1));
        // SVG takes a missing fill-opacity as 1, so an opaque colour needs no attribute.
        if (AlphaOf(c1) != 255)
            text += QStringLiteral(" fill-opacity=\"%1\"").arg(AlphaText(c1));
        return text;
    }
    case TFillType::GradientLinear: {
        const TGradient& g = brush.Gradient();
        // Gradient positions are fractions of the shape's box and are written as whole
        // percentages, so 0.25 becomes 25; the percent sign itself stands in the template after
        // the placeholder.
        auto pc = [](double v) { return QString::number(RoundEven(v * 100)); };
        parts.Defs.append(QStringLiteral("<linearGradient id=\"%1:gradient\" x1=\"%2%\" y1=\"%3%\" x2=\"%4%\" y2=\"%5%\">")
                              .arg(name, pc(g.StartPosition().x()), pc(g.StartPosition().y()), pc(g.StopPosition().x()),
                                   pc(g.StopPosition().y()))
                          + stops() + QStringLiteral("</linearGradient>"));
        return QStringLiteral("fill=\"url(#%1:gradient)\"").arg(name);
    }
    case TFillType::GradientRadial:
        // The brush's start and stop positions play no part here. The percentages refer to the
        // shape's bounding box, so on a wide shape the gradient becomes an ellipse touching the
        // middle of the sides, and the corners beyond it take the colour of the last stop.
        parts.Defs.append(QStringLiteral("<radialGradient id=\"%1:gradient\" cx=\"50%\" cy=\"50%\" r=\"50%\" fx=\"50%\" fy=\"50%\">")
                              .arg(name)
                          + stops(true) + QStringLiteral("</radialGradient>"));
        return QStringLiteral("fill=\"url(#%1:gradient)\"").arg(name);
    case TFillType::Bitmap:
        // A null coveredFill means that nothing replaces the shape's own picture data.
        picture = PictureDataURI(coveredFill ? *coveredFill : shape.FillImageData());
        // The shape shows the picture's centre at the outline's proportions.
        stretch = false;
        break;
    case TFillType::EffectBlur:
    case TFillType::EffectPixelate:
    case TFillType::EffectMagnify:
        // Without an effect bitmap the picture stays empty and the shape gets the invisible fill
        // below, even when coveredEffect is given.
        if (!brush.Bitmap().IsEmpty()) {
            QBuffer jpeg;
            jpeg.open(QIODevice::WriteOnly);
            SaveBitmapToStream(coveredEffect ? *coveredEffect : brush.Bitmap(), jpeg, QStringLiteral("fill.jpg"), 70);
            picture = TKRVExporter::StreamToDataURI(jpeg.data(), TKRVExporter::GetMimeType(QStringLiteral("fill.jpg")));
        }
        break;
    }
    // Reached with an empty string when a picture could not be decoded or an effect has no bitmap.
    // Leaving the fill out instead would make SVG paint the shape black.
    if (picture.isEmpty())
        return QStringLiteral("fill-opacity=\"0\"");
    QRectF size(0, 0, shape.Width(), shape.Height());
    // Such a callout is drawn as the path Current(), whose bounds can differ from the object's
    // width and height, so the picture is sized to that path.
    if (auto* callout = dynamic_cast<const TKRVCalloutShape*>(&shape); callout && callout->Shape())
        size = callout->Current().GetBounds();
    // A pattern's width and height of 1 mean the whole bounding box, so one tile covers the shape,
    // but the image inside is measured in user units and needs the real size. With "slice", a 400
    // x 100 picture in a 100 x 100 box keeps its scale and shows its middle 100 units.
    parts.Defs.append(QStringLiteral("<pattern id=\"%1:pattern\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">").arg(name)
                      + QStringLiteral("<image preserveAspectRatio=\"%1\" width=\"%2\" height=\"%3\" xlink:href=\"")
                            .arg(stretch ? QStringLiteral("none") : QStringLiteral("xMidYMid slice"),
                                 QString::number(RoundEven(size.width())), QString::number(RoundEven(size.height())))
                      + picture + QStringLiteral("\"></image></pattern>"));
    return QStringLiteral("fill=\"url(#%1:pattern)\"").arg(name);
}

// Line attributes of a line: its colour fills the caps.
void LineTexts(const TKRVLine& line, QString& fill, QString& stroke)
{
    // Both texts are returned separately because WritePrimitives puts the stroke on the line's
    // path and the fill on its caps.
    const TStrokeBrush& s = line.Stroke();
    if (s.Kind() == TBrushKind::None) {
        // Drawn by nothing in the document, so by nothing here either.
        fill = QStringLiteral("fill=\"none\"");
        stroke = QStringLiteral("stroke=\"none\"");
        return;
    }
    const TAlphaColor c = s.Color();
    const double t = s.Thickness();
    fill = QStringLiteral("fill=\"%1\"").arg(ColorToHtml(c));
    stroke = QStringLiteral("stroke-width=\"%1\" stroke=\"%2\"").arg(F2(t), ColorToHtml(c));
    if (AlphaOf(c) != 255) {
        fill += QStringLiteral(" fill-opacity=\"%1\"").arg(AlphaText(c));
        stroke += QStringLiteral(" stroke-opacity=\"%1\"").arg(AlphaText(c));
    }
    // Dash lengths grow with the thickness t: for t = 4 a dash is 12 long with a gap of 4. A dot
    // is a dash of length 0 whose round cap makes a circle 4 wide, repeated every 8. Without the
    // round cap nothing would be seen.
    switch (s.Dash()) {
    case TStrokeDash::Solid: stroke += QStringLiteral(" stroke-linecap=\"square\""); break;
    case TStrokeDash::Dash: stroke += QStringLiteral(" stroke-dasharray=\"%1,%2\"").arg(F2(3 * t), F2(t)); break;
    case TStrokeDash::Dot:
        stroke += QStringLiteral(" stroke-dasharray=\"0,%1\" stroke-linecap=\"round\"").arg(F2(2 * t));
        break;
    default: break;
    }
}

} // namespace

QString TKRVExporter::StrokeText(const TKRVObject& obj)
{
    const TStrokeBrush& s = obj.Stroke();
    if (!StrokeShows(s))
        return QStringLiteral("stroke=\"none\"");
    const double t = s.Thickness();
    QString text = QStringLiteral("stroke-width=\"%1\" stroke=\"%2\"").arg(F2(t), ColorToHtml(s.Color()));
    // Callouts get their round cap here, before the dash is handled, which is why the dot case
    // below looks for an existing stroke-linecap.
    if (dynamic_cast<const TKRVCalloutShape*>(&obj))
        text += QStringLiteral(" stroke-linecap=\"round\" stroke-linejoin=\"round\"");
    if (AlphaOf(s.Color()) != 255)
        text += QStringLiteral(" stroke-opacity=\"%1\"").arg(AlphaText(s.Color()));
    if (s.Dash() == TStrokeDash::Dash) {
        text += QStringLiteral(" stroke-dasharray=\"%1,%2\"").arg(F2(3 * t), F2(t));
    } else if (s.Dash() == TStrokeDash::Dot) {
        text += QStringLiteral(" stroke-dasharray=\"0,%1\"").arg(F2(2 * t));
        // Writing the attribute a second time would make the element invalid XML, and a dotted
        // callout already has it.
        if (!text.contains(QLatin1String("stroke-linecap=")))
            text += QStringLiteral(" stroke-linecap=\"round\"");
    }
    return text;
}

QString TKRVExporter::ShadowColorTransfer(const TKRVObject& obj)
{
    const TKRVShadowEffect* e = obj.ShadowEffect();
    // The filter works on SourceAlpha, whose colour channels are 0, so a black shadow needs no
    // transfer functions.
    if (!e || e->ShadowColor() == TAlphaColors::Black)
        return QString();
    const TAlphaColor c = e->ShadowColor();
    // A discrete table of four values maps inputs below 0.25 to the first one. The incoming
    // channel is 0, so the result is v / 255: a red of 255 gives 1 and a red of 51 gives 0.2. The
    // alpha of the shadow colour is not used; the filter's feFuncA sets the opacity.
    auto func = [](char channel, uint8_t v) {
        return QStringLiteral("<feFunc%1 type=\"discrete\" tableValues=\"%2 1 0 0\" />")
            .arg(QString(QLatin1Char(channel)), F2(v / 255.0));
    };
    return func('R', RedOf(c)) + func('G', GreenOf(c)) + func('B', BlueOf(c));
}

// Adds the filter to the definitions and returns the attribute that refers to it. The result
// starts with a blank so that it can be appended straight after other attributes, and it is empty
// for an object without a shadow.
QString TKRVExporter::WriteDropShadowFilter(const TKRVObject& obj, TSvgDocumentParts& parts)
{
    const TKRVShadowEffect* e = obj.ShadowEffect();
    if (!e)
        return QString();
    const QString name = obj.Name();
    const QPointF d = e->ShadowOffset();
    // Steps without an "in" attribute take the result of the step before, so their order is the
    // pipeline: blur, shift, colour, half opacity. The empty feMergeNode takes that shadow and the
    // second one lays the object over it. A softness of 0.5 gives a deviation of 6. The region
    // runs from -20% to 180% of the object's box, and shadow beyond it is cut off.
    parts.Defs.append(
        QStringLiteral("<filter id=\"%1:dropshadow\" x=\"-20%\" y=\"-20%\" width=\"200%\" height=\"200%\">").arg(name)
        + QStringLiteral("<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"%1\" />").arg(RoundEven(e->Softness() * 12))
        + QStringLiteral("<feOffset dx=\"%1\" dy=\"%2\" />").arg(F2(d.x()), F2(d.y()))
        + QStringLiteral("<feComponentTransfer>") + ShadowColorTransfer(obj)
        + QStringLiteral("<feFuncA type=\"linear\" slope=\"0.5\"/></feComponentTransfer>"
                         "<feMerge><feMergeNode /><feMergeNode in=\"SourceGraphic\" /></feMerge></filter>"));
    return QStringLiteral(" filter=\"url(#%1:dropshadow)\"").arg(name);
}

// Chooses the elements by the object's class; the first matching branch writes them and returns,
// so the order of the tests matters. Elements go to body, while gradients, patterns and clip paths
// go to parts.Defs. The object is not const because its effect picture may be made on the way.
void TKRVExporter::WritePrimitives(QIODevice& body, TKRVObject& obj, TSvgDocumentParts& parts)
{
    const double w = obj.Width();
    const double h = obj.Height();
    auto line = [&](const QString& text) { WriteLine(body, xmlIndent_ + text); };

    if (auto* picture = dynamic_cast<TKRVCustomImage*>(&obj)) {
        WriteSVGPicture(body, *picture, parts);
        // SVG paints in document order, so the play button has to follow the picture to lie on top
        // of it.
        if (auto* frame = dynamic_cast<TKRVWebFrame*>(&obj))
            WritePlayButton(body, *frame, parts);
        return;
    }
    if (auto* svg = dynamic_cast<TKRVSvgImage*>(&obj)) {
        // Written before the nested SVG, so the frame lies beneath the image. A stroke with a kind
        // but no thickness still passes this test, and StrokeText then makes it "none".
        if (obj.Stroke().Kind() != TBrushKind::None)
            line(QStringLiteral("<rect fill=\"none\" %1 x=\"0\" y=\"0\" width=\"%2\" height=\"%3\"></rect>")
                     .arg(StrokeText(obj), F2(w), F2(h)));
        WriteNestedSvg(body, *svg);
        WriteLine(body, QString());
        return;
    }
    if (auto* l = dynamic_cast<TKRVLine*>(&obj)) {
        QString fill, stroke;
        LineTexts(*l, fill, stroke);
        // The fill has to be "none", or SVG would fill the area enclosed by a bent line.
        line(QStringLiteral("<path fill=\"none\" %1 d=\"%2\"></path>").arg(stroke, PathDataToSvgText(l->PathLine())));
        if (l->StartCap() != TKRVLine::TLineCap::lcNone)
            line(QStringLiteral("<path %1 stroke=\"none\" d=\"%2\"></path>").arg(fill, PathDataToSvgText(l->PathCaps0())));
        if (l->EndCap() != TKRVLine::TLineCap::lcNone)
            line(QStringLiteral("<path %1 stroke=\"none\" d=\"%2\"></path>").arg(fill, PathDataToSvgText(l->PathCaps1())));
        return;
    }
    auto* shape = dynamic_cast<TKRVCustomShape*>(&obj);
    const bool drawn = dynamic_cast<TKRVShape*>(&obj) || dynamic_cast<TKRVSpotlight*>(&obj)
        || dynamic_cast<TKRVMarker*>(&obj);
    // A callout must also be one of the three classes above to reach its branch below. Other
    // objects write nothing.
    if (!shape || !drawn)
        return;
    // An effect region stores the picture it shows: made now when no paint
    // has made it yet, or the region would come out unblurred.
    shape->UpdateFillEffect();
    // FillText reads the effect bitmap, so it has to run after UpdateFillEffect. It may also add a
    // definition named after the object, so a second call for the same object would repeat that
    // id. Covered pictures are asked for just where the fill type can use them.
    const QString fill = FillText(*shape, parts, shape->FillType() == TFillType::Bitmap ? CoveredFillDataOf(*shape) : nullptr,
                                  shape->HasFillEffect() ? CoveredEffectFillOf(*shape) : nullptr);
    const QString stroke = StrokeText(obj);
    const double bw = obj.BorderWidth();

    if (auto* callout = dynamic_cast<TKRVCalloutShape*>(&obj)) {
        if (callout->Shape()) {
            line(QStringLiteral("<path %1 fill-rule=\"evenodd\" %2 d=\"%3\"></path>")
                     .arg(fill, stroke, PathDataToSvgText(callout->Current())));
        } else {
            // Without a shape, Current() serves as the outline alone: the fill goes to a rectangle
            // of its own and the stroke to the path after it.
            line(QStringLiteral("<rect %1 fill-rule=\"evenodd\" x=\"%2\" y=\"%2\" width=\"%3\" height=\"%4\"></rect>")
                     .arg(fill, F2(bw / 2), F2(w - bw), F2(h - bw)));
            line(QStringLiteral("<path fill=\"none\" %1 d=\"%2\"></path>").arg(stroke, PathDataToSvgText(callout->Current())));
        }
        // The white disc comes after the callout's path and so covers it. Its radius follows the
        // width alone: a width of 60 gives about 20.
        if (auto* step = dynamic_cast<TKRVStepCallout*>(&obj); step && step->StepType() == TStepType::StepDropEye)
            line(QStringLiteral("<circle stroke=\"none\" fill=\"#FFFFFF\" cx=\"%1\" cy=\"%2\" r=\"%3\"></circle>")
                     .arg(F2(w / 2), F2(h / 2), F2(w * 0.33333)));
        return;
    }
    if (auto* spot = dynamic_cast<TKRVSpotlight*>(&obj)) {
        // The darkened area reaches far beyond the object, which shows only
        // the part inside its rectangle.
        const QString name = obj.Name();
        // The clip rectangle has no x or y and so starts at the object's own origin, covering 0 to
        // w and 0 to h.
        parts.Defs.append(QStringLiteral("<clipPath id=\"%1:spotclip\"><rect width=\"%2\" height=\"%3\"></rect></clipPath>")
                              .arg(name, F2(w), F2(h)));
        line(QStringLiteral("<path %1 fill-rule=\"evenodd\" %2 clip-path=\"url(#%3:spotclip)\" d=\"%4\"></path>")
                 .arg(fill, stroke, name, PathDataToSvgText(spot->Current())));
        return;
    }
    // A shape without an outline of its own is drawn as its rectangle (the
    // gallery's effect regions are such shapes).
    const TShape* inner = shape->Shape();
    // Casting a null inner gives null, so r may be used without a further test of inner.
    auto* r = dynamic_cast<const TRectangle*>(inner);
    if (!inner || (r && r->XRadius() == 0 && r->YRadius() == 0)) {
        // SVG centres a stroke on the edge, so the rectangle is inset by half the border: with w =
        // 100 and bw = 4 it runs from 2 to 98 and the stroke's outer edge falls on 0 and 100.
        line(QStringLiteral("<rect %1 fill-rule=\"evenodd\" %2 x=\"%3\" y=\"%3\" width=\"%4\" height=\"%5\"></rect>")
                 .arg(fill, stroke, F2(bw / 2), F2(w - bw), F2(h - bw)));
    } else if (dynamic_cast<const TEllipse*>(inner)) {
        // The radii shrink by half the border for the same reason: w = 100 and bw = 4 give rx = 48
        // around a centre at 50.
        line(QStringLiteral("<ellipse %1 fill-rule=\"evenodd\" %2 cx=\"%3\" cy=\"%4\" rx=\"%5\" ry=\"%6\"></ellipse>")
                 .arg(fill, stroke, F2(w / 2), F2(h / 2), F2((w - bw) / 2), F2((h - bw) / 2)));
    } else if (r) {
        // Reached when at least one corner radius is not 0. The radii are written as stored,
        // without the inset applied to the sides.
        line(QStringLiteral("<rect %1 fill-rule=\"evenodd\" %2 x=\"%3\" y=\"%3\" rx=\"%4\" ry=\"%5\" width=\"%6\" "
                            "height=\"%7\"></rect>")
                 .arg(fill, stroke, F2(bw / 2), F2(r->XRadius()), F2(r->YRadius()), F2(w - bw), F2(h - bw)));
    } else if (std::unique_ptr<TPathData> path = shape->PathDataCombined()) {
        // Other outlines are written as a path without any inset here; when PathDataCombined
        // returns null, no element is written.
        line(QStringLiteral("<path %1 fill-rule=\"evenodd\" %2 d=\"%3\"></path>").arg(fill, stroke, PathDataToSvgText(*path)));
    }
}
