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
    // The panel comes when there is text to show (MakePanel).
    html_ = DefaultHTML(QString());
    if (TKRVCanvas* canvas = Base())
        panelStyles_ = PanelStyles(canvas->ColorScheme());
}

THtPanel* TKRVTextShape::HtPanel() const
{
    if (!htPanel_ && !IsDestroying())
        const_cast<TKRVTextShape*>(this)->MakePanel();
    return htPanel_;
}

void TKRVTextShape::MakePanel()
{
    // Owned by the shape's owner like the shape, freed with the shape's
    // children; the first child, under any objects the shape holds. It gets
    // its style sheet, markup and width before it follows its content's
    // height, so that it is laid out once.
    auto* panel = new THtPanel(Owner());
    panel->SetBackgroundColor(0);
    panel->SetScrollingDirections(0);
    panel->SetShowScrollBars(false);
    // Mouse events reach the shape.
    panel->SetHitTest(false);
    if (!panelStyles_.isEmpty())
        panel->SetStyles(panelStyles_);
    panel->SetHTML(html_);
    InsertObject(0, panel);
    htPanel_ = panel;
    PlacePanel(Width(), Height());
    panel->SetAutoHeight(true);
    PlacePanel(Width(), Height());
}

bool TKRVTextShape::ShowsText(const QString& html) const
{
    // The markup of a new text (DefaultHTML without text, either alignment)
    // shows nothing; a text that follows its height still needs its line
    // (made at the latest when its height is asked for, GetMinHeight).
    // Both as made here and as the markup writer gives it back.
    static const QString blank[] = {QStringLiteral("<body><p>&nbsp;</p></body>"),
                                    QStringLiteral("<body><p style=\"text-align:center\">&nbsp;</p></body>"),
                                    QStringLiteral("<body><p>&#160;</p></body>"),
                                    QStringLiteral("<body><p style=\"text-align:center\">&#160;</p></body>")};
    return autoSize_ || (!html.isEmpty() && std::find(std::begin(blank), std::end(blank), html) == std::end(blank));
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
    // A blank text that follows its height still has its line.
    if (autoSize_ && Base() && HtPanel())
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

QString TKRVTextShape::GetHTML() const
{
    if (htPanel_)
        return htPanel_->HTML();
    return IsDestroying() ? QString() : html_;
}

void TKRVTextShape::SetHTML(const QString& value)
{
    const QString html = value.isEmpty() ? DefaultHTML(QString()) : value;
    if (htPanel_) {
        htPanel_->SetHTML(html);
        plainText_ = GetPlainText(50);
    } else if (ShowsText(html)) {
        html_ = html;
        MakePanel();
        plainText_ = GetPlainText(50);
    } else {
        // No panel yet and still nothing to show: kept as markup only.
        html_ = html;
        plainText_.clear();
    }
    Changed(this);
}

QString TKRVTextShape::BodyHTML() const { return HtPanel() ? htPanel_->Doc()->BodyHTML() : QString(); }

void TKRVTextShape::Clear()
{
    if (htPanel_)
        htPanel_->Clear();
    else
        html_.clear();
}

// -------------------------------------------------------------- style sheet

void TKRVTextShape::StyleChanged(const TKRVCanvasColorScheme& newStyle)
{
    if (Base()) {
        panelStyles_ = PanelStyles(newStyle);
        if (htPanel_)
            htPanel_->SetStyles(panelStyles_);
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

QRectF TKRVTextShape::HitTestBounds() const
{
    const QRectF r = TKRVCustomShape::HitTestBounds();
    return htPanel_ ? UnionRect(r, htPanel_->BoundsRect()) : r;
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
