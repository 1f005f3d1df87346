#pragma once
// The base of every document object drawn as a filled outline: text shapes,
// callouts, spotlights, markers and audio buttons. The outline comes from an
// inner shape (rounded rectangle, ellipse or free path; without one the
// whole rectangle); the fill is one of eight kinds, from a plain colour to a
// live effect that shows what lies below the object blurred, pixelated or
// magnified.
#include "model/KRVObject.h"
#include "model/ShapeControls.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <memory>
#include <vector>

class QIODevice;

// Stored in the document files by ordinal.
enum class TFillType { None, Color, GradientLinear, GradientRadial, Bitmap, EffectBlur, EffectPixelate, EffectMagnify };

class TKRVCustomShape : public TKRVGraphicObject {
public:
    ~TKRVCustomShape() override;
    QString ClassName() const override { return QStringLiteral("TKRVCustomShape"); }

    // --- outline ------------------------------------------------------------
    TShape* Shape() const { return shape_.get(); }
    // Takes ownership of the shape (null removes the inner shape), places it
    // at (0, 0) with the object's size. Giving the shape the object already
    // holds keeps it.
    virtual void SetShape(TShape* shape);
    // Installs a shape created by the caller (readers, snapshots, the
    // editing view) and answers it; alignClient has no effect.
    TShape* AddShape(TShape* shape, bool alignClient = false);
    // A new path with the outline in local coordinates (see the .cpp). With
    // addCornerPoints the path begins with move-tos to (0, 0) and
    // (width, height), so that its bounds span the whole object.
    virtual std::unique_ptr<TPathData> PathDataFromShape(TShape* shape, bool addCornerPoints) const;
    // The object's outline as the SVG writer, the text rectangle and the
    // picture fill see it; null without inner shape.
    virtual std::unique_ptr<TPathData> PathDataCombined() const;

    // --- fill ---------------------------------------------------------------
    TKRVFillBrush& Fill() { return *GetFill(); }
    const TKRVFillBrush& Fill() const { return fill_; }
    virtual TKRVFillBrush* GetFill() { return &fill_; }
    bool FillDefault() const { return fillDefault_; }
    void SetFillDefault(bool v) { fillDefault_ = v; }
    QString FillImageName() const { return fillImageName_; }
    void SetFillImageName(const QString& v) { fillImageName_ = v; }
    // The fill picture's encoded file data, kept whole (empty when there is
    // none); the canvas's media registry points at this array.
    const QByteArray& FillImageData() const { return fillImageData_; }
    TFillType FillType() const { return GetFillType(); }
    TAlphaColor FillColor() const { return GetFillColor(); }
    TAlphaColor FillColor2() const { return GetFillColor2(); }
    int32_t FillGradientDirection() const { return GetFillGradientDirection(); }
    // Strength of an effect fill; 0 means 8. Read when the effect renders.
    float FillEffectSize() const { return fillEffectSize_; }
    void SetFillEffectSize(float v) { fillEffectSize_ = v; }
    // The effect picture renders anew before the next paint.
    bool FillEffectNeedsUpdate() const { return fillEffectNeedsUpdate_; }
    void SetFillEffectNeedsUpdate(bool v) { fillEffectNeedsUpdate_ = v; }
    bool HasFillEffect() const { return IsEffectFill(fillType_); }
    // Renders the effect picture when it is wanted and out of date: every
    // paint calls it, and so does a writer that stores the picture (an
    // object never painted, out of sight or in a document never shown, has
    // none yet).
    void UpdateFillEffect();
    // An effect fill shows the objects below it (picture cache of the view).
    bool DrawsWhatLiesBelow() const override { return HasFillEffect(); }
    static bool IsEffectFill(TFillType t)
    {
        return t == TFillType::EffectBlur || t == TFillType::EffectPixelate || t == TFillType::EffectMagnify;
    }
    // A blur or pixelate fill: what lies below the object is hidden by it
    // (a magnified view hides nothing).
    bool HidesWhatLiesBelow() const { return fillType_ == TFillType::EffectBlur || fillType_ == TFillType::EffectPixelate; }
    // The area the fill covers, in local coordinates: the outline, or the
    // whole rectangle without an inner shape.
    virtual QPainterPath FillArea() const;

    virtual TFillType GetFillType() const { return fillType_; }
    virtual TAlphaColor GetFillColor() const { return fillColor_; }
    virtual TAlphaColor GetFillColor2() const { return fillColor2_; }
    virtual int32_t GetFillGradientDirection() const { return fillGradientDirection_; }
    virtual void SetFillType(TFillType value);
    // FillColor2 follows FillColor (keeping its own alpha) while the two
    // share red, green and blue.
    virtual void SetFillColor(TAlphaColor value);
    virtual void SetFillColor2(TAlphaColor value);
    // Any angle in degrees (wrapped into 45-degree sectors); runs no Changed.
    virtual void SetFillGradientDirection(int32_t value);

    // Makes the picture the fill picture, registered under fileName; the
    // brush shows its centre cropped to the outline's aspect ratio while the
    // stored data stays the whole file. The caller sets FillType to Bitmap.
    // Raises EBitmapLoadingFailed for data that is not a picture (the data is
    // then kept, unregistered).
    void LoadFillBitmapFromStream(QIODevice& stream, const QString& fileName);
    void LoadFillBitmapFromData(const QByteArray& data, const QString& fileName);
    // Makes the fill equal to the brush (the animation preview restores
    // fills with it).
    void ApplyFillFromBrush(const TKRVFillBrush& brush);

    // --- overrides ------------------------------------------------------------
    bool GetIsContainer() const override { return true; }
    bool CanEditFill(bool) const override { return true; }
    void DrawObject(TCanvas& canvas) override;
    void StyleChanged(const TKRVCanvasColorScheme& newStyle) override;
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;
    bool PointInObjectLocal(float x, float y) const override;
    // The largest axis-parallel rectangle inside the outline, on a 50 x 50
    // grid; the whole rectangle when that is narrower than a fifth of the
    // object or there is no outline. Cached per outline and size.
    QRectF InnerTextRect() const override;
    bool CanCopyFrom() const override { return true; }
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    void Changed(TComponent* sender) override;
    void Flip(bool horz, bool vert, bool changeRotation) override;
    double CalculatePathLength() override;
    bool DoSetSize(float newWidth, float newHeight) override;

protected:
    TKRVCustomShape(TComponent* owner, const QString& className);

    // Renders the effect picture from what lies below the object.
    void PaintFillEffect();
    // Paints the outline with an inner shape present (step 2 of DrawObject).
    virtual void DrawShapeOutline(TCanvas& canvas);
    // The dashed outline that marks an inner shape with nothing visible.
    void DrawEmptyShapePlaceholder(TCanvas& canvas) const;
    // Adds the inner shape's outline over r (rounded rectangle, ellipse, or
    // the path's data normalised into r in place).
    static void AddShapeOutline(TPathData& path, TShape* shape, const QRectF& r);

private:
    void ApplyGradientColors();
    void RegisterFillData();
    void UnregisterFillData();
    // Makes the brush a stretched picture brush showing the image.
    void ShowFillPicture(const QImage& image);
    // The whole brush with its picture name and insets, without a repaint.
    void AssignFill(const TKRVFillBrush& source);

    std::unique_ptr<TShape> shape_;
    TKRVFillBrush fill_{TBrushKind::None, 0xFFFFFFFF};
    bool fillDefault_ = false;
    QString fillImageName_;
    QByteArray fillImageData_;
    TFillType fillType_ = TFillType::None;
    TAlphaColor fillColor_ = 0xFFFFFFFF;
    TAlphaColor fillColor2_ = 0x00FFFFFF;
    int32_t fillGradientDirection_ = 0;
    float fillEffectSize_ = 0;
    bool fillEffectNeedsUpdate_ = false;

    // What the effect picture was rendered from.
    struct TEffectRender {
        quint64 DrawingVersion = 0;
        QTransform Placement;
        QSizeF Size;
        float EffectSize = 0;
    };
    TEffectRender effectRender_;
    // Brush changes made while one of these lives ask for no repaint (the
    // object repaints itself afterwards, or is being painted).
    class TQuietFill {
    public:
        explicit TQuietFill(TKRVCustomShape& owner) : owner_(owner) { ++owner_.quietFill_; }
        ~TQuietFill() { --owner_.quietFill_; }
        TQuietFill(const TQuietFill&) = delete;
        TQuietFill& operator=(const TQuietFill&) = delete;

    private:
        TKRVCustomShape& owner_;
    };
    int quietFill_ = 0;

    struct TTextRectCache {
        bool Valid = false;
        std::vector<TPathPoint> Outline;
        QSizeF Size;
        QRectF Result;
    };
    mutable TTextRectCache textRectCache_;
};
