#pragma once
// A step callout: the numbered badge of step-by-step instructions. A square
// callout whose plain text is the step number (1, 2, 3 ... or A, B, C ... or
// a, b, c ...), drawn as a drop, a drop with an eye, a circle, a square or a
// form of the user's own, optionally with pointers.
//
// The number is not stored apart: numbering and value are read from the
// text each time, so editing the text edits the number.
//
// Forms and their limits:
//   form         pointers  new pointer at              text rectangle      hit beyond outline
//   StepDrop     1         (0.85355 w, 0.85355 h)      inset by w/6, h/6   inscribed ellipse
//   StepDropEye  1         (0.85355 w, 0.85355 h)      inset by w/6, h/6   inscribed ellipse
//   StepCircle   10        (0.85355 w, 0.85355 h)      whole rectangle     inscribed ellipse
//   StepRect     10        (0.75 w, h)                 whole rectangle     whole rectangle
//   StepCustom   1         (0.75 w, h)                 whole rectangle     whole rectangle
#include "model/KRVCalloutShape.h"

// Stored in the document files by ordinal.
enum class TStepType { StepDrop, StepDropEye, StepCircle, StepRect, StepCustom };
enum class TStepNumbering { StepArabic, StepUpperAlpha, StepLowerAlpha };

class TKRVStepCallout : public TKRVCalloutShape {
public:
    // A plain-text badge of the form StepCustom, without margins.
    explicit TKRVStepCallout(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVStepCallout"); }

    TStepType StepType() const { return stepType_; }
    void SetStepType(TStepType value);

    // From the first character of the text: an upper-case letter A-Z gives
    // StepUpperAlpha, a lower-case one StepLowerAlpha, anything else (and no
    // text) StepArabic.
    TStepNumbering NumberingType() const { return GetNumberingType(); }
    TStepNumbering GetNumberingType() const;
    // Writes the current value in the new numbering.
    void SetNumberingType(TStepNumbering value);

    // A letter's place in the alphabet (of the first character), else the
    // text as a decimal integer; 0 for an empty text or one that is no number.
    int32_t Value() const { return GetValue(); }
    int32_t GetValue() const;
    // Writes the value in the current numbering, keeping the text's format.
    // Letters run from A to Z: a value outside 1 to 26 is written as A.
    void SetValue(int32_t value);

    // The highest value among the other step callouts of the slide that holds
    // this one with the same form and numbering; 0 when there is none, when
    // the highest is negative, or when the badge lies on no slide. A new badge
    // takes the next number.
    int32_t GetHightestSiblingValue() const;

    // --- overrides --------------------------------------------------------
    // A badge stays square and its text (and that of plain text boxes inside
    // it) keeps its size relative to the badge.
    bool DoSetSize(float newWidth, float newHeight) override;
    bool PointInObjectLocal(float AX, float AY) const override;
    void DrawObject(TCanvas& canvas) override;
    bool CanEditShape() const override { return false; }
    QRectF InnerTextRect() const override;
    // Copying the shape also copies the form and the numbering.
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    // Drop pointers snap to one of 24 positions: 8 directions at 1.44, 1.88
    // or 2.32 times the radius. An index below ten but beyond the form's
    // limit only grows the list.
    void SetPointerPoint(int32_t index, const QPointF& value) override;
    int32_t GetPointerPointsMax() const override;
    QPointF GetNewPointerPointPos() const override;

protected:
    void BuildOutline() override;
    // A badge of its own form has no outline: its fill covers the box even
    // when it was given an inner shape.
    bool FillsLocalRect() const override
    {
        return stepType_ == TStepType::StepCustom || TKRVCalloutShape::FillsLocalRect();
    }

private:
    bool IsRound() const
    {
        return stepType_ == TStepType::StepDrop || stepType_ == TStepType::StepDropEye
            || stepType_ == TStepType::StepCircle;
    }
    bool IsDrop() const { return stepType_ == TStepType::StepDrop || stepType_ == TStepType::StepDropEye; }
    // The drop's eye: the local rectangle inset by a sixth on each side.
    QRectF EyeRect() const;
    // Creates an inner shape of the kind when there is none.
    template <class T> void EnsureShape();
    // Moves the outline in and shrinks it so that the stroke stays inside.
    void FitOutlineToStroke();
    // Scales the font of the text and of plain text boxes inside the badge
    // for a change of height from oldHeight to newHeight.
    void ScaleTextSize(float oldHeight, float newHeight);

    TStepType stepType_ = TStepType::StepCustom;
};
