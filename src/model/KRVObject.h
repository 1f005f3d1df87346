#pragma once
// The base of every document object: name, stroke, shadow, link, slide
// settings, animations, geometry up the parent chain, copying and flipping.
#include "model/AnimationItem.h"
#include "model/KRVBase.h"
#include "model/KRVBrushes.h"

#include <QStringList>
#include <memory>
#include <vector>

class TKRVCanvas;
class TKRVCanvasColorScheme;
class TKRVShadowEffect;
class TCanvas;
class TPathData;

// Which parts CopyFrom carries over.
enum TCopyAttribute : uint8_t {
    CopyOpacity = 1 << 0,
    CopyStroke = 1 << 1,
    CopyFill = 1 << 2,
    CopyShape = 1 << 3,
    CopyTextColor = 1 << 4,
    CopyTextFormat = 1 << 5,
    CopyShadow = 1 << 6,
};
using TCopyAttributes = uint8_t;

class TKRVObject : public TKRVBase {
public:
    enum class TTransitionType { ttNone, ttPanRotate, ttZoomOut, ttStrongZoomOut };
    enum class TKRVFramePosition { Fit, FitMargin, FillWindow };

    // With an owner (the canvas): the owner becomes the parent, the object is
    // named after its class ("Shape1" for TKRVShape, made unique) and the
    // canvas hears that the drawing changed. Each class passes its own class
    // name up, so that the name comes from the final class.
    TKRVObject(TComponent* owner, const QString& className);
    ~TKRVObject() override;
    QString ClassName() const override { return QStringLiteral("TKRVObject"); }

    // Creates one of the eighteen document classes by name (any letter case),
    // owned and parented by the canvas; null for any other name.
    static TKRVObject* CreateObjectFromClassname(const QString& className, TKRVCanvas* parentCanvas);

    // --- lookup and geometry ------------------------------------------------
    TKRVCanvas* Base() const;
    TKRVObject* GetParentFrame();
    template <class T> T* FindChildObjectByClass() const
    {
        for (TControl* c : Controls()) {
            if (auto* t = dynamic_cast<T*>(c))
                return t;
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                if (T* found = o->FindChildObjectByClass<T>())
                    return found;
        }
        return nullptr;
    }
    float TotalScale() const;
    float TotalRotationAngle() const;
    float RelativeRotationAngle() const;
    QPointF TotalCenterpoint() const;
    QRectF BoundsRectScaled(bool includeEffects) const;
    // The area R covers with the object's shadow: R united with R widened
    // by the blur and moved by the shadow's offset, as the shadow effect
    // computes it; R itself without shadow. Every PaintRect widens its area
    // by it, never moves it.
    QRectF ShadowRect(const QRectF& r) const;
    // The mark scale: keeps editing marks at a constant screen size.
    float MarkScale() const;

    // --- stored attributes ------------------------------------------------
    QString ObjectType() const { return objectType_; }
    void SetObjectType(const QString& v) { objectType_ = v; }
    QString OldName() const { return oldName_; }
    void SetOldName(const QString& v) { oldName_ = v; }
    float BorderWidth() const { return GetBorderWidth(); }
    bool BorderOutside() const { return GetBorderOutside(); }
    TKRVOutlineBrush& Stroke() { return *GetStroke(); }
    const TKRVOutlineBrush& Stroke() const { return *const_cast<TKRVObject*>(this)->GetStroke(); }
    bool StrokeDefault() const { return strokeDefault_; }
    void SetStrokeDefault(bool v) { strokeDefault_ = v; }
    bool StrokeWidthDefault() const { return strokeWidthDefault_; }
    void SetStrokeWidthDefault(bool v) { strokeWidthDefault_ = v; }
    bool StrokeColorDefault() const { return strokeColorDefault_; }
    void SetStrokeColorDefault(bool v) { strokeColorDefault_ = v; }
    QString HtmlClasses() const { return htmlClasses_; }
    void SetHtmlClasses(const QString& v) { htmlClasses_ = v; }
    // name=value lines.
    QStringList& DataAttributes() { return dataAttributes_; }
    const QStringList& DataAttributes() const { return dataAttributes_; }
    bool AlignParent() const { return alignParent_; }
    void SetAlignParent(bool v) { alignParent_ = v; }
    bool IsFrame() const { return GetIsFrame(); }
    void SetIsFrame(bool v);
    TTransitionType FrameTransition() const { return frameTransition_; }
    void SetFrameTransition(TTransitionType v) { frameTransition_ = v; }
    float FrameAnimationMultiplier() const { return IsFrame() ? frameAnimationMultiplier_ : 0; }
    void SetFrameAnimationMultiplier(float v) { frameAnimationMultiplier_ = v; }
    float FrameShowMultiplier() const { return IsFrame() ? frameShowMultiplier_ : 0; }
    void SetFrameShowMultiplier(float v) { frameShowMultiplier_ = v; }
    TKRVFramePosition FramePosition() const { return IsFrame() ? framePosition_ : TKRVFramePosition::Fit; }
    void SetFramePosition(TKRVFramePosition v) { framePosition_ = v; }
    QString FrameNext() const { return frameNext_; }
    void SetFrameNext(const QString& v) { frameNext_ = v; }
    QString FrameTitle() const;
    void SetFrameTitle(const QString& v);
    QString FrameTitleRaw() const { return frameTitle_; }
    void SetFrameTitleRaw(const QString& v) { frameTitle_ = v; }
    QString FrameNotes() const { return frameNotes_; }
    void SetFrameNotes(const QString& v) { frameNotes_ = v; }
    QString Href() const { return href_; }
    void SetHref(const QString& v) { href_ = v; }
    QString HrefTarget() const { return hrefTarget_; }
    void SetHrefTarget(const QString& v) { hrefTarget_ = v; }
    QString HrefTitle() const { return hrefTitle_; }
    void SetHrefTitle(const QString& v) { hrefTitle_ = v; }
    int32_t HrefCursor() const { return hrefCursor_; }
    void SetHrefCursor(int32_t v) { hrefCursor_ = v; }
    bool HrefResumeAutoplay() const { return hrefResumeAutoplay_; }
    void SetHrefResumeAutoplay(bool v) { hrefResumeAutoplay_ = v; }
    bool Animating() const { return animating_; }
    void SetAnimating(bool v) { animating_ = v; }
    bool Magnetic() const { return magnetic_; }
    void SetMagnetic(bool v) { magnetic_ = v; }
    bool Display() const { return display_; }
    void SetDisplay(bool v);
    bool Selected() const { return selected_; }
    void SetSelected(bool) {} // never stored: Selected always reads False
    bool Editing() const { return editing_; }
    float MinWidth() const { return GetMinWidth(); }
    float MinHeight() const { return GetMinHeight(); }
    bool CanResize() const { return GetCanResize(); }
    bool SizeProportional() const { return GetSizeProportional(); }
    bool IsContainer() const { return GetIsContainer(); }

    // --- shadow ---------------------------------------------------------
    bool Shadow() const { return ShadowEffect() != nullptr; }
    void SetShadow(bool v);
    TKRVShadowEffect* ShadowEffect() const;

    // --- slides ---------------------------------------------------------
    bool PointInFrametag(float x, float y) const;

    // --- animations -----------------------------------------------------
    const std::vector<TKRVAnimationItem*>& AnimationStack() const { return animationStack_; }
    void AddAnimationItem(TKRVAnimationItem* item);
    void RemoveAnimationItem(TKRVAnimationItem* item);
    void ClearAnimationStack(TAnimationScopes scopes);
    void SortAnimationStack();
    TKRVAnimationItem* GetAnimationItem(TAnimationScope scope) const;
    TKRVAnimationItem* GetAnimationItem() const;
    // Entries (key, object) of the slide sequence of the child objects, sorted by key.
    void GetAnimatedChildObjects(TAnimatedObjectList& list) const;
    void ReorderFrameAnimations(const TAnimatedObjectList* list = nullptr);

    // --- virtual operations -------------------------------------------
    void SetSelectedParent(bool value) override;
    virtual void SetEditing(bool value) { editing_ = value; }
    virtual bool GetIsFrame() const { return isFrame_; }
    virtual TKRVOutlineBrush* GetStroke() { return &stroke_; }
    virtual void SetStroke(const TKRVOutlineBrush& value) { stroke_.Assign(value); }
    virtual float GetBorderWidth() const;
    virtual bool GetBorderOutside() const { return false; }
    virtual float GetMinWidth() const;
    virtual float GetMinHeight() const { return GetMinWidth(); }
    virtual bool GetCanResize() const { return true; }
    virtual bool GetSizeProportional() const { return false; }
    virtual bool GetIsContainer() const { return false; }
    virtual void StrokeBrushChanged() {}
    virtual void DrawObject(TCanvas& canvas) = 0;
    virtual void StyleChanged(const TKRVCanvasColorScheme& newStyle);
    virtual QRectF PaintRect(float rotationAngle, bool includeEffects) const;
    virtual bool CanEditShape() const { return false; }
    virtual bool CanEditFill(bool pictureFill) const { return false; }
    virtual QRectF InnerTextRect() const { return LocalRect(); }
    // Shapes, lines, pictures and SVG pictures answer True.
    virtual bool CanCopyFrom() const { return false; }
    virtual void CopyFrom(TKRVObject* source, TCopyAttributes attributes);
    virtual void Changed(TComponent* sender);
    virtual void Flip(bool horz, bool vert, bool changeRotation);
    virtual void SetRotationAngleWithShadow(float value);
    virtual bool FitObjectToFrame(TAlignLayout align);
    virtual double CalculatePathLength() { return 0; }
    // What the object draws beyond R (its local rectangle, or a rectangle in
    // the parent's coordinates when asked for the painted area); callouts and
    // lines widen it so that their shadow covers pointers and caps.
    virtual QRectF ShadowContentRect(const QRectF& R) const { return R; }
    virtual QPointF ShadowOffsetAdjust(const QPointF& offset) const { return offset; }

    bool DoSetSize(float newWidth, float newHeight) override;
    bool PointInObjectLocal(float x, float y) const override;
    // The rectangle, and a slide's tag.
    QRectF HitTestBounds() const override;
    // Renews every effect of the object.
    void UpdateEffects();

    // Shared painting steps: nothing for a null brush or kind None; opacity is
    // the object's absolute opacity.
    void DrawStrokeRect(TCanvas& canvas, const TStrokeBrush* stroke, const QRectF& r) const;
    void DrawStrokePath(TCanvas& canvas, const TStrokeBrush* stroke, const TPathData& path) const;
    void DrawFillRect(TCanvas& canvas, const TBrush* fill, const QRectF& r) const;
    void DrawFillPath(TCanvas& canvas, const TBrush* fill, const TPathData& path) const;

    // --- picture cache of the view (KRVObjectPicture.cpp) ---------------------
    // An object's finished picture may be kept by the view unless the paint
    // is a render, or the object or one below it is a slide (its tag shows
    // the slide count) or shows what lies below it (effect fills).
    bool CachesPicture(const TCanvas& canvas) const override;
    // The mark state of the object and the objects below it that changes
    // without a repaint (animation badges, their numbers, the screen DPI).
    quint64 PictureStamp() const override;
    // The painted area with shadow and outline, in local coordinates.
    QRectF PaintArea() const override;
    // True when the drawing shows what other objects draw below it.
    virtual bool DrawsWhatLiesBelow() const { return false; }
    // --- end of picture cache ---------------------------------------------------

    // True when the canvas paints a picture of the document (a render).
    bool IsPreviewPaint(const TCanvas& canvas) const;
    // Editing marks are drawn only on screen: not in renders and not when the
    // object is painted as a picture of its own.
    bool EditingMarksWanted(const TCanvas& canvas) const;

protected:
    void Paint(TCanvas& canvas) override;
    void PaintChildren(TCanvas& canvas) override;
    void PaintFrametag(TCanvas& canvas);
    void PaintAnimationBadges(TCanvas& canvas);
    // Where the animation badges of this object sit (local coordinates).
    virtual QRectF AnimationBadgeRect(float z) const;

private:
    QString objectType_;
    QString oldName_;
    bool selected_ = false;
    bool editing_ = false;
    TKRVOutlineBrush stroke_{TBrushKind::None, 0xFF000000};
    bool strokeDefault_ = false;
    bool strokeWidthDefault_ = false;
    bool strokeColorDefault_ = false;
    QString htmlClasses_;
    QStringList dataAttributes_;
    bool alignParent_ = false;
    bool isFrame_ = false;
    TTransitionType frameTransition_ = TTransitionType::ttPanRotate;
    float frameAnimationMultiplier_ = 1.0f;
    float frameShowMultiplier_ = 1.0f;
    TKRVFramePosition framePosition_ = TKRVFramePosition::Fit;
    QString frameNext_;
    QString frameTitle_;
    QString frameNotes_;
    QString href_;
    QString hrefTarget_;
    QString hrefTitle_;
    int32_t hrefCursor_ = 0;
    bool hrefResumeAutoplay_ = false;
    std::vector<TKRVAnimationItem*> animationStack_;
    bool animating_ = false;
    bool magnetic_ = false;
    bool display_ = true;
};

// The base of every visible object class.
class TKRVGraphicObject : public TKRVObject {
public:
    TKRVGraphicObject(TComponent* owner, const QString& className) : TKRVObject(owner, className) {}
    QString ClassName() const override { return QStringLiteral("TKRVGraphicObject"); }
};
