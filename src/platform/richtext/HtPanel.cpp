#include "platform/richtext/HtPanel.h"

#include "platform/Canvas.h"

THtPanel::THtPanel(TComponent* AOwner) : TControl(AOwner), doc_(std::make_unique<THtDocument>()) {}

THtPanel::~THtPanel() = default;

QString THtPanel::HTML() const { return doc_->Modified() ? doc_->HTML() : html_; }

void THtPanel::Load(const QString& AHtml, bool AUntrusted)
{
    // The document already holds this markup: keep its tree.
    if (!AUntrusted && doc_->Modified() && AHtml == doc_->HTML()) {
        html_ = AHtml;
        doc_->SetModified(false);
    } else {
        html_ = AHtml;
        THtParseOptions options;
        options.Untrusted = AUntrusted;
        doc_->SetHTML(AHtml, options);
        if (AUntrusted)
            html_ = doc_->HTML();
    }
    DocumentChanged();
    FitHeight();
    Repaint();
}

void THtPanel::SetHTML(const QString& AHtml) { Load(AHtml, false); }
void THtPanel::SetUntrustedHTML(const QString& AHtml) { Load(AHtml, true); }

void THtPanel::SetStyles(const QString& ACss)
{
    doc_->SetStyles(ACss);
    FitHeight();
    Repaint();
}

void THtPanel::SetAutoHeight(bool AValue)
{
    autoHeight_ = AValue;
    FitHeight();
}

void THtPanel::SetBackgroundColor(TAlphaColor AColor)
{
    if (background_ != AColor) {
        background_ = AColor;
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

void THtPanel::SetImageResolver(THtImageResolver AResolver)
{
    doc_->SetImageResolver(std::move(AResolver));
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

bool THtPanel::DoSetSize(float ANewWidth, float ANewHeight)
{
    doc_->SetWidth(ANewWidth);
    if (autoHeight_)
        ANewHeight = doc_->ContentHeight();
    return TControl::DoSetSize(ANewWidth, ANewHeight);
}

void THtPanel::DrawContent(QPainter& APainter, const QPointF& AOrigin)
{
    doc_->SetWidth(Width());
    doc_->Paint(APainter, AOrigin, PaintExtras());
}

void THtPanel::Paint(TCanvas& ACanvas)
{
    QPainter* p = ACanvas.Painter();
    p->save();
    p->setOpacity(p->opacity() * AbsoluteOpacity());
    if (AlphaOf(background_) != 0)
        p->fillRect(LocalRect(), QColor::fromRgba(background_));
    DrawContent(*p);
    p->restore();
}
