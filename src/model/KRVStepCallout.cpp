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
// With y running downwards the angle grows clockwise: a point straight below gives 90, one
// straight above -90.
double DirectionDeg(const QPointF& from, const QPointF& to)
{
    return RadToDeg(std::atan2(to.y() - from.y(), to.x() - from.x()));
}

// The text of a number in the numbering; letters run from A to Z, anything
// outside is written as A.
QString StepText(int32_t value, TStepNumbering numbering)
{
    if (numbering == TStepNumbering::StepArabic)
        return QString::number(value);
    // Letters do not carry on after Z: 3 gives C, but 0 and 27 both give A.
    if (value < 1 || value > 26)
        value = 1;
    return QChar(char16_t((numbering == TStepNumbering::StepUpperAlpha ? u'A' : u'a') + value - 1));
}
} // namespace

TKRVStepCallout::TKRVStepCallout(TComponent* owner) : TKRVCalloutShape(owner, QStringLiteral("TKRVStepCallout"))
{
    SetMargins(QMarginsF());
    SetIsHTML(false);
}

void TKRVStepCallout::SetStepType(TStepType value)
{
    if (value == stepType_)
        return;
    stepType_ = value;
    Changed(this);
}

// ------------------------------------------------------------------- number

TStepNumbering TKRVStepCallout::GetNumberingType() const
{
    // The numbering is not stored but read from the first character of the text, so editing the
    // text can change it. Empty text counts as Arabic.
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

void TKRVStepCallout::SetNumberingType(TStepNumbering value)
{
    // The value must be read before the text is replaced. Writing 1 in the new numbering is what
    // makes SetValue, which takes the numbering from the text, pick the new one: "3" turns into
    // "A" and then "C". A value above 26 is lost on the way to letters, as 30 ends as A and reads
    // back as 1.
    const int32_t current = GetValue();
    SetPlainText(StepText(1, value));
    SetValue(current);
}

int32_t TKRVStepCallout::GetValue() const
{
    const QString text = GetPlainText(0).trimmed();
    if (text.isEmpty())
        return 0;
    // A leading letter alone decides, whatever follows it. Otherwise the whole trimmed text must
    // be a number: "12" gives 12, "12a" gives 0.
    const QChar c = text.front();
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 1;
    if (c >= u'a' && c <= u'z')
        return c.unicode() - u'a' + 1;
    bool ok = false;
    const int32_t value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

void TKRVStepCallout::SetValue(int32_t value)
{
    // The first run keeps its format; reading the markup back refreshes the
    // stored plain text and tells the canvas.
    SetPlainText(StepText(value, GetNumberingType()));
    SetHTML(GetHTML());
}

// Compares only badges of the same form and numbering, and leaves this one out. Beside circles
// numbered 1 and 4 and a rectangle numbered 9, another Arabic circle gets 4. The result is 0
// without a frame or a match.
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
    // This is the limit of the form. SetPointerPoint checks against MaxPointerPoints instead, so
    // the slot count can exceed it until CopyFrom trims it.
    return stepType_ == TStepType::StepCircle || stepType_ == TStepType::StepRect ? MaxPointerPoints : 1;
}

QPointF TKRVStepCallout::GetNewPointerPointPos() const
{
    // The factor is 0.5 plus half the cosine of 45 degrees, the lower right point of the circle.
    // Cut to five digits it stays just within the radius that BuildOutline tests.
    if (IsRound())
        return QPointF(0.85355 * Width(), 0.85355 * Height());
    return QPointF(0.75 * Width(), Height());
}

// A sixth comes off each side, which leaves two thirds: a badge 60 wide has an eye 40 wide.
QRectF TKRVStepCallout::EyeRect() const { return InflateRect(LocalRect(), -Width() / 6.0, -Height() / 6.0); }

QRectF TKRVStepCallout::InnerTextRect() const { return IsDrop() ? EyeRect() : LocalRect(); }

// ------------------------------------------------------------------ pointers

void TKRVStepCallout::SetPointerPoint(int32_t index, const QPointF& value)
{
    if (index < 0 || index >= MaxPointerPoints)
        return;
    // The slot exists even where the form takes no pointer.
    if (index >= PointerPointsCount())
        SetPointerPointsCount(index + 1);
    QPointF p = value;
    if (IsDrop()) {
        const double r = Width() / 2.0;
        const QPointF c = RectCenter(LocalRect());
        const double distance = QLineF(c, p).length();
        if (distance > r) {
            // Tips outside the circle snap to one of three distances, with the borders halfway
            // between them. For a radius of 50 these are 72, 94 and 116, with borders at 83 and
            // 105, so a tip 90 away lands at 94. A tip within the circle stays where it was put.
            const double radius = distance > (2.32 + 1.88) / 2 * r   ? 2.32 * r
                                  : distance > (1.88 + 1.44) / 2 * r ? 1.88 * r
                                                                     : 1.44 * r;
            // The direction to the nearest multiple of 45 degrees.
            p = c + (CalcPointerPoint(p, 45) - c) * (radius / distance);
        }
    }
    TKRVCalloutShape::SetPointerPoint(index, p);
}

// ------------------------------------------------------------------- outline

template <class T> void TKRVStepCallout::EnsureShape()
{
    // An inner shape that is already there is kept, even if it is of another class. The qualified
    // call bypasses overrides of SetShape while BuildOutline is at work.
    if (!Shape())
        TKRVCustomShape::SetShape(new T(this));
}

void TKRVStepCallout::FitOutlineToStroke()
{
    // Makes room for the stroke by shrinking the whole current path, so it has to run after the
    // last figure is added. With a thickness of 4, an outline 100 wide becomes 96. The guards also
    // keep the divisions away from a zero size.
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
    // Tips inside the badge are hidden before the list is fetched, so that the list reflects their
    // new state. The round forms test the circle as well as the rectangle.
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
        // Added before the fitting below, so the eye shrinks together with the outline around it.
        if (stepType_ == TStepType::StepDropEye)
            path.AddEllipse(EyeRect());
        // Without pointers the full ellipse is fitted to the stroke afterwards; a circle with
        // pointers uses the inset ellipse instead and is not scaled, which leaves the tips where
        // they were set.
        if (list.empty()) {
            path.AddEllipse(LocalRect());
            FitOutlineToStroke();
        } else if (stepType_ == TStepType::StepCircle) {
            for (const QPointF& p : list) {
                const double a = DegToRad(DirectionDeg(c, p));
                // The line starts on the edge in the direction of the tip: in a badge of 100 by
                // 100, a tip straight to the right starts it at (100, 50).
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
                // Half the arc left out, on either side of the tip's direction. With r 50 and the
                // tip 116 away, t is about 0.46, or 26.3 degrees, so open is about 63.7 and the
                // arc sweeps about 232.7. A farther tip leaves a wider gap.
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
            // Starts from the point on the ellipse and pushes one coordinate out to the inset edge
            // of the side facing the tip. In a badge of 100 by 100 with m 2, an angle of 30 on
            // side 0 turns (43.3, 25) into (48, 25).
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
        // No outline of its own, whatever inner shape the badge was given:
        // it shows its fill as a callout without inner shape does, and its
        // text.
        break;
    }
}

// ---------------------------------------------------------------------- size

void TKRVStepCallout::ScaleTextSize(float oldHeight, float newHeight)
{
    TKRVTextFormat format;
    GetPlainTextFormat(format, nullptr);
    const int32_t oldSize = format.FontSize;
    // The text grows with the badge: size 20 at height 40 becomes 30 at height 60.
    int32_t size = RoundEven(double(oldSize) / oldHeight * newHeight);
    if (size <= 1)
        size = 2;
    // A line is taken as 1.2 times the font size and must fit the height. This cap wins over the
    // minimum of 2, so a height of 1 gives size 1.
    const int32_t fits = RoundEven(newHeight / 1.2);
    if (fits < size)
        size = std::max(fits, 1);
    format.FontSize = size;
    SetPlainTextFormat(format);
    // The children below are scaled by the ratio of new to old size, which needs an old size above
    // zero.
    if (oldSize <= 0)
        return;
    for (TControl* child : Controls()) {
        auto* text = dynamic_cast<TKRVText*>(child);
        if (!text || text->IsHTML())
            continue;
        TKRVTextFormat own;
        text->GetPlainTextFormat(own, nullptr);
        TKRVTextFormat scaled;
        // Only the size is put into a freshly initialised format; the other values read into own
        // are not passed on.
        InitTextFormat(scaled);
        scaled.FontSize = std::max(2, RoundEven(double(own.FontSize) / oldSize * size));
        text->SetPlainTextFormat(scaled);
    }
}

bool TKRVStepCallout::DoSetSize(float newWidth, float newHeight)
{
    const float oldW = Width(), oldH = Height();
    // Keeps the badge square, and a changed width wins over a changed height: from 100 by 100, a
    // request for 150 by 120 gives 150 by 150, and one for 100 by 120 gives 120 by 120.
    if (!SameValue(newWidth, oldW))
        newHeight = newWidth;
    else if (!SameValue(newHeight, oldH))
        newWidth = newHeight;
    // Growing from or shrinking to a zero height leaves the text size alone, as there is no ratio
    // to scale by.
    if (newHeight != oldH && oldH > 0 && newHeight > 0)
        ScaleTextSize(oldH, newHeight);
    return TKRVCalloutShape::DoSetSize(newWidth, newHeight);
}

// ------------------------------------------------------ painting and hit test

void TKRVStepCallout::DrawObject(TCanvas& canvas)
{
    if (stepType_ == TStepType::StepDropEye) {
        // The outline holds the eye as a figure of its own, which the
        // even-odd fill leaves open: the white shows through.
        TCanvasSaveState state(canvas);
        canvas.Stroke().SetKind(TBrushKind::None);
        canvas.Fill().SetKind(TBrushKind::Solid);
        canvas.Fill().SetColor(0xFFFFFFFF);
        canvas.FillEllipse(EyeRect(), AbsoluteOpacity());
    }
    // Must follow the white ellipse, which would otherwise cover what is drawn here. The saved
    // state has already ended, so the white brush does not leak into it.
    TKRVCalloutShape::DrawObject(canvas);
}

bool TKRVStepCallout::PointInObjectLocal(float AX, float AY) const
{
    // The outline catches pointers and drop tips outside the body. The body tests after it also
    // make the open eye clickable, and the rectangle of a custom badge, which has no outline of
    // its own.
    if (PointInOutline(AX, AY))
        return true;
    if (stepType_ == TStepType::StepRect || stepType_ == TStepType::StepCustom)
        return LocalRect().contains(QPointF(AX, AY));
    return PointInLocalEllipse(QPointF(AX, AY));
}

// ------------------------------------------------------------------- copying

void TKRVStepCallout::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVCalloutShape::CopyFrom(source, attributes);
    auto* src = dynamic_cast<TKRVStepCallout*>(source);
    if (!(attributes & CopyShape) || !src)
        return;
    SetStepType(src->StepType());
    if (stepType_ == TStepType::StepDropEye) {
        // Black on the white eye.
        TKRVTextFormat format;
        GetPlainTextFormat(format, nullptr);
        // Only opaque white text is switched to black; another colour is kept.
        if (format.Color == int64_t(0xFFFFFFFFu)) {
            InitTextFormat(format);
            format.Color = int64_t(0xFF000000u);
            SetPlainTextFormat(format);
        }
    } else if (stepType_ != TStepType::StepDrop && !Stroke().IsVisible()) {
        // A circle, rectangle or custom badge without a visible stroke gets one of thickness 2;
        // its colour is not touched here.
        Stroke().SetKind(TBrushKind::Solid);
        Stroke().SetThickness(2);
    }
    // Rewrites the value this badge now shows in the source's numbering.
    SetNumberingType(src->NumberingType());
    // The form may take fewer pointers; drop pointers snap anew.
    if (PointerPointsCount() > GetPointerPointsMax())
        SetPointerPointsCount(GetPointerPointsMax());
    for (int32_t i = 0; i < PointerPointsCount(); ++i)
        if (ValidPointerPoint(i))
            SetPointerPoint(i, GetPointerPoint(i));
    // Needed even after the setters above, since SetStepType returns without a notice when the
    // form is already the same.
    Changed(this);
}
