// Step callouts: the number in the text, the forms with their outlines,
// drop pointers, square resizing with the text size, painting, hit testing
// and copying.
#include "model/KRVStepCallout.h"

#include "model/KRVText.h"
#include "model/ValueHelpers.h"
#include "platform/Canvas.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace {
double DirectionDeg(const QPointF& AFrom, const QPointF& ATo)
{
    return RadToDeg(std::atan2(ATo.y() - AFrom.y(), ATo.x() - AFrom.x()));
}

// The text of a number in the numbering; letters run from A to Z, anything
// outside is written as A.
QString StepText(int32_t AValue, TStepNumbering ANumbering)
{
    if (ANumbering == TStepNumbering::StepArabic)
        return QString::number(AValue);
    if (AValue < 1 || AValue > 26)
        AValue = 1;
    return QChar(char16_t((ANumbering == TStepNumbering::StepUpperAlpha ? u'A' : u'a') + AValue - 1));
}
} // namespace

TKRVStepCallout::TKRVStepCallout(TComponent* AOwner) : TKRVCalloutShape(AOwner, QStringLiteral("TKRVStepCallout"))
{
    SetMargins(QMarginsF());
    SetIsHTML(false);
}

void TKRVStepCallout::SetStepType(TStepType AValue)
{
    if (AValue == stepType_)
        return;
    stepType_ = AValue;
    Changed(this);
}

// ------------------------------------------------------------------- number

TStepNumbering TKRVStepCallout::GetNumberingType() const
{
    const QString text = GetPlainText(0).trimmed();
    if (text.isEmpty())
        return TStepNumbering::StepArabic;
    const QChar c = text.front();
    if (c >= u'A' && c <= u'Z')
        return TStepNumbering::StepUpperAlpha;
    if (c >= u'a' && c <= u'z')
        return TStepNumbering::StepLowerAlpha;
    return TStepNumbering::StepArabic;
}

void TKRVStepCallout::SetNumberingType(TStepNumbering AValue)
{
    const int32_t value = GetValue();
    SetPlainText(StepText(1, AValue));
    SetValue(value);
}

int32_t TKRVStepCallout::GetValue() const
{
    const QString text = GetPlainText(0).trimmed();
    if (text.isEmpty())
        return 0;
    const QChar c = text.front();
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 1;
    if (c >= u'a' && c <= u'z')
        return c.unicode() - u'a' + 1;
    bool ok = false;
    const int32_t value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

void TKRVStepCallout::SetValue(int32_t AValue)
{
    // The first run keeps its format; reading the markup back refreshes the
    // stored plain text and tells the canvas.
    SetPlainText(StepText(AValue, GetNumberingType()));
    SetHTML(GetHTML());
}

int32_t TKRVStepCallout::GetHightestSiblingValue() const
{
    const TKRVObject* frame = const_cast<TKRVStepCallout*>(this)->GetParentFrame();
    if (!frame)
        return 0;
    std::vector<TKRVStepCallout*> badges;
    frame->GetChildObjectsByClass(badges);
    const TStepNumbering numbering = GetNumberingType();
    int32_t highest = 0;
    for (const TKRVStepCallout* badge : badges)
        if (badge != this && badge->StepType() == stepType_ && badge->GetNumberingType() == numbering)
            highest = std::max(highest, badge->GetValue());
    return highest;
}

// ------------------------------------------------------------------- limits

int32_t TKRVStepCallout::GetPointerPointsMax() const
{
    return stepType_ == TStepType::StepCircle || stepType_ == TStepType::StepRect ? MaxPointerPoints : 1;
}

QPointF TKRVStepCallout::GetNewPointerPointPos() const
{
    if (IsRound())
        return QPointF(0.85355 * Width(), 0.85355 * Height());
    return QPointF(0.75 * Width(), Height());
}

QRectF TKRVStepCallout::EyeRect() const { return InflateRect(LocalRect(), -Width() / 6.0, -Height() / 6.0); }

QRectF TKRVStepCallout::InnerTextRect() const { return IsDrop() ? EyeRect() : LocalRect(); }

// ------------------------------------------------------------------ pointers

void TKRVStepCallout::SetPointerPoint(int32_t AIndex, const QPointF& AValue)
{
    if (AIndex < 0 || AIndex >= MaxPointerPoints)
        return;
    // The slot exists even where the form takes no pointer.
    if (AIndex >= PointerPointsCount())
        SetPointerPointsCount(AIndex + 1);
    QPointF p = AValue;
    if (IsDrop()) {
        const double r = Width() / 2.0;
        const QPointF c = RectCenter(LocalRect());
        const double distance = QLineF(c, p).length();
        if (distance > r) {
            const double radius = distance > (2.32 + 1.88) / 2 * r   ? 2.32 * r
                                  : distance > (1.88 + 1.44) / 2 * r ? 1.88 * r
                                                                     : 1.44 * r;
            // The direction to the nearest multiple of 45 degrees.
            p = c + (CalcPointerPoint(p, 45) - c) * (radius / distance);
        }
    }
    TKRVCalloutShape::SetPointerPoint(AIndex, p);
}

// ------------------------------------------------------------------- outline

template <class T> void TKRVStepCallout::EnsureShape()
{
    if (!Shape())
        TKRVCustomShape::SetShape(new T(this));
}

void TKRVStepCallout::FitOutlineToStroke()
{
    const TStrokeBrush& stroke = Stroke();
    const double t = stroke.Thickness();
    if (!stroke.IsVisible() || !(t > 0) || !(Width() > 0) || !(Height() > 0))
        return;
    CurrentPath().Translate(t / 2, t / 2);
    CurrentPath().Scale(1 - t / Width(), 1 - t / Height());
}

void TKRVStepCallout::BuildOutline()
{
    const QPointF c = RectCenter(LocalRect());
    const double w = Width(), h = Height();
    HidePointers([&](const QPointF& p) { return (IsRound() && QLineF(c, p).length() <= w / 2) || PointInLocalRect(p); });
    const std::vector<QPointF> list = GetValidPointerPoints();
    SetUpdateRectFor(list);

    const float m = OutlineInset();
    const QRectF inset = InflateRect(LocalRect(), -m, -m);
    TPathData& path = CurrentPath();
    path.Clear();
    switch (stepType_) {
    case TStepType::StepDrop:
    case TStepType::StepDropEye:
    case TStepType::StepCircle:
        EnsureShape<TEllipse>();
        if (stepType_ == TStepType::StepDropEye)
            path.AddEllipse(EyeRect());
        if (list.empty()) {
            path.AddEllipse(LocalRect());
            FitOutlineToStroke();
        } else if (stepType_ == TStepType::StepCircle) {
            for (const QPointF& p : list) {
                const double a = DegToRad(DirectionDeg(c, p));
                path.MoveTo(c + QPointF(std::cos(a) * w / 2, std::sin(a) * h / 2));
                path.LineTo(p);
            }
            path.AddEllipse(inset);
        } else {
            // The drop's sides run from the tip to the circle; the circle
            // leaves out the arc facing the tip.
            for (const QPointF& p : list) {
                const double r = w / 2 - m;
                const double t = std::tan(r / QLineF(c, p).length());
                const double open = 90 - RadToDeg(t);
                path.MoveTo(p);
                path.AddArc(c, QPointF(w / 2, h / 2), float(DirectionDeg(c, p) + open), float(360 - 2 * open));
                path.ClosePath();
            }
            FitOutlineToStroke();
        }
        break;
    case TStepType::StepRect:
        EnsureShape<TRectangle>();
        for (const QPointF& p : list) {
            const double angle = DirectionDeg(c, p);
            const double a = DegToRad(angle);
            QPointF offset(std::cos(a) * w / 2, std::sin(a) * h / 2);
            switch (PointerSide(angle)) {
            case 0:
                offset.setX(w / 2 - m);
                break;
            case 1:
                offset.setY(h / 2 - m);
                break;
            case 2:
                offset.setX(m - w / 2);
                break;
            default:
                offset.setY(m - h / 2);
                break;
            }
            path.MoveTo(c + offset);
            path.LineTo(p);
        }
        path.AddRectangle(inset, 0, 0);
        break;
    case TStepType::StepCustom:
        // The fill shows as a rectangle; an inner shape given to the badge
        // (by copying a shape's look) is drawn as it is.
        if (Shape())
            AddShapeOutline(path, Shape(), inset);
        break;
    }
}

// ---------------------------------------------------------------------- size

void TKRVStepCallout::ScaleTextSize(float AOldHeight, float ANewHeight)
{
    TKRVTextFormat format;
    GetPlainTextFormat(format, nullptr);
    const int32_t oldSize = format.FontSize;
    int32_t size = RoundEven(double(oldSize) / AOldHeight * ANewHeight);
    if (size <= 1)
        size = 2;
    const int32_t fits = RoundEven(ANewHeight / 1.2);
    if (fits < size)
        size = std::max(fits, 1);
    format.FontSize = size;
    SetPlainTextFormat(format);
    if (oldSize <= 0)
        return;
    for (TControl* child : Controls()) {
        auto* text = dynamic_cast<TKRVText*>(child);
        if (!text || text->IsHTML())
            continue;
        TKRVTextFormat own;
        text->GetPlainTextFormat(own, nullptr);
        TKRVTextFormat scaled;
        InitTextFormat(scaled);
        scaled.FontSize = std::max(2, RoundEven(double(own.FontSize) / oldSize * size));
        text->SetPlainTextFormat(scaled);
    }
}

bool TKRVStepCallout::DoSetSize(float ANewWidth, float ANewHeight)
{
    const float oldW = Width(), oldH = Height();
    if (!SameValue(ANewWidth, oldW))
        ANewHeight = ANewWidth;
    else if (!SameValue(ANewHeight, oldH))
        ANewWidth = ANewHeight;
    if (ANewHeight != oldH && oldH > 0 && ANewHeight > 0)
        ScaleTextSize(oldH, ANewHeight);
    return TKRVCalloutShape::DoSetSize(ANewWidth, ANewHeight);
}

// ------------------------------------------------------ painting and hit test

void TKRVStepCallout::DrawObject(TCanvas& ACanvas)
{
    if (stepType_ == TStepType::StepDropEye) {
        // The outline holds the eye as a figure of its own, which the
        // even-odd fill leaves open: the white shows through.
        TCanvasSaveState state(ACanvas);
        ACanvas.Stroke().SetKind(TBrushKind::None);
        ACanvas.Fill().SetKind(TBrushKind::Solid);
        ACanvas.Fill().SetColor(0xFFFFFFFF);
        ACanvas.FillEllipse(EyeRect(), AbsoluteOpacity());
    }
    TKRVCalloutShape::DrawObject(ACanvas);
}

bool TKRVStepCallout::PointInObjectLocal(float AX, float AY) const
{
    if (PointInOutline(AX, AY))
        return true;
    if (stepType_ == TStepType::StepRect || stepType_ == TStepType::StepCustom)
        return LocalRect().contains(QPointF(AX, AY));
    return PointInLocalEllipse(QPointF(AX, AY));
}

// ------------------------------------------------------------------- copying

void TKRVStepCallout::CopyFrom(TKRVObject* ASource, TCopyAttributes AAttributes)
{
    if (!ASource || ASource == this)
        return;
    TKRVCalloutShape::CopyFrom(ASource, AAttributes);
    auto* source = dynamic_cast<TKRVStepCallout*>(ASource);
    if (!(AAttributes & CopyShape) || !source)
        return;
    SetStepType(source->StepType());
    if (stepType_ == TStepType::StepDropEye) {
        // Black on the white eye.
        TKRVTextFormat format;
        GetPlainTextFormat(format, nullptr);
        if (format.Color == int64_t(0xFFFFFFFFu)) {
            InitTextFormat(format);
            format.Color = int64_t(0xFF000000u);
            SetPlainTextFormat(format);
        }
    } else if (stepType_ != TStepType::StepDrop && !Stroke().IsVisible()) {
        Stroke().SetKind(TBrushKind::Solid);
        Stroke().SetThickness(2);
    }
    SetNumberingType(source->NumberingType());
    // The form may take fewer pointers; drop pointers snap anew.
    if (PointerPointsCount() > GetPointerPointsMax())
        SetPointerPointsCount(GetPointerPointsMax());
    for (int32_t i = 0; i < PointerPointsCount(); ++i)
        if (ValidPointerPoint(i))
            SetPointerPoint(i, GetPointerPoint(i));
    Changed(this);
}
