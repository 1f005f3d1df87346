/*
 * Ties one document to a control's size. Measuring and painting first pass the panel's width to
 * the document, because line breaks and so the height depend on it. Changes to markup, style sheet
 * or images refit the height, which acts only with auto height on, and then repaint. The text as
 * set is kept beside the document and answered until the document counts as modified.
 */
#include "platform/richtext/HtPanel.h"

#include "platform/Canvas.h"

THtPanel::THtPanel(TComponent* owner) : TControl(owner), doc_(std::make_unique<THtDocument>()) {}

THtPanel::~THtPanel() = default;

QString THtPanel::HTML() const { return doc_->Modified() ? doc_->HTML() : html_; }

void THtPanel::Load(const QString& html, bool untrusted)
{
    // The document already holds this markup: keep its tree.
    if (!untrusted && doc_->Modified() && html == doc_->HTML()) {
        // Only a modified document gets here; equal text set on an unmodified one is parsed again.
        html_ = html;
        doc_->SetModified(false);
    } else {
        html_ = html;
        THtParseOptions options;
        options.Untrusted = untrusted;
        doc_->SetHTML(html, options);
        // The given text may still hold what the parser dropped, so the document's own markup is
        // kept instead.
        if (untrusted)
            html_ = doc_->HTML();
    }
    DocumentChanged();
    FitHeight();
    Repaint();
}

void THtPanel::SetHTML(const QString& html) { Load(html, false); }
void THtPanel::SetUntrustedHTML(const QString& html) { Load(html, true); }

void THtPanel::SetStyles(const QString& css)
{
    doc_->SetStyles(css);
    FitHeight();
    Repaint();
}

void THtPanel::SetAutoHeight(bool value)
{
    autoHeight_ = value;
    FitHeight();
}

void THtPanel::SetBackgroundColor(TAlphaColor color)
{
    if (background_ != color) {
        background_ = color;
        Repaint();
    }
}

void THtPanel::Recalc()
{
    doc_->SetWidth(Width());
    doc_->Recalc();
    DocumentChanged();
    FitHeight();
    Repaint();
}

float THtPanel::ContentHeight() const
{
    doc_->SetWidth(Width());
    return doc_->ContentHeight();
}

float THtPanel::ContentWidth() const
{
    doc_->SetWidth(Width());
    return float(doc_->ContentSize().width());
}

float THtPanel::FittingWidth() const
{
    doc_->SetWidth(Width());
    return doc_->FittingWidth();
}

void THtPanel::SetImageResolver(THtImageResolver resolver)
{
    doc_->SetImageResolver(std::move(resolver));
    FitHeight();
    Repaint();
}

void THtPanel::FitHeight()
{
    if (autoHeight_) {
        const float h = ContentHeight();
        if (!SameValue(h, Height()))
            SetSize(Width(), h);
    }
}

bool THtPanel::DoSetSize(float newWidth, float newHeight)
{
    // Uses newWidth, as the base class takes the size only below. With auto height on, the
    // requested height is replaced by the content's.
    doc_->SetWidth(newWidth);
    if (autoHeight_)
        newHeight = doc_->ContentHeight();
    return TControl::DoSetSize(newWidth, newHeight);
}

void THtPanel::DrawContent(QPainter& painter, const QPointF& origin)
{
    doc_->SetWidth(Width());
    doc_->Paint(painter, origin, PaintExtras());
}

void THtPanel::Paint(TCanvas& canvas)
{
    QPainter* p = canvas.Painter();
    p->save();
    // Opacities multiply: a painter at 0.5 and a panel at 0.5 paint at 0.25.
    p->setOpacity(p->opacity() * AbsoluteOpacity());
    if (AlphaOf(background_) != 0)
        p->fillRect(LocalRect(), QColor::fromRgba(background_));
    DrawContent(*p);
    p->restore();
}
