// Text shapes: the panel's creation and placement, sizes, settings, the HTML
// content, style sheet, copying and hit tests.
#include "model/KRVTextShape.h"

#include "model/KRVCanvas.h"
#include "model/ValueHelpers.h"
#include "platform/richtext/HtPanel.h"

#include <QScopedValueRollback>
#include <algorithm>

QString BuiltInBodyCSS()
{
    return QStringLiteral("body {\r\n  font-family: Arial,sans-serif;\r\n  font-size: 36px;\r\n  margin: 0;\r\n"
                          "  padding: 0;\r\n}\r\n");
}

QString& DefaultBodyCSS()
{
    static QString css = BuiltInBodyCSS();
    return css;
}

TKRVTextShape::TKRVTextShape(TComponent* owner, const QString& className) : TKRVCustomShape(owner, className)
{
    // Owned by the shape's owner like the shape, freed with the shape's
    // children.
    auto* panel = new THtPanel(owner);
    panel->SetParent(this);
    panel->SetPosition(QPointF(0, 0));
    panel->SetWidth(Width());
    panel->SetBackgroundColor(0);
    panel->SetAutoHeight(true);
    panel->SetScrollingDirections(0);
    panel->SetShowScrollBars(false);
    if (TKRVCanvas* canvas = Base())
        panel->SetStyles(PanelStyles(canvas->ColorScheme()));
    // Mouse events reach the shape.
    panel->SetHitTest(false);
    panel->SetHTML(DefaultHTML(QString()));
    htPanel_ = panel;
}

TKRVTextShape::~TKRVTextShape()
{
    MarkDestroying();
    htPanel_ = nullptr;
}

QString TKRVTextShape::PanelStyles(const TKRVCanvasColorScheme& scheme) const
{
    QString css = DefaultBodyCSS();
    if (const TKRVCanvas* canvas = Base())
        for (const QString& line : canvas->CSS())
            css += line + QStringLiteral("\r\n");
    return css + scheme.AddOnCSS();
}

// ---------------------------------------------------------------- placement

void TKRVTextShape::PlacePanel(float width, float height)
{
    if (!htPanel_)
        return;
    const float b = BorderWidth();
    const float left = float(margins_.left()), right = float(margins_.right());
    htPanel_->SetWidth(width - 2 * b - left - right);
    const float h = htPanel_->Height();
    float y = b;
    switch (vAlign_) {
    case TVerticalAlign::vaTop:
        y = b;
        break;
    case TVerticalAlign::vaMiddle:
        y = (height - h) / 2;
        break;
    case TVerticalAlign::vaBottom:
        y = height - h - b;
        break;
    }
    htPanel_->SetPosition(QPointF(b + left, y));
}

bool TKRVTextShape::DoSetSize(float newWidth, float newHeight)
{
    newWidth = std::max(newWidth, GetMinWidth());
    const TKRVCanvas* canvas = Base();
    if (canvas && htPanel_ && !IsLoading() && !canvas->IsLoading())
        PlacePanel(newWidth, newHeight);
    if (vAlign_ == TVerticalAlign::vaTop && !IsUpdating()) {
        const float minHeight = GetMinHeight();
        newHeight = autoSize_ ? minHeight : std::max(newHeight, minHeight);
    }
    return TKRVCustomShape::DoSetSize(newWidth, newHeight);
}

void TKRVTextShape::HandleSizeChanged()
{
    TKRVCustomShape::HandleSizeChanged();
    if (autoSize_)
        Changed(this);
}

void TKRVTextShape::Changed(TComponent* sender)
{
    TKRVCustomShape::Changed(sender);
    if (!htPanel_)
        return;
    PlacePanel(Width(), Height());
    // The height follows the text once: a resize that changes the text in
    // turn (a step badge scales its number to its size) does not fit the
    // height again from inside, which could go on without end.
    if (vAlign_ == TVerticalAlign::vaTop && autoSize_ && !fittingHeight_) {
        const QScopedValueRollback<bool> fitting(fittingHeight_, true);
        SetHeight(htPanel_->Height() + 2 * BorderWidth());
    }
}

float TKRVTextShape::GetMinWidth() const
{
    if (plainText_.trimmed().isEmpty())
        return TKRVCustomShape::GetMinWidth();
    return 2 * BorderWidth() + 10;
}

float TKRVTextShape::GetMinHeight() const
{
    const float b = BorderWidth();
    if (autoSize_ && Base() && htPanel_)
        return std::max(TKRVCustomShape::GetMinHeight(), htPanel_->Height() + 2 * b);
    return 2 * b + 5;
}

// ------------------------------------------------------------------ settings

void TKRVTextShape::SetAutoSize(bool value)
{
    if (value == autoSize_)
        return;
    autoSize_ = value;
    if (value) {
        vAlign_ = TVerticalAlign::vaTop;
        margins_ = QMarginsF();
        Changed(this);
    }
}

void TKRVTextShape::SetVAlign(TVerticalAlign value)
{
    if (value == vAlign_)
        return;
    vAlign_ = value;
    Changed(this);
}

void TKRVTextShape::SetMargins(const QMarginsF& value)
{
    const auto same = [](qreal a, qreal b) { return SameValue(float(a), float(b)); };
    if (same(value.left(), margins_.left()) && same(value.top(), margins_.top())
        && same(value.right(), margins_.right()) && same(value.bottom(), margins_.bottom()))
        return;
    margins_ = value;
    Changed(this);
}

// ------------------------------------------------------------------- content

QString TKRVTextShape::DefaultHTML(const QString& defaultText) const
{
    const QString text = defaultText.isEmpty() ? QStringLiteral("&nbsp;") : defaultText;
    if (autoSize_)
        return QStringLiteral("<body><p>") + text + QStringLiteral("</p></body>");
    return QStringLiteral("<body><p style=\"text-align:center\">") + text + QStringLiteral("</p></body>");
}

QString TKRVTextShape::GetHTML() const { return htPanel_ ? htPanel_->HTML() : QString(); }

void TKRVTextShape::SetHTML(const QString& value)
{
    if (htPanel_)
        htPanel_->SetHTML(value.isEmpty() ? DefaultHTML(QString()) : value);
    plainText_ = GetPlainText(50);
    Changed(this);
}

QString TKRVTextShape::BodyHTML() const { return htPanel_ ? htPanel_->Doc()->BodyHTML() : QString(); }

void TKRVTextShape::Clear()
{
    if (htPanel_)
        htPanel_->Clear();
}

// -------------------------------------------------------------- style sheet

void TKRVTextShape::StyleChanged(const TKRVCanvasColorScheme& newStyle)
{
    if (Base()) {
        if (htPanel_)
            htPanel_->SetStyles(PanelStyles(newStyle));
        DoSetSize(Width(), Height());
    }
    TKRVCustomShape::StyleChanged(newStyle);
}

void TKRVTextShape::StrokeBrushChanged()
{
    TKRVCustomShape::StrokeBrushChanged();
    Changed(this);
}

// ------------------------------------------------------------------- copying

void TKRVTextShape::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVCustomShape::CopyFrom(source, attributes);
    auto* src = dynamic_cast<TKRVTextShape*>(source);
    if (!src || !(attributes & (CopyTextColor | CopyTextFormat)))
        return;
    TKRVTextFormat format;
    src->GetTextFormat(format);
    if (!(attributes & CopyTextFormat)) {
        const int64_t color = format.Color;
        InitTextFormat(format);
        format.Color = color;
    }
    SetTextFormat(format);
}

// ---------------------------------------------------------- hit tests, repaint

bool TKRVTextShape::PointInTextLocal(float AX, float AY) const
{
    return TKRVCustomShape::PointInObjectLocal(AX, AY);
}

bool TKRVTextShape::PointInObjectLocal(float AX, float AY) const
{
    if (TKRVCustomShape::PointInObjectLocal(AX, AY))
        return true;
    return htPanel_ && htPanel_->BoundsRect().contains(QPointF(AX, AY));
}

QRectF TKRVTextShape::PaintRect(float rotationAngle, bool includeEffects) const
{
    QRectF r = TKRVCustomShape::PaintRect(rotationAngle, includeEffects);
    if (autoSize_ || !htPanel_)
        return r;
    QRectF text = RotatedBoundsAboutPoint(htPanel_->BoundsRect(), RectCenter(LocalRect()), rotationAngle);
    if (includeEffects)
        text = ShadowRect(text);
    return UnionRect(r, text.translated(Position()));
}
