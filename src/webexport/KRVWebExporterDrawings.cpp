// Inline SVG drawings of the player page: paint attributes (fill, gradient,
// picture pattern, stroke, shadow filter) and the drawings of shapes,
// callouts, spotlights, curved text, lines, outlined pictures and audio.
#include "webexport/KRVWebExporter.h"
#include "webexport/WebNumberText.h"

#include "files/XmlHelpers.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVCustomImage.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/ShapeControls.h"
#include "model/ValueHelpers.h"
#include "platform/PathData.h"

#include <cmath>

using namespace WebNumberText;

namespace {

// Scales the 0 to 255 alpha channel to SVG's 0 to 1 opacity, so 255 gives 1 and 128 about 0.5.
QString Alpha(TAlphaColor c) { return F2(AlphaOf(c) / 255.0); }

// Leaves the svg element open: each caller appends its drawing and then the closing tag. The
// viewBox repeats the rounded pixel size, so one user unit is one pixel, and the visible overflow
// lets strokes and shadows reach past the box. defs is joined on after the arg calls, so a percent
// sequence inside it is not taken for a placeholder.
QString Frame(double w, double h, const QString& defs)
{
    return QStringLiteral("<svg style=\"position:absolute;overflow:visible\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">")
               .arg(RoundEven(w))
               .arg(RoundEven(h))
        + defs;
}

// Dash lengths grow with the thickness t. For t = 4 a dash is 12 on and 4 off. A dot is a
// zero-length dash whose round cap paints a circle 4 wide, repeated every 8. Any other dash style
// gives an empty string, which means a solid line.
QString DashText(const TStrokeBrush& s, double t)
{
    if (s.Dash() == TStrokeDash::Dash)
        return QStringLiteral(" stroke-dasharray=\"%1,%2\"").arg(F2(3 * t), F2(t));
    if (s.Dash() == TStrokeDash::Dot)
        return QStringLiteral(" stroke-dasharray=\"0,%1\" stroke-linecap=\"round\"").arg(F2(2 * t));
    return QString();
}

} // namespace

// Builds the attribute texts that ShapeDrawing and AudioDrawing insert into their elements. Ids
// for gradients and patterns are formed from the escaped shape name, so two shapes with the same
// name on one page would share an id.
TKRVWebExporter::TPaint TKRVWebExporter::PaintTexts(TKRVCustomShape& shape)
{
    TPaint p;
    // This has to come first: it leaves an open defs element in p.Defs, and openDefs below only
    // starts one when the text is still empty. Gradients and patterns then join the same element.
    if (exportShadows_ && shape.Shadow())
        ShadowFilterDefs(shape, p.Defs, p.Filter);
    const QString name = XMLEscape(shape.Name());
    auto openDefs = [&]() {
        if (p.Defs.isEmpty())
            p.Defs = QStringLiteral("<defs>");
    };
    const TKRVFillBrush& brush = shape.Fill();
    // A radial gradient shows the second colour at the centre, where the
    // SVG's first stop lies.
    auto stops = [&](bool radial = false) {
        const TAlphaColor from = radial ? shape.FillColor2() : shape.FillColor();
        const TAlphaColor to = radial ? shape.FillColor() : shape.FillColor2();
        return QStringLiteral("<stop offset=\"0%\" style=\"stop-color:%1;stop-opacity:%2\"></stop>"
                              "<stop offset=\"100%\" style=\"stop-color:%3;stop-opacity:%4\"></stop>")
            .arg(ColorToHtml(from), Alpha(from), ColorToHtml(to), Alpha(to));
    };
    QString pictureName;
    bool picture = false;
    if (brush.IsStored) {
        switch (shape.FillType()) {
        case TFillType::None: p.Fill = QStringLiteral("fill=\"none\""); break;
        case TFillType::Color:
            p.Fill = QStringLiteral("fill=\"%1\"").arg(ColorToHtml(shape.FillColor()));
            if (AlphaOf(shape.FillColor()) != 255)
                p.Fill += QStringLiteral(" fill-opacity=\"%1\"").arg(Alpha(shape.FillColor()));
            break;
        // The positions are fractions of the shape, written as percentages of its bounding box: a
        // start of (0, 0.5) becomes x1 0% and y1 50%.
        case TFillType::GradientLinear: {
            const TGradient& g = brush.Gradient();
            openDefs();
            p.Defs += QStringLiteral("<linearGradient id=\"%1gradient\" x1=\"%2%\" y1=\"%3%\" x2=\"%4%\" y2=\"%5%\">")
                          .arg(name)
                          .arg(RoundEven(g.StartPosition().x() * 100))
                          .arg(RoundEven(g.StartPosition().y() * 100))
                          .arg(RoundEven(g.StopPosition().x() * 100))
                          .arg(RoundEven(g.StopPosition().y() * 100))
                + stops() + QStringLiteral("</linearGradient>");
            p.Fill = QStringLiteral("fill=\"url(#%1gradient)\"").arg(name);
            break;
        }
        case TFillType::GradientRadial:
            openDefs();
            p.Defs += QStringLiteral("<radialGradient id=\"%1gradient\" cx=\"50%\" cy=\"50%\" r=\"50%\" fx=\"50%\" fy=\"50%\">")
                          .arg(name)
                + stops(true) + QStringLiteral("</radialGradient>");
            p.Fill = QStringLiteral("fill=\"url(#%1gradient)\"").arg(name);
            break;
        case TFillType::Bitmap:
            picture = true;
            if (!shape.FillImageData().isEmpty()) {
                // A covered version of the picture takes precedence over the shape's own bytes.
                // The resource holds pointers only, encoded data in the first slot and a bitmap in
                // the second, so fallback data goes through KeepStream or KeepBitmap rather than
                // being a local here.
                const QByteArray* covered = CoveredFillDataOf(shape);
                pictureName = AddExportImage(PlainFileName(shape.FillImageName(), QStringLiteral("picture")),
                                             TSvgResource{covered ? covered : KeepStream(shape.FillImageData()), nullptr},
                                             &shape, false);
            }
            break;
        case TFillType::EffectBlur:
        case TFillType::EffectPixelate:
        case TFillType::EffectMagnify:
            picture = true;
            // Made now when no paint has made it yet.
            shape.UpdateFillEffect();
            // Read only after UpdateFillEffect, since that call may be what creates the bitmap. If
            // it is still empty, pictureName stays empty and the fill ends up as none.
            if (!brush.Bitmap().IsEmpty()) {
                const TBitmap* covered = CoveredEffectFillOf(shape);
                pictureName = AddExportImage(
                    shape.Name() + QStringLiteral("_patternimage.png"),
                    TSvgResource{nullptr, covered ? covered : KeepBitmap(std::make_unique<TBitmap>(brush.Bitmap()))}, &shape,
                    false);
            }
            break;
        }
    }
    if (picture) {
        if (pictureName.isEmpty()) {
            // Nothing written, nothing referenced.
            p.Fill = QStringLiteral("fill=\"none\"");
        } else {
            // The image inside the pattern is sized in user units, so it must match the box of the
            // element being painted. For a callout with a body shape that is the bounds of its
            // current outline, which can differ from the shape's width and height. A callout
            // without one is filled through a plain rectangle of the shape's size.
            QRectF size(0, 0, shape.Width(), shape.Height());
            if (auto* callout = dynamic_cast<TKRVCalloutShape*>(&shape); callout && callout->Shape())
                size = callout->Current().GetBounds();
            openDefs();
            // The pattern's width and height of 1 are fractions of the painted element's box, so a
            // single tile covers it and the picture does not repeat. Switching off the aspect
            // ratio stretches the picture to fill that tile.
            p.Defs += QStringLiteral("<pattern id=\"%1pattern\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">"
                                     "<image preserveAspectRatio=\"none\" width=\"%2\" height=\"%3\" xlink:href=\"%4\"></image>"
                                     "</pattern>")
                          .arg(name)
                          .arg(RoundEven(size.width()))
                          .arg(RoundEven(size.height()))
                          .arg(XMLEscape(MediaFileURL(pictureName)));
            p.Fill = QStringLiteral("fill=\"url(#%1pattern)\"").arg(name);
        }
    }
    // Closes the element once, whether the shadow, a gradient or a pattern opened it. With none of
    // them the text stays empty and no defs element is written.
    if (!p.Defs.isEmpty())
        p.Defs += QStringLiteral("</defs>");
    const TStrokeBrush& s = shape.Stroke();
    const double t = s.Thickness();
    if (s.Kind() == TBrushKind::None || IsZero(t)) {
        p.Stroke = QStringLiteral("stroke=\"none\"");
    } else {
        p.Stroke = QStringLiteral("stroke-width=\"%1\" stroke=\"%2\"").arg(F2(t), ColorToHtml(s.Color()));
        if (dynamic_cast<TKRVCalloutShape*>(&shape))
            p.Stroke += QStringLiteral(" stroke-linecap=\"round\" stroke-linejoin=\"round\"");
        if (AlphaOf(s.Color()) != 255)
            p.Stroke += QStringLiteral(" stroke-opacity=\"%1\"").arg(Alpha(s.Color()));
        // Same dash lengths as DashText, but written out here because DashText adds its own round
        // linecap to dots. Callouts already got one above, and an attribute may appear only once
        // in an element.
        if (s.Dash() == TStrokeDash::Dash)
            p.Stroke += QStringLiteral(" stroke-dasharray=\"%1,%2\"").arg(F2(3 * t), F2(t));
        else if (s.Dash() == TStrokeDash::Dot) {
            p.Stroke += QStringLiteral(" stroke-dasharray=\"0,%1\"").arg(F2(2 * t));
            if (!p.Stroke.contains(QLatin1String("stroke-linecap=")))
                p.Stroke += QStringLiteral(" stroke-linecap=\"round\"");
        }
    }
    return p;
}

// Picks the drawing by type. Spotlights, callouts and curved text are tested first because they
// draw their own outlines; everything else is drawn from the control that Shape() returns. offset
// is used only for the spotlight animations.
QString TKRVWebExporter::ShapeDrawing(TKRVCustomShape& shape, const TPaint& p, int offset)
{
    const double w = shape.Width();
    const double h = shape.Height();
    const int rw = RoundEven(w);
    const int rh = RoundEven(h);
    const double b = shape.BorderWidth();
    // The strings are filled in by one multi-argument arg call, so a percent sequence in an
    // inserted value is not replaced again. The filter has no space before it in the template and
    // must bring its own.
    const QString pathClass = QStringLiteral("<path class=\"ztosvgpath\"%1 %2 fill-rule=\"evenodd\" %3 d=\"%4\"></path>");
    if (auto* spot = dynamic_cast<TKRVSpotlight*>(&shape)) {
        TPathData outline = spot->Current();
        const QRectF bounds = outline.GetBounds();
        // The svg element is itself placed at the bounds' corner, so the outline is moved back to
        // the origin. With bounds starting at (40, 30), the point (50, 45) becomes (10, 15) and
        // still shows at (50, 45). The shift works on a local copy and leaves the spotlight
        // unchanged.
        outline.Translate(-bounds.left(), -bounds.top());
        return QStringLiteral("<svg class=\"ztoitem\"%1 style=\"position:absolute;left:%2px;top:%3px;width:%4px;height:%5px\" "
                              "viewBox=\"0 0 %4 %5\">")
                   .arg(SpotlightAnimations(spot, offset), F2(bounds.left()), F2(bounds.top()), F2(bounds.width()),
                        F2(bounds.height()))
            + p.Defs + pathClass.arg(p.Filter, p.Fill, p.Stroke, PathDataToSvgText(outline)) + QStringLiteral("</svg>");
    }
    if (auto* callout = dynamic_cast<TKRVCalloutShape*>(&shape)) {
        QString out = Frame(w, h, p.Defs);
        const QString outline = PathDataToSvgText(callout->Current());
        if (callout->Shape()) {
            out += pathClass.arg(p.Filter, p.Fill, p.Stroke, outline);
        } else {
            // Without a body shape the outline is only stroked, and the fill goes to a rectangle
            // over the whole box. The rectangle is written second, so it paints over the outline
            // where they overlap, and it has no stroke of its own.
            out += QStringLiteral("<path class=\"ztosvgpath\"%1 fill=\"none\" %2 d=\"%3\"></path>").arg(p.Filter, p.Stroke, outline);
            out += QStringLiteral("<rect class=\"ztosvgpath\"%1 %2 fill-rule=\"evenodd\" x=\"0\" y=\"0\" width=\"%3\" height=\"%4\"></rect>")
                       .arg(p.Filter, p.Fill)
                       .arg(rw)
                       .arg(rh);
        }
        // A white dot in the middle of the box, with a radius of a third of the width: a width of
        // 60 gives radius 20. The height affects only its vertical position.
        if (auto* step = dynamic_cast<TKRVStepCallout*>(&shape); step && step->StepType() == TStepType::StepDropEye)
            out += QStringLiteral("<circle stroke=\"none\" fill=\"#FFFFFF\" cx=\"%1\" cy=\"%2\" r=\"%3\"></circle>")
                       .arg(RoundEven(rw / 2.0))
                       .arg(RoundEven(rh / 2.0))
                       .arg(RoundEven(rw * 0.33333));
        return out + QStringLiteral("</svg>");
    }
    if (auto* curved = dynamic_cast<TKRVCurvedText*>(&shape)) {
        QString out = Frame(w, h, p.Defs);
        // The path may be null; the element is still written with an empty d, which draws nothing.
        // It uses the stroke but never p.Fill.
        const std::unique_ptr<TPathData> path = curved->PathDataCombined();
        out += QStringLiteral("<path id=\"%1-path\" fill=\"none\" %2 d=\"%3\"></path>")
                   .arg(XMLEscape(curved->Name()), p.Stroke, path ? PathDataToSvgText(*path) : QString());
        return out + CurvedTextToSVG(*curved) + QStringLiteral("</svg>");
    }
    TShape* control = shape.Shape();
    // Gives an empty string, not an empty svg element, when there is no control to draw.
    if (!control)
        return QString();
    QString out = Frame(w, h, p.Defs);
    if (dynamic_cast<TEllipse*>(control)) {
        // SVG centres a stroke on the edge, so the radii shrink by half the border width. At width
        // 100 and border 4, rx is 48 and a stroke 4 wide reaches exactly 50, the edge of the box.
        out += QStringLiteral("<ellipse class=\"ztosvgpath\"%1 %2 fill-rule=\"evenodd\" %3 cx=\"%4\" cy=\"%5\" rx=\"%6\" ry=\"%7\"></ellipse>")
                   .arg(p.Filter, p.Fill, p.Stroke, F2(rw / 2.0), F2(rh / 2.0), F2((rw - b) / 2), F2((rh - b) / 2));
    } else if (auto* rect = dynamic_cast<TRectangle*>(control)) {
        const QString radii = IsZero(rect->XRadius()) && IsZero(rect->YRadius())
            ? QString()
            : QStringLiteral(" rx=\"%1\" ry=\"%2\"").arg(F2(rect->XRadius()), F2(rect->YRadius()));
        // Inset by half the border for the same reason: at width 100 and border 4 the rectangle
        // runs from 2 to 98, and its stroke covers 0 to 100. x and y share one placeholder.
        out += QStringLiteral("<rect class=\"ztosvgpath\"%1 %2 fill-rule=\"evenodd\" %3 x=\"%4\" y=\"%4\"%5 width=\"%6\" height=\"%7\"></rect>")
                   .arg(p.Filter, p.Fill, p.Stroke, F2(b / 2), radii)
                   .arg(RoundEven(rw - b))
                   .arg(RoundEven(rh - b));
    } else {
        // Any other control is exported as its combined path, with an empty d when there is none.
        std::unique_ptr<TPathData> combined = shape.PathDataCombined();
        out += pathClass.arg(p.Filter, p.Fill, p.Stroke, combined ? PathDataToSvgText(*combined) : QString());
    }
    return out + QStringLiteral("</svg>");
}

// Draws the line and its optional end caps as separate paths in one frame. Each path carries the
// shadow filter itself.
QString TKRVWebExporter::LineDrawing(TKRVLine& line)
{
    QString defs, filter;
    if (exportShadows_ && line.Shadow()) {
        ShadowFilterDefs(line, defs, filter);
        // ShadowFilterDefs leaves the defs element open, and nothing else is added to it here.
        defs += QStringLiteral("</defs>");
    }
    const TStrokeBrush& s = line.Stroke();
    const double t = s.Thickness();
    // The caps are filled areas without a stroke, so they take the line's stroke colour as their
    // fill.
    const QString fill = QStringLiteral("fill=\"%1\"").arg(ColorToHtml(s.Color()));
    QString stroke = QStringLiteral("stroke-width=\"%1\" stroke=\"%2\"").arg(F2(t), ColorToHtml(s.Color()));
    // Square ends are for solid lines only. SVG applies the linecap to every dash, so at thickness
    // 4 square caps would add 2 to both ends of each dash and close the gap of 4. Dots need the
    // round cap that DashText sets.
    stroke += s.Dash() == TStrokeDash::Solid ? QStringLiteral(" stroke-linecap=\"square\"") : DashText(s, t);
    QString out = Frame(line.Width(), line.Height(), defs)
        + QStringLiteral("<path%1 fill=\"none\" %2 d=\"%3\"></path>").arg(filter, stroke, PathDataToSvgText(line.PathLine()));
    if (line.StartCap() != TKRVLine::TLineCap::lcNone)
        out += QStringLiteral("<path data-type=\"startcap\"%1 %2 stroke=\"none\" d=\"%3\"></path>")
                   .arg(filter, fill, PathDataToSvgText(line.PathCaps0()));
    if (line.EndCap() != TKRVLine::TLineCap::lcNone)
        out += QStringLiteral("<path data-type=\"endcap\"%1 %2 stroke=\"none\" d=\"%3\"></path>")
                   .arg(filter, fill, PathDataToSvgText(line.PathCaps1()));
    return out + QStringLiteral("</svg>");
}

// Paints the picture as a pattern fill of its outline, which clips it to that shape. url is
// inserted as given, and last, so later arg calls cannot mistake percent codes in it for
// placeholders.
QString TKRVWebExporter::OutlinedPictureDrawing(TKRVCustomImage& picture, const QString& url)
{
    const double w = picture.Width();
    const double h = picture.Height();
    const double b = picture.BorderWidth();
    std::unique_ptr<TPathData> outline = picture.GetImagePath();
    // A picture without an outline path of its own is drawn as a plain rectangle of its full size.
    if (!outline) {
        outline = std::make_unique<TPathData>();
        outline->AddRectangle(QRectF(0, 0, w, h), 0, 0);
    }
    QString defs, filter;
    if (exportShadows_ && picture.Shadow())
        ShadowFilterDefs(picture, defs, filter);
    // The pattern is always written, so a defs element is needed even without a shadow. With one,
    // the shadow call has already opened it.
    if (defs.isEmpty())
        defs = QStringLiteral("<defs>");
    const QString name = XMLEscape(picture.Name());
    defs += QStringLiteral("<pattern id=\"%1pattern\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"><image preserveAspectRatio=\"none\" "
                           "width=\"%2\" height=\"%3\" xlink:href=\"%4\"></image></pattern></defs>")
                .arg(name)
                .arg(RoundEven(w - b))
                .arg(RoundEven(h - b))
                .arg(url);
    const TStrokeBrush& s = picture.Stroke();
    const double t = s.Thickness();
    QString stroke = QStringLiteral("stroke=\"none\"");
    if (s.Kind() != TBrushKind::None && !IsZero(t)) {
        // Makes room for the stroke, half of which lies outside the outline. At width 100 and
        // thickness 4, an outline from 0 to 100 is scaled to about 96.2 and moved to run from 2 to
        // about 98.2. Scaling comes first; otherwise the offset of t / 2 would shrink too.
        outline->Scale(w / (w + t), h / (h + t));
        outline->Translate(t / 2, t / 2);
        stroke = QStringLiteral("stroke-width=\"%1\" stroke=\"%2\"").arg(F2(t), ColorToHtml(s.Color()));
        if (AlphaOf(s.Color()) != 255)
            stroke += QStringLiteral(" stroke-opacity=\"%1\"").arg(Alpha(s.Color()));
        stroke += DashText(s, t);
    }
    return Frame(w, h, defs)
        + QStringLiteral("<path class=\"ztosvgpath\"%1 fill=\"url(#%2pattern)\" fill-rule=\"evenodd\" %3 d=\"%4\"></path></svg>")
              .arg(filter, name, stroke, PathDataToSvgText(*outline));
}

// Stacks the player button from back to front: filled disc, play and stop symbols, ring, progress
// ring and position text. The symbols, rings and text take the colour of the audio's stroke brush,
// or white without one; p.Stroke is not used.
QString TKRVWebExporter::AudioDrawing(TKRVAudio& audio, const TPaint& p)
{
    const double rw = RoundEven(audio.Width());
    const double rh = RoundEven(audio.Height());
    const TStrokeBrush& s = audio.Stroke();
    // Only the brush kind counts here. The thickness does not matter, because the ring widths are
    // derived from the button's width.
    const bool stroked = s.Kind() != TBrushKind::None;
    const TAlphaColor c = s.Color();
    const bool opaque = AlphaOf(c) == 255;
    QString g = stroked ? QStringLiteral("fill=\"%1\"").arg(ColorToHtml(c)) : QStringLiteral("fill=\"#FFFFFF\"");
    if (stroked && !opaque)
        g += QStringLiteral(" fill-opacity=\"%1\"").arg(Alpha(c));
    QString out = Frame(rw, rh, p.Defs);
    out += QStringLiteral("<ellipse class=\"ztosvgpath\"%1 %2 cx=\"50%\" cy=\"50%\" rx=\"50%\" ry=\"50%\"></ellipse>").arg(p.Filter, p.Fill);
    // The play triangle. On a 100 by 100 button its left side is at x 38.5, from y 30.3 to 69.7,
    // and its tip is at (69.7, 50). It starts visible, while the stop square below starts hidden
    // in the same area.
    out += QStringLiteral("<path class=\"ztosvgpath ztosvgaudioplay\" style=\"display:block\" %1 d=\"M%2,%3 L%4,%5 L%6,%7 Z\"></path>")
               .arg(g, F2(rw / 2.6), F2(rh / 3.3), F2(rw - rw / 3.3), F2(rh / 2), F2(rw / 2.6), F2(rh - rh / 3.3));
    out += QStringLiteral("<path class=\"ztosvgpath ztosvgaudiostop\" style=\"display:none\" %1 d=\"M%2,%3 L%4,%3 L%4,%5 L%2,%5 Z\"></path>")
               .arg(g, F2(rw / 3), F2(rh / 3), F2(rw - rw / 3), F2(rh - rh / 3));
    QString ring = stroked ? QStringLiteral("stroke-width=\"%1\" stroke=\"%2\"").arg(F2(rw / 16), ColorToHtml(c))
                           : QStringLiteral("stroke-width=\"%1\" stroke=\"#FFFFFF\" stroke-opacity=\"0.5\"").arg(F2(rw / 16));
    // The ring gets half the opacity of a translucent stroke colour, so alpha 128 gives about
    // 0.25, while the progress ring over it keeps the full 0.5.
    if (stroked && !opaque)
        ring += QStringLiteral(" stroke-opacity=\"%1\"").arg(F2(AlphaOf(c) / 255.0 * 0.5));
    out += QStringLiteral("<ellipse class=\"ztosvgpath\" style=\"display:block\" fill=\"none\" %1 cx=\"50%\" cy=\"50%\" rx=\"43%\" ry=\"43%\"></ellipse>")
               .arg(ring);
    QString progress = stroked
        ? QStringLiteral("stroke-width=\"%1\" stroke=\"%2\" stroke-linecap=\"flat\"").arg(F2(rw / 16), ColorToHtml(c))
        : QStringLiteral("stroke-width=\"%1\" stroke=\"#FFFFFF\" stroke-linecap=\"flat\"").arg(F2(rw / 16));
    if (stroked && !opaque)
        progress += QStringLiteral(" stroke-opacity=\"%1\"").arg(Alpha(c));
    // The dash length is the circumference of a circle with radius 43%, 2 * pi * 43 or about
    // 270.1, so an offset of 0 shows the whole ring. An ellipse starts at its rightmost point; the
    // turn by -90 degrees moves that to the top. The turn is about the origin, which is why cx is
    // -50%: on a 100 by 100 button the centre (-50, 50) lands on (50, 50). Changing the radius
    // means changing the dash length too.
    out += QStringLiteral("<ellipse class=\"ztosvgpath ztosvgaudioprogress\" style=\"display:block;stroke-dasharray:270.1%;"
                          "stroke-dashoffset:0\" fill=\"none\" %1 cx=\"-50%\" cy=\"50%\" transform=\"rotate(-90)\" rx=\"43%\" ry=\"43%\"></ellipse>")
               .arg(progress);
    // These go into the style attribute of the text element, hence the CSS form with colons
    // instead of the attribute form used above.
    QString text = stroked ? QStringLiteral("fill:%1").arg(ColorToHtml(c)) : QStringLiteral("fill:#FFFFFF");
    if (stroked && !opaque)
        text += QStringLiteral(";fill-opacity:%1").arg(Alpha(c));
    // Written without content, only placed and styled. The font size follows the height: a 200
    // high button gets 24px.
    out += QStringLiteral("<text class=\"ztosvgaudiopos\" x=\"50%\" y=\"82%\" text-anchor=\"middle\" style=\"%1;font-size:%2px\"></text>")
               .arg(text)
               .arg(RoundEven(rh * 0.12));
    return out + QStringLiteral("</svg>");
}
