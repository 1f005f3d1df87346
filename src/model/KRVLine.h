#pragma once
// Lines and arrows: a stroke from a start point to an end point, straight or
// bent by a middle offset into one of five styles, with a cap figure at each
// end.
//
// The control is 2 pixels high and as wide as the distance between its end
// points; in its own frame the line runs from (0, height / 2) to
// (width, height / 2), and a line in any other direction is this one turned by
// the rotation angle. The geometry is cached in four paths that UpdatePath
// rebuilds: the stroked line, the two filled cap figures and the hit area.
#include "model/KRVObject.h"
#include "platform/PathData.h"

#include <array>

class TKRVLine : public TKRVGraphicObject {
public:
    // The ordinals of these three are stored in documents and snapshots.
    // There is no straight style: any style with a middle offset of 0 is
    // drawn straight.
    enum class TLineStyle : uint8_t { lsCurved, lsBent, lsSmoothCurved, lsSCurved, lsZigzag };
    enum class TLineCap : uint8_t { lcNone, lcCircle, lcSquare, lcDiamond, lcArrow };
    enum class TLineCapSize : uint8_t { lcsSmall, lcsDefault, lcsLarge, lcsExtraLarge };

    // A solid stroke 1 pixel thick with flat ends, 2 pixels high.
    explicit TKRVLine(TComponent* owner = nullptr);
    ~TKRVLine() override;
    QString ClassName() const override { return QStringLiteral("TKRVLine"); }

    // --- stored attributes --------------------------------------------------
    // Plain fields: setting one changes only the field; the caller rebuilds
    // the paths through UpdatePath or Changed.
    // While set, size requests are ignored.
    bool CalculatingRect() const { return calculatingRect_; }
    void SetCalculatingRect(bool v) { calculatingRect_ = v; }
    // Offset of the line's middle across the line, in pixels (positive:
    // towards larger y of the line's own frame).
    float MiddleOffset() const { return middleOffset_; }
    void SetMiddleOffset(float v) { middleOffset_ = v; }
    TLineStyle LineStyle() const { return lineStyle_; }
    void SetLineStyle(TLineStyle v) { lineStyle_ = v; }
    TLineCap StartCap() const { return caps_[0]; }
    void SetStartCap(TLineCap v) { caps_[0] = v; }
    TLineCap EndCap() const { return caps_[1]; }
    void SetEndCap(TLineCap v) { caps_[1] = v; }
    TLineCapSize StartCapSize() const { return capSizes_[0]; }
    void SetStartCapSize(TLineCapSize v) { capSizes_[0] = v; }
    TLineCapSize EndCapSize() const { return capSizes_[1]; }
    void SetEndCapSize(TLineCapSize v) { capSizes_[1] = v; }

    // --- cached geometry (local coordinates) -------------------------------
    // The stroked line, the start cap figure and the end cap figure (filled).
    const TPathData& PathLine() const { return pathLine_; }
    const TPathData& PathCaps0() const { return pathCaps0_; }
    const TPathData& PathCaps1() const { return pathCaps1_; }

    // Rebuilds the four paths from the size, the middle offset, the style,
    // the caps and the stroke thickness, then renews the effects. Does
    // nothing while the object is being destroyed.
    virtual void UpdatePath();

    // The area a repaint of the line has to cover, in the parent's
    // coordinates: the rectangle grown across the line by the middle offset,
    // united with the hit area and the caps, 100 pixels and the stroke
    // thickness wider on every side, through the control's own matrix.
    QRectF UpdateRect() const;

    // --- overrides ----------------------------------------------------------
    bool DoSetSize(float newWidth, float newHeight) override;
    bool PointInObjectLocal(float x, float y) const override;
    QRectF HitTestBounds() const override;
    float GetBorderWidth() const override { return 0; }
    float GetMinWidth() const override;
    // The editing view offers end-point and middle handles instead.
    bool GetCanResize() const override { return false; }
    void DrawObject(TCanvas& canvas) override;
    void StyleChanged(const TKRVCanvasColorScheme& newStyle) override;
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;
    QRectF InnerTextRect() const override { return QRectF(0, 0, 0, 0); }
    bool CanCopyFrom() const override { return true; }
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    void Changed(TComponent* sender) override;
    void Flip(bool horz, bool vert, bool changeRotation) override;
    double CalculatePathLength() override;
    QRectF ShadowContentRect(const QRectF& R) const override;

protected:
    void HandleSizeChanged() override;
    QRectF AnimationBadgeRect(float z) const override;

private:
    // Builds the paths when the line path is still empty (the paths are a
    // cache, so readers that are const may fill it).
    void EnsurePaths() const;
    // The path computation itself, without renewing the effects.
    void BuildPaths() const;

    bool calculatingRect_ = false;
    float middleOffset_ = 0;
    TLineStyle lineStyle_ = TLineStyle::lsCurved;
    std::array<TLineCap, 2> caps_{TLineCap::lcNone, TLineCap::lcNone};
    std::array<TLineCapSize, 2> capSizes_{TLineCapSize::lcsDefault, TLineCapSize::lcsDefault};
    mutable TPathData pathLine_;
    mutable TPathData pathCaps0_;
    mutable TPathData pathCaps1_;
    mutable TPathData pathHittest_;
};
