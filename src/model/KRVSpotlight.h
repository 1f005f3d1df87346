#pragma once
// A spotlight darkens its rectangle except for one hole, the spot: a
// rectangle, rounded rectangle, ellipse or free path centred at
// SpotlightCenter with the half-extents SpotlightSize. The darkened area is
// a large overlay with the spot cut out (even-odd), painted with the fill
// and stroke and clipped to the object's rectangle.
#include "model/KRVCustomShape.h"

class TKRVSpotlight : public TKRVCustomShape {
public:
    explicit TKRVSpotlight(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVSpotlight"); }

    // The darkened area as painted and hit-tested, in local coordinates.
    const TPathData& Current() const { return current_; }
    QPointF SpotlightCenter() const { return center_; }
    void SetSpotlightCenter(const QPointF& value);
    // Half width and half height of the spot. A rounded-rectangle spot takes
    // corner radii of a quarter of the smaller half-extent.
    QPointF SpotlightSize() const { return size_; }
    void SetSpotlightSize(const QPointF& value);
    // Where the size handle sits: SpotlightSize, or for an ellipse the point
    // on its edge in that direction. Setting it on an ellipse makes the spot
    // a circle through the point.
    QPointF SpotlightSizePoint() const;
    void SetSpotlightSizePoint(const QPointF& value);

    void SetShape(TShape* shape) override;
    std::unique_ptr<TPathData> PathDataFromShape(TShape* shape, bool addCornerPoints) const override;
    std::unique_ptr<TPathData> PathDataCombined() const override;
    bool PointInObjectLocal(float x, float y) const override;
    // The outline, cut to the rectangle as it is drawn.
    QPainterPath FillArea() const override;
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    void Changed(TComponent* sender) override;
    void Flip(bool horz, bool vert, bool changeRotation) override;
    bool DoSetSize(float newWidth, float newHeight) override;

protected:
    void DrawShapeOutline(TCanvas& canvas) override;

private:
    void RebuildCurrent();
    // The spot is built this far from the origin and moved back into place.
    QPointF SpotOffset() const;

    TPathData current_;
    QPointF center_{100, 100};
    QPointF size_{100, 100};
};
