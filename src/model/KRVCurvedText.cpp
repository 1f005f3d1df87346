/*
 * Lays one line of text along the object's curve and keeps two matching forms of it: an SVG
 * document held as a string, and glyph outlines that a child picture fills. Changes of content or
 * size end in BuildCurvedTextSvg, which reads the text and its format, fits the curve to the
 * object's rectangle and hands both forms to the picture. TextFits, FitWidthToText and PaintRect
 * read the layout stored there, so they describe the last build.
 */
#include "model/KRVCurvedText.h"

#include "model/ValueHelpers.h"
#include "platform/Canvas.h"
#include "platform/richtext/HtFonts.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtSerializer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// A font name that cannot end the CSS string it is written into.
QString QuotableFontName(const QString& name) { return CssSafeFontList(name).remove(u'\''); }

// The name is wrapped in single quotes here, so callers must pass one without them. Qt rejects
// pixel sizes of zero or less, hence the minimum of 1.
QFont CurvedTextFont(const QString& name, int size, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(HtMapFontFamilies(u'\'' + name + u'\''));
    font.setPixelSize(std::max(size, 1));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
} // namespace

// ------------------------------------------------------------------ picture

TCurvedTextImage::TCurvedTextImage(TComponent* owner) : TControl(owner) {}

void TCurvedTextImage::SetContent(const QString& source, TTextOnPath layout, TAlphaColor color)
{
    source_ = source;
    layout_ = std::move(layout);
    color_ = color;
    Repaint();
}

// Fills the stored outline only; the SVG string is not read for drawing. The object's opacity
// multiplies the painter's own, so 0.8 and 0.5 give 0.4, and save/restore keeps that from the next
// control.
void TCurvedTextImage::Paint(TCanvas& canvas)
{
    if (layout_.Outline().isEmpty())
        return;
    QPainter* p = canvas.Painter();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setOpacity(p->opacity() * AbsoluteOpacity());
    p->fillPath(layout_.Outline(), QColor::fromRgba(color_));
    p->restore();
}

// ------------------------------------------------------------------- object

TKRVCurvedText::TKRVCurvedText(TComponent* owner) : TKRVTextShape(owner, QStringLiteral("TKRVCurvedText"))
{
    hiddenLayout_ = new TControl(this);
    hiddenLayout_->SetParent(this);
    hiddenLayout_->SetAlign(TAlignLayout::Client);
    hiddenLayout_->SetHitTest(false);
    hiddenLayout_->SetVisible(false);
    if (THtPanel* panel = HtPanel()) {
        panel->SetParent(hiddenLayout_);
        panel->SetVisible(false);
    }
    vAlign_ = TVerticalAlign::vaMiddle;
    Fill().IsStored = false;
    autoSize_ = false;

    // Until this pointer is set, BuildCurvedTextSvg returns at once, so notifications raised by
    // the earlier setup steps are harmless to it.
    svgImage_ = new TCurvedTextImage(this);
    svgImage_->SetParent(this);
    svgImage_->SetHitTest(false);
    svgImage_->SetPosition(QPointF(-20, -20));

    auto* path = new TPath(this);
    AddShape(path);
    path->Data().SetData(QStringLiteral("M0,0 Q0,10 10,10"));
    BuildCurvedTextSvg();
}

TKRVCurvedText::~TKRVCurvedText()
{
    MarkDestroying();
    svgImage_ = nullptr; // freed with the children
}

// Needs the picture to exist, and does nothing once destruction has begun.
void TKRVCurvedText::BuildCurvedTextSvg()
{
    if (!svgImage_ || IsDestroying())
        return;
    TKRVTextFormat f;
    GetPlainTextFormat(f, nullptr);
    const int s = std::max(f.FontSize, 0);
    // Forces full alpha: 0x00FF0000 becomes 0xFFFF0000.
    const TAlphaColor color = TAlphaColor(f.Color) | 0xFF000000u;
    // The three-argument arg() substitutes in one pass, so a "%2" inside a font name stays as it
    // is.
    QString style = QStringLiteral("font-family:'%1';font-size:%2px;fill:%3")
                        .arg(QuotableFontName(f.FontName), QString::number(s), ColorToHtml(color))
        + TextStyleFlagsCss(f);
    QString anchorText;
    TTextOnPathAnchor anchor = TTextOnPathAnchor::Start;
    if (f.Align == 1) {
        anchorText = QStringLiteral(" startOffset=\"50%\" text-anchor=\"middle\"");
        anchor = TTextOnPathAnchor::Middle;
    } else if (f.Align == 2) {
        anchorText = QStringLiteral(" startOffset=\"100%\" text-anchor=\"end\"");
        anchor = TTextOnPathAnchor::End;
    }
    // The text may stand out of the object by one font size on every side.
    const float w = Width() + 2.0f * s, h = Height() + 2.0f * s;

    BeginUpdate();
    TPathData path;
    if (TShape* shape = Shape()) {
        const std::unique_ptr<TPathData> outline = PathDataFromShape(shape, true);
        outline->FitToRect(LocalRect());
        // Moves the curve in by the margin that SetBounds takes back below. With size 20 and a
        // width of 100 the document is 140 wide and starts at -20, so the curve lands on the
        // object's own rectangle again.
        outline->Translate(s, s);
        path.Assign(*outline);
    }
    svgImage_->SetBounds(float(-s), float(-s), w, h);
    const QString text = GetPlainText(0);
    const QString W = QString::number(RoundEven(w)), H = QString::number(RoundEven(h));
    const QString svg = QStringLiteral("<svg width=\"") + W + QStringLiteral("\" height=\"") + H
                        + QStringLiteral("\" viewBox=\"0 0 ") + W + u' ' + H + QStringLiteral("\">\r\n")
                        + QStringLiteral("<path id=\"mypath\" fill=\"none\" stroke=\"none\" d=\"") + PathDataToSvg(path)
                        + QStringLiteral("\" />\r\n") + QStringLiteral("<text style=\"") + HtmlEncode(style)
                        + QStringLiteral("\"><textPath xlink:href=\"#mypath\"") + anchorText + u'>'
                        + HtmlEncode(text) + QStringLiteral("</textPath></text></svg>");
    EndUpdate();

    TTextOnPath layout;
    // Uses the same path, text, font name and anchor as the SVG string; a change to one must be
    // made in the other or the two forms drift apart.
    layout.Layout(text, CurvedTextFont(QuotableFontName(f.FontName), s, f.bold == 1, f.italic == 1), path, anchor,
                  f.underline == 1);
    svgImage_->SetContent(svg, std::move(layout), color);
}

bool TKRVCurvedText::TextFits() const
{
    if (!svgImage_)
        return true;
    const TTextOnPath& layout = svgImage_->TextLayout();
    return layout.TextWidth() <= layout.PathLength();
}

// Text 300 long on a curve of 200 gives 1.5 * 1.05 = 1.575, so a width of 100 becomes 157.5. One
// step widens at most 10.5 times, and after eight steps the text may still not fit. Each pass
// relies on SetWidth leading to DoSetSize, which rebuilds the layout that TextFits measures.
void TKRVCurvedText::FitWidthToText()
{
    // The curve grows with the width, though not in proportion (its height
    // stays): a few steps of the missing ratio, with a little to spare.
    for (int step = 0; step < 8 && !TextFits(); ++step) {
        const TTextOnPath& layout = svgImage_->TextLayout();
        if (!(layout.PathLength() > 0) || !std::isfinite(layout.TextWidth()))
            return;
        const double ratio = std::min(layout.TextWidth() / layout.PathLength(), 10.0) * 1.05;
        SetWidth(float(Width() * ratio));
    }
}

void TKRVCurvedText::Changed(TComponent* sender)
{
    TKRVTextShape::Changed(sender);
    BuildCurvedTextSvg();
}

bool TKRVCurvedText::DoSetSize(float newWidth, float newHeight)
{
    // A stroke of 3 keeps the height at 6 or more.
    newHeight = std::max(newHeight, 2 * Stroke().Thickness());
    const bool changed = TKRVTextShape::DoSetSize(newWidth, newHeight);
    BuildCurvedTextSvg();
    return changed;
}

// The outline is in document coordinates: the picture's position brings it into the object's,
// rotation and shadow follow there, and Position() comes last. Unrotated, an outline starting at 5
// with the picture at -20 starts at -15 in the object, and at 85 when the object stands at 100.
// While the picture is hidden, the text adds nothing.
QRectF TKRVCurvedText::PaintRect(float rotationAngle, bool includeEffects) const
{
    const QRectF r = TKRVTextShape::PaintRect(rotationAngle, includeEffects);
    if (!svgImage_ || !svgImage_->Visible() || svgImage_->TextLayout().Outline().isEmpty())
        return r;
    QRectF text = svgImage_->TextLayout().Outline().boundingRect().translated(svgImage_->Position());
    text = RotatedBoundsAboutPoint(text, RectCenter(LocalRect()), rotationAngle);
    if (includeEffects)
        text = ShadowRect(text);
    return UnionRect(r, text.translated(Position()));
}

bool TKRVCurvedText::PointInObjectLocal(float AX, float AY) const { return TControl::PointInObjectLocal(AX, AY); }

void TKRVCurvedText::SetEditing(bool value)
{
    TKRVTextShape::SetEditing(value);
    if (svgImage_)
        svgImage_->SetVisible(!value);
    if (!value)
        SetMargins(QMarginsF());
}
