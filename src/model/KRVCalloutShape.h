#pragma once
// A callout: a shape with text and up to ten pointers, points outside the box
// towards which the outline grows a wedge (rounded rectangle, ellipse), a
// trail of bubbles (free path) or a line (no inner shape).
//
// The outline (Current) is rebuilt from the box and the pointers after every
// change; painting, hit testing and the painted area all use it. A pointer is
// drawn, listed and stored only while it is valid: it was placed with
// SetPointerPoint, does not lie at the position where new pointers start, and
// lies outside the box (outside the inscribed ellipse for ellipses and free
// paths). A pointer that is not valid is a free slot: NewPointerPointIndex
// hands it out again, and nothing but SetPointerPoint makes it valid again.
//
// Angles are in degrees about the centre of the local rectangle, clockwise
// on the screen: 0 right, 90 below, 180 left, 270 above.
//
// The code is split by concern: pointers, size, copying, painting and hit
// testing here (KRVCalloutShape.cpp), the outline (KRVCalloutOutline.cpp).
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "platform/PathData.h"

#include <optional>
#include <vector>

class TKRVCalloutShape : public TKRVShape {
public:
    // The most pointers any callout keeps.
    static constexpr int32_t MaxPointerPoints = 10;

    explicit TKRVCalloutShape(TComponent* owner = nullptr);
    ~TKRVCalloutShape() override;
    QString ClassName() const override { return QStringLiteral("TKRVCalloutShape"); }

    // --- outline ------------------------------------------------------------
    // In local coordinates, as of the last change.
    const TPathData& Current() const { return current_; }
    // The box and every drawn pointer with a margin of five stroke
    // thicknesses, in local coordinates: the area a change repaints.
    QRectF UpdateRect() const;

    // --- pointers -------------------------------------------------------------
    // Setting the count gives both the points and their valid flags the new
    // length; new entries are (0, 0) and not valid.
    int32_t PointerPointsCount() const { return int32_t(points_.size()); }
    void SetPointerPointsCount(int32_t value);
    int32_t PointerPointsMax() const { return GetPointerPointsMax(); }
    int32_t NewPointerPointIndex() const { return GetNewPointerPointIndex(); }
    QPointF NewPointerPointPos() const { return GetNewPointerPointPos(); }

    // The stored point; (0, 0) for an index outside the list.
    virtual QPointF GetPointerPoint(int32_t index) const;
    // Ignored for an index not below PointerPointsMax (or negative). Grows the
    // list to index + 1 when needed, stores the point, marks it valid and
    // rebuilds the outline (which may find it not valid after all).
    virtual void SetPointerPoint(int32_t index, const QPointF& value);
    virtual int32_t GetPointerPointsMax() const { return MaxPointerPoints; }
    // The lowest index below PointerPointsMax that lies beyond the list or
    // holds no valid point; -1 when every slot is in use.
    virtual int32_t GetNewPointerPointIndex() const;
    // Where a new pointer starts: (0.75 x width, height) on the bottom edge
    // for a rectangle or no inner shape; (0.85355 x width, 0.85355 x height),
    // the point at 45 degrees on the ellipse, for any other inner shape.
    virtual QPointF GetNewPointerPointPos() const;
    // False for an index outside the list.
    bool ValidPointerPoint(int32_t index) const;
    // The valid pointers sorted by PointerPointAngle, ascending (equal
    // angles keep their index order).
    std::vector<QPointF> GetValidPointerPoints() const;

    // point turned about the centre so that its direction is the nearest
    // whole multiple of angleSteps degrees (halves to the even multiple), at
    // the same distance. The editing view snaps dragged pointers with it.
    QPointF CalcPointerPoint(const QPointF& point, float angleSteps) const;

    // The direction of P from the centre as the angle on the ellipse
    // inscribed in the local rectangle (the shorter axis is stretched to the
    // longer one first), in [-45, 315).
    float PointerPointAngle(const QPointF& P) const;
    // The box side a pointer at that angle grows from: 0 right, 1 bottom,
    // 2 left, 3 top. 45 degrees belongs to the right side, 135 and 225 to the
    // left side.
    static int32_t PointerSide(double angle);
    // Where the way from the centre towards P first leaves the current
    // outline, probed in twentieths of the distance from a third of it on;
    // nothing when the probe reaches P still inside.
    std::optional<QPointF> FindOutlinePoint(const QPointF& P) const;

    // Kept for the editing view and the files; the model draws no caps.
    TKRVLine::TLineCap EndCap() const { return endCap_; }
    void SetEndCap(TKRVLine::TLineCap value) { endCap_ = value; }
    TKRVLine::TLineCapSize EndCapSize() const { return endCapSize_; }
    void SetEndCapSize(TKRVLine::TLineCapSize value) { endCapSize_ = value; }

    // --- overrides ----------------------------------------------------------
    // Scales the pointers with the box.
    bool DoSetSize(float newWidth, float newHeight) override;
    // The outline; beyond it, without an inner shape, the local rectangle.
    // The text does not count.
    bool PointInObjectLocal(float AX, float AY) const override;
    // The outline with its pointers, and the rectangle when that is filled too.
    QPainterPath FillArea() const override;
    QRectF HitTestBounds() const override;
    void DrawObject(TCanvas& canvas) override;
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;
    QRectF InnerTextRect() const override { return LocalRect(); }
    // Copying the shape of a callout without inner shape removes this one's
    // inner shape and makes sure the result shows. Pointers are not copied.
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    void Changed(TComponent* sender) override;
    // Mirrors the pointers too.
    void Flip(bool horz, bool vert, bool changeRotation) override;
    void SetShape(TShape* shape) override;
    // A copy of the outline (shape is not used), after move-tos to (0, 0)
    // and (width, height) when asked.
    std::unique_ptr<TPathData> PathDataFromShape(TShape* shape, bool addCornerPoints) const override;
    std::unique_ptr<TPathData> PathDataCombined() const override;
    // The shadow also covers the pointers.
    QRectF ShadowContentRect(const QRectF& R) const override;

protected:
    TKRVCalloutShape(TComponent* owner, const QString& className);

    // Rebuilds Current and the update rectangle; Changed runs it after the
    // text is placed. Step callouts build their own.
    virtual void BuildOutline();
    // Whether the fill covers the whole local rectangle besides the outline:
    // a callout without inner shape.
    virtual bool FillsLocalRect() const { return !Shape(); }

    TPathData& CurrentPath() { return current_; }
    // Clears the valid flag of each pointer at the new-pointer position, at
    // an index not below PointerPointsMax, or for which hidden answers
    // True.
    template <class Hidden> void HidePointers(Hidden hidden);
    // The local rectangle grown to take in each point with a margin of five
    // stroke thicknesses; becomes the update rectangle.
    void SetUpdateRectFor(const std::vector<QPointF>& points);
    // Half the stroke thickness when the stroke shows, else 0: how far the
    // outline stays inside the local rectangle.
    float OutlineInset() const;
    // Whether the point lies in the outline (even-odd, open figures closed).
    bool PointInOutline(float AX, float AY) const;
    // Whether the point lies in the local rectangle (right and bottom edges
    // excluded) or in the ellipse inscribed in it (edge included).
    bool PointInLocalRect(const QPointF& P) const;
    bool PointInLocalEllipse(const QPointF& P) const;

private:
    void BuildRectangleOutline(const std::vector<QPointF>& list, const int32_t counts[4]);
    void BuildEllipseOutline(const std::vector<QPointF>& list);
    void BuildPathOutline(const std::vector<QPointF>& list);
    void BuildLinesOutline(const std::vector<QPointF>& list);

    TControl* updateRect_ = nullptr; // a child control that draws nothing
    TPathData current_;
    std::vector<QPointF> points_;
    std::vector<bool> valid_;
    TKRVLine::TLineCap endCap_ = TKRVLine::TLineCap::lcNone;
    TKRVLine::TLineCapSize endCapSize_ = TKRVLine::TLineCapSize::lcsSmall;
};

template <class Hidden> void TKRVCalloutShape::HidePointers(Hidden hidden)
{
    const QPointF fresh = GetNewPointerPointPos();
    const int32_t max = GetPointerPointsMax();
    for (size_t i = 0; i < points_.size(); ++i) {
        const QPointF& p = points_[i];
        const bool atFresh = SameValue(float(p.x()), float(fresh.x())) && SameValue(float(p.y()), float(fresh.y()));
        if (atFresh || int32_t(i) >= max || hidden(p))
            valid_[i] = false;
    }
}
