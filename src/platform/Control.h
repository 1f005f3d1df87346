#pragma once
// Controls: visual nodes with geometry, opacity, hit testing and painting.
//
// The local matrix is composed in this order: scale, then rotation about the
// rotation centre of the scaled box, then the move to Position. Stored
// documents depend on it. Matrices use Qt's row-vector convention
// (a point p maps to p * M; A * B applies A first).
#include "platform/Cursor.h"
#include "platform/FmxObject.h"
#include "platform/Types.h"

#include <QMarginsF>
#include <QTransform>
#include <QVariant>
#include <functional>
#include <memory>

class QInputMethodEvent;
class QKeyEvent;
class TCanvas;
class TEffect;
struct TPointerEvent;
struct TPointerHandlers;

class TControl : public TFmxObject {
public:
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;
    QString ClassName() const override { return QStringLiteral("TControl"); }

    // --- geometry -------------------------------------------------------
    QPointF Position() const { return position_; }
    void SetPosition(const QPointF& p);
    float Width() const { return width_; }
    float Height() const { return height_; }
    QSizeF Size() const { return QSizeF(width_, height_); }
    void SetWidth(float w) { SetSize(w, height_); }
    void SetHeight(float h) { SetSize(width_, h); }
    void SetSize(float w, float h);
    void SetBounds(float x, float y, float w, float h);
    void SetBoundsRect(const QRectF& r) { SetBounds(r.left(), r.top(), r.width(), r.height()); }
    // The unscaled rectangle in the parent's coordinates: (Position, Position + size).
    QRectF BoundsRect() const;
    QRectF LocalRect() const { return QRectF(0, 0, width_, height_); }

    QPointF Scale() const { return scale_; }
    void SetScale(const QPointF& s);
    float RotationAngle() const { return rotationAngle_; }
    void SetRotationAngle(float a);
    // Relative to the control's size; (0.5, 0.5) is the centre.
    QPointF RotationCenter() const { return rotationCenter_; }
    void SetRotationCenter(const QPointF& c);

    QTransform LocalMatrix() const;
    // The local matrix composed with every parent control's.
    QTransform AbsoluteMatrix() const;
    QPointF AbsoluteScale() const;
    QPointF LocalToAbsolute(const QPointF& p) const { return AbsoluteMatrix().map(p); }
    QPointF AbsoluteToLocal(const QPointF& p) const;
    QRectF AbsoluteRect() const { return AbsoluteMatrix().mapRect(LocalRect()); }

    // The new size is applied here; answers whether it changed. Descendants
    // override it to clamp or to rescale their children.
    virtual bool DoSetSize(float newWidth, float newHeight);

    TAlignLayout Align() const { return align_; }
    void SetAlign(TAlignLayout a);

    // --- appearance -----------------------------------------------------
    float Opacity() const { return opacity_; }
    void SetOpacity(float o);
    float AbsoluteOpacity() const;
    // While this answers True for a control or one of its parents, disabled
    // controls below it paint at full strength (pictures of a document show
    // what the editor fades).
    virtual bool IgnoresDisabledOpacity() const { return false; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool AbsoluteEnabled() const;
    float DisabledOpacity() const { return disabledOpacity_; }
    void SetDisabledOpacity(float o);
    bool Locked() const { return locked_; }
    void SetLocked(bool l) { locked_ = l; }
    bool ClipChildren() const { return clipChildren_; }
    void SetClipChildren(bool c);
    bool ClipParent() const { return clipParent_; }
    void SetClipParent(bool c) { clipParent_ = c; }

    // --- hit testing ----------------------------------------------------
    bool HitTest() const { return hitTest_; }
    void SetHitTest(bool h) { hitTest_ = h; }
    // Extra margin around the local rectangle that still counts as a hit.
    QMarginsF TouchTargetExpansion() const { return touchTarget_; }
    void SetTouchTargetExpansion(const QMarginsF& m) { touchTarget_ = m; }
    bool PointInObject(const QPointF& absolute) const;
    virtual bool PointInObjectLocal(float x, float y) const;
    // The area, in local coordinates, outside which PointInObjectLocal never
    // answers True: hit tests skip a control whose area misses the point
    // before any path test. A class whose hits reach beyond its rectangle
    // and touch margin overrides this together with PointInObjectLocal.
    virtual QRectF HitTestBounds() const { return LocalRect().marginsAdded(touchTarget_); }
    // The topmost visible control under an absolute point, children first.
    TControl* ObjectAtPoint(const QPointF& absolute);
    // --- hit tests of searches that walk down the tree (the view's pointer) --
    // The absolute matrix of this control below a parent whose absolute
    // matrix is parentMatrix; kept until this control or the parent matrix
    // changes, as ObjectAtPoint keeps it.
    const QTransform& AbsoluteMatrixBelow(const QTransform& parentMatrix);
    // PointInObject below a parent whose absolute matrix is parentMatrix,
    // through the kept matrices; a point outside HitTestBounds is missed
    // before any path test.
    bool PointInObjectBelow(const QPointF& absolute, const QTransform& parentMatrix);
    // --- end of hit tests of searches ------------------------------------

    // --- tree helpers ---------------------------------------------------
    TControl* ParentControl() const { return Parent() ? Parent()->AsControl() : nullptr; }
    TControl* AsControl() const override { return const_cast<TControl*>(this); }
    std::vector<TControl*> Controls() const;
    TControl* Root();

    // --- update brackets --------------------------------------------------
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    // True inside an update bracket of this control or of any parent, and while destroying.
    bool IsUpdating() const;

    // --- painting -------------------------------------------------------
    // Asks for a repaint; every cached effect of this control and its parents
    // is renewed on the next paint.
    virtual void Repaint();
    // Change counter of this control's subtree; effects cache against it.
    quint64 Version() const { return version_; }
    // Paints this control and its children into canvas. The canvas matrix maps
    // this control's parent coordinates to the device.
    void PaintTree(TCanvas& canvas);
    // Paints this control and its children as a picture of its own ("paint
    // to"): the canvas matrix maps this control's local coordinates to the
    // device, and the canvas context says it is painting into another canvas.
    void PaintTo(TCanvas& canvas);

    // --- picture cache (PictureCache.h) ------------------------------------------
    // Whether a picture cache may keep this control's finished picture: only
    // when what it draws depends on nothing but its change counter, its
    // picture stamp, its absolute opacity, the paint context and its device
    // matrix. Controls answer False unless they say otherwise.
    virtual bool CachesPicture(const TCanvas& canvas) const { return false; }
    // State outside the change counter that the picture shows (marks whose
    // state changes without a repaint); a new value makes the picture anew.
    virtual quint64 PictureStamp() const { return 0; }
    // The area, in local coordinates, that painting this control covers:
    // its rectangle, what its effects add and its visible children's areas.
    virtual QRectF PaintArea() const;
    // Paints what PaintTree paints after placing the control: the effects
    // behind, the control and its children. The canvas matrix maps this
    // control's local coordinates to the device.
    void PaintPicture(TCanvas& canvas);

    // Called by the root when any control below asks for a repaint.
    std::function<void()> OnRepaintRequest;
    // Called after the size changed.
    std::function<void()> OnResized;

    // --- pointer input (routed by TPointerRouter, PointerRouting.h) ------------
    // The cursor shown over this control; crDefault leaves it to the parent.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }
    // The control's pointer handlers, made on first use; a control with
    // handlers takes pointer events.
    TPointerHandlers& PointerHandlers();
    virtual bool TakesPointer() const { return pointerHandlers_ != nullptr; }
    virtual void PointerDown(const TPointerEvent& e);
    virtual void PointerMove(const TPointerEvent& e);
    virtual void PointerUp(const TPointerEvent& e);
    virtual void PointerEnter();
    virtual void PointerLeave();

    // --- keyboard focus (held by TKeyboardFocus, KeyboardFocus.h) -------------
    // The focused control of a tree gets the keys and the input-method events
    // of the widget that shows the tree before anything else does.
    bool CanFocus() const { return canFocus_; }
    void SetCanFocus(bool v) { canFocus_ = v; }
    // Makes this control the focused one of its tree; answers whether it is
    // now (the tree must have a keyboard focus and the control CanFocus).
    bool SetFocus();
    // Gives the focus up when this control or one below it holds it.
    void ResetFocus();
    bool IsFocused() const;
    // Answer whether the event was taken; what is not taken goes on to the
    // widget's own key handling.
    virtual bool KeyDown(QKeyEvent& e) { return false; }
    virtual bool KeyUp(QKeyEvent& e) { return false; }
    virtual bool InputMethodEvent(QInputMethodEvent& e) { return false; }
    // Whether the control takes text through the input method, and its
    // answers to the input method's questions; rectangles and points in local
    // coordinates (the focus maps them to the widget).
    virtual bool AcceptsInputMethod() const { return false; }
    virtual QVariant InputMethodQuery(Qt::InputMethodQuery query) const;
    // Whether the control takes a key that the window would otherwise run as
    // a shortcut (the window's Copy, Undo or Delete while text is edited).
    virtual bool TakesShortcut(const QKeyEvent& e) const { return false; }
    // The control got or lost the focus.
    virtual void FocusEnter() {}
    virtual void FocusExit() {}

protected:
    // Runs when the outermost update bracket of this control ends (after its repaint).
    virtual void UpdateEnded() {}
    // Own drawing, in local coordinates.
    virtual void Paint(TCanvas& canvas) {}
    // Draws the child controls; descendants wrap it to draw overlays.
    virtual void PaintChildren(TCanvas& canvas);
    virtual void HandleSizeChanged();
    void ChildrenChanged() override;
    void ParentChanged() override;
    void Realign();
    void PaintContent(TCanvas& canvas);
    void BumpVersion();

private:
    void PaintEffectsBehind(TCanvas& canvas);
    // --- effects: lets the enabled effects start what PaintEffectsBehind
    // will draw (TEffect::StartBehind), under the matrix PaintTree gives
    // this control.
    void StartEffectsBehind(TCanvas& canvas);
    // ObjectAtPoint below a parent whose absolute matrix is parentMatrix.
    TControl* ObjectAtPointBelow(const QPointF& absolute, const QTransform& parentMatrix);

    // The absolute matrix and its inverse as of the last hit test, valid for
    // the parent matrix and change counter they were made with.
    struct THitMatrices {
        QTransform parent, absolute, inverse;
        quint64 version = 0;
        bool invertible = false;
    };
    THitMatrices hit_;

    QPointF position_{0, 0};
    float width_ = 0;
    float height_ = 0;
    QPointF scale_{1, 1};
    float rotationAngle_ = 0;
    QPointF rotationCenter_{0.5, 0.5};
    float opacity_ = 1;
    bool visible_ = true;
    bool enabled_ = true;
    float disabledOpacity_ = 0.6f;
    bool locked_ = false;
    bool clipChildren_ = false;
    bool clipParent_ = false;
    bool hitTest_ = true;
    QMarginsF touchTarget_;
    TAlignLayout align_ = TAlignLayout::None;
    int updating_ = 0;
    quint64 version_ = 1;
    TCursor cursor_ = crDefault;
    std::unique_ptr<TPointerHandlers> pointerHandlers_;
    // A pointer router holds this control (hovered or captured).
    bool pointerTracked_ = false;
    friend class TPointerRouter;
    bool canFocus_ = false;
    // A keyboard focus holds this control (focused, or the root of its tree).
    bool focusTracked_ = false;
    friend class TKeyboardFocus;
};
