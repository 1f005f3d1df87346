/*
 * Shows a canvas in a scrollable, zoomable and rotatable view and keeps the scroll bars,
 * background layer, selection and slide dimming in step with it. The host control sits at the
 * middle of the view and carries the rotation; the canvas inside it carries zoom and position.
 * Zooming, centring, turning and fitting all end in SetCanvas, which sets the values at once or
 * hands them to the animations, whose handlers then do the follow-up work. The flag isUpdating_
 * keeps scroll bars and view from driving each other, and animating_ keeps changes made during a
 * flight from marking the document modified. Painting goes through RenderView, which draws the
 * control tree with the picture cache.
 */
#include "editing/View.h"

#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/ViewAnimation.h"
#include "editing/ViewArea.h"
#include "editing/ViewBackground.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVObject.h"
#include "platform/Canvas.h"
#include "platform/KeyboardFocus.h"
#include "platform/PictureCache.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr int ScrollBarSize = 18;
constexpr float AnimationDuration = 0.3f;
constexpr QRgb FormColor = 0xFFF3F3F3;
} // namespace

// ------------------------------------------------------------------ messages

TViewMessageFunction& ViewMessageFunction()
{
    // Held in a function static and returned by reference, so a caller can put another function in
    // its place, or an empty one to show no messages.
    static TViewMessageFunction f = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, QString(), text);
    };
    return f;
}

void ShowViewMessage(QWidget* parent, const QString& text)
{
    if (ViewMessageFunction())
        ViewMessageFunction()(parent, text);
}

// Build calls the factory, so a replacement has to be set before a view is constructed.
TfrmVIEW::TSelectionFactory& TfrmVIEW::SelectionFactory()
{
    static TSelectionFactory f = [](TKRVCanvas* canvas) -> TViewSelection* { return new TKRVSelection(canvas); };
    return f;
}

// -------------------------------------------------------------- construction

TfrmVIEW::TfrmVIEW(int screenDpi, QWidget* parent) : QWidget(parent)
{
    Build(screenDpi);
}

TfrmVIEW::TfrmVIEW(int width, int height, int screenDpi, QWidget* parent) : QWidget(parent)
{
    Build(screenDpi);
    // Silent, so that giving a new canvas its first size does not mark it as changed.
    SetSize(float(width), float(height), true);
}

// Takes the view down in dependency order. The animations hold plain pointers to the host, canvas
// and background, and the router was made over the control tree, so all of them go before view_
// does.
TfrmVIEW::~TfrmVIEW()
{
    // Set first: the handlers for finished animations and for the effects timer return at once
    // when they see it.
    destroying_ = true;
    updateEffectsTimer_.stop();
    updateFramesTimer_.stop();
    for (TViewAnimation* a : animations_) {
        // The callbacks are cleared before Stop, so that stopping cannot call back into a view
        // that is being destroyed.
        a->OnFinish = nullptr;
        a->OnProcess = nullptr;
        a->Stop();
        delete a;
    }
    fileStream_.reset();
    focus_.reset();
    router_.reset();
    undoStack_.reset();
    pictureSettleTimer_.stop();
    view_.reset();
}

// Builds widgets, control tree, animations and selection once per view. The order matters: the
// animations need the canvas and the background layer, the selector needs the canvas, and the
// calls at the end need all of them.
void TfrmVIEW::Build(int screenDpi)
{
    setWindowTitle(QStringLiteral("Pictova"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);

    area_ = new TViewArea(this);
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    corner_ = new QWidget(this);
    corner_->setAutoFillBackground(true);
    corner_->setEnabled(false);
    for (QScrollBar* bar : {vScroll_, hScroll_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // A single step of 0 means that the arrow buttons leave the value alone.
        bar->setSingleStep(0);
        bar->installEventFilter(this);
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { Guarded([this] { ScrollChange(); }); });
    }

    // The control tree.
    view_ = std::make_unique<TControl>();
    view_->SetName(QStringLiteral("View"));
    // The view and the canvas share the same handlers, so a press beside the canvas is handled
    // like one on it; the sender tells them apart.
    auto connectPointer = [this](TControl* c) {
        TPointerHandlers& h = c->PointerHandlers();
        h.OnPointerDown = [this](TControl& s, const TPointerEvent& e) { Guarded([&] { CanvasMouseDown(s, e); }); };
        h.OnPointerMove = [this](TControl& s, const TPointerEvent& e) { Guarded([&] { CanvasMouseMove(s, e); }); };
        h.OnPointerUp = [this](TControl& s, const TPointerEvent& e) { Guarded([&] { CanvasMouseUp(s, e); }); };
    };
    connectPointer(view_.get());
    view_->OnRepaintRequest = [this] { RepaintRequested(); };

    canvasHost_ = new TControl();
    canvasHost_->SetName(QStringLiteral("CanvasHost"));
    canvasHost_->SetParent(view_.get());
    canvasHost_->SetSize(1, 1);
    // The host turns about its own origin, which Layout puts at the middle of the view. A rotation
    // therefore leaves the canvas point at the view's centre where it is.
    canvasHost_->SetRotationCenter(QPointF(0, 0));

    auto* canvas = new TKRVCanvas();
    cnvBackground_ = new TCanvasBackgroundLayer(canvas);
    cnvBackground_->SetName(QStringLiteral("CNVBackground"));
    cnvBackground_->SetParent(canvasHost_);
    cnvBackground_->SetBounds(0, 0, 0, 0);

    cnv_ = canvas;
    cnv_->SetScreenDPI(screenDpi);
    cnv_->SetParent(canvasHost_);
    cnv_->SetSize(100, 100);
    cnv_->SetPosition(QPointF(50, 50));
    connectPointer(cnv_);
    cnv_->OnResized = [this] { Guarded([this] { CanvasResize(); }); };
    // Not wrapped in Guarded here, because CanvasAutosize wraps its own work.
    cnv_->OnCanvasAutosize = [this](TComponent*, const QRectF& o, const QRectF& n) { CanvasAutosize(o, n); };
    cnv_->OnDrawingChanged = [this](TComponent* sender) { HandleDrawingChanged(sender); };
    cnv_->OnCanvasMessage = [this](TComponent*, const QString& text) { Q_EMIT canvasMessage(text); };

    // The nine animations, one per animated property.
    auto make = [this](std::function<float()> get, std::function<void(float)> set) {
        auto* a = new TViewAnimation(std::move(get), std::move(set));
        a->OnFinish = [this](TViewAnimation* s) { Guarded([&] { CanvasAnimationFinish(s); }); };
        a->OnProcess = [this](TViewAnimation*) { Guarded([this] { CanvasAnimationProcess(); }); };
        return a;
    };
    TControl* host = canvasHost_;
    TControl* bg = cnvBackground_;
    TKRVCanvas* c = cnv_;
    hostRotationAnimation_ = make([host] { return host->RotationAngle(); }, [host](float v) { host->SetRotationAngle(v); });
    // Scale and position are points, but an animation drives one number. Each setter reads the
    // other axis afresh, so that the x and y animations can run together without undoing each
    // other's steps.
    scaleXAnimation_ = make([c] { return float(c->Scale().x()); }, [c](float v) { c->SetScale(QPointF(v, c->Scale().y())); });
    scaleYAnimation_ = make([c] { return float(c->Scale().y()); }, [c](float v) { c->SetScale(QPointF(c->Scale().x(), v)); });
    posXAnimation_ = make([c] { return float(c->Position().x()); }, [c](float v) { c->SetPosition(QPointF(v, c->Position().y())); });
    posYAnimation_ = make([c] { return float(c->Position().y()); }, [c](float v) { c->SetPosition(QPointF(c->Position().x(), v)); });
    bgScaleXAnimation_ = make([bg] { return float(bg->Scale().x()); }, [bg](float v) { bg->SetScale(QPointF(v, bg->Scale().y())); });
    bgScaleYAnimation_ = make([bg] { return float(bg->Scale().y()); }, [bg](float v) { bg->SetScale(QPointF(bg->Scale().x(), v)); });
    bgPosXAnimation_ = make([bg] { return float(bg->Position().x()); }, [bg](float v) { bg->SetPosition(QPointF(v, bg->Position().y())); });
    bgPosYAnimation_ = make([bg] { return float(bg->Position().y()); }, [bg](float v) { bg->SetPosition(QPointF(bg->Position().x(), v)); });
    // Stopping, deleting and the test for a finished flight all go through this list, so a new
    // animation has to be added here too.
    animations_ = {hostRotationAnimation_, scaleXAnimation_, scaleYAnimation_, posXAnimation_, posYAnimation_,
                   bgScaleXAnimation_, bgScaleYAnimation_, bgPosXAnimation_, bgPosYAnimation_};

    selector_ = SelectionFactory()(cnv_);
    selector_->SetName(QStringLiteral("Selector"));
    // The selector lies beside the canvas, not inside it: it turns with the host but is not scaled
    // by the canvas. IntoView therefore divides its size by the canvas scale.
    selector_->SetParent(canvasHost_);
    selector_->OnSelectionChanged = [this](TComponent*, TKRVSelectionChangedScope scope) {
        Q_EMIT selectionChanged(int(scope));
    };
    selector_->OnSelectionAction = [this](TComponent* sender, uint16_t action, QPoint data) {
        DoSelectionAction(sender, action, data);
    };
    selector_->OnDrawingChanged = [this](TComponent* sender) { HandleDrawingChanged(sender); };
    CreateUndoLog();
    CreatePictureCache();

    router_ = std::make_unique<TPointerRouter>(view_.get());
    CreateKeyboardFocus();

    // The timer would repeat; its handler stops it, so each start leads to one update.
    updateEffectsTimer_.setSingleShot(false);
    QObject::connect(&updateEffectsTimer_, &QTimer::timeout, this, [this] { UpdateEffectsTimerTimer(); });
    QObject::connect(&updateFramesTimer_, &QTimer::timeout, this, [this] { Guarded([this] { UpdateFramesTimerTimer(); }); });

    frameIndex_ = 0;
    // SetFrameIndex asks the selector whether it is editing or inserting, so this has to wait
    // until the selector exists.
    SetFrameIndex(-1);
    resize(400, 300);
    // A hidden widget gets its resize event only when it is shown, so the first layout is done
    // directly.
    Layout();
}

QWidget* TfrmVIEW::ViewArea() const
{
    return area_;
}

TControl* TfrmVIEW::CNVBackground() const
{
    return cnvBackground_;
}

// ------------------------------------------------------------------- layout

void TfrmVIEW::resizeEvent(QResizeEvent*)
{
    Guarded([this] { Layout(); });
}

// Divides the widget between drawing area and scroll bars and puts the host at the middle of the
// area. With bars, a widget of 400 by 300 gives an area of 382 by 282 and a host position of (191,
// 141).
void TfrmVIEW::Layout()
{
    // Resize events may come while there is no control tree.
    if (!view_)
        return;
    const bool bars = !slippyCanvas_;
    const int w = width();
    const int h = height();
    const int aw = bars ? std::max(0, w - ScrollBarSize) : w;
    const int ah = bars ? std::max(0, h - ScrollBarSize) : h;
    area_->setGeometry(0, 0, aw, ah);
    hScroll_->setVisible(bars);
    vScroll_->setVisible(bars);
    corner_->setVisible(bars);
    if (bars) {
        vScroll_->setGeometry(aw, 0, ScrollBarSize, ah);
        hScroll_->setGeometry(0, ah, aw, ScrollBarSize);
        corner_->setGeometry(aw, ah, ScrollBarSize, ScrollBarSize);
    }
    view_->SetSize(float(aw), float(ah));
    cnvBackground_->SetViewportSize(QSizeF(aw, ah));
    // The canvas lies on whole units: so does the pivot at the view's centre.
    canvasHost_->SetPosition(QPointF(RoundEven(aw / 2.0), RoundEven(ah / 2.0)));
    // Fits the current slide to the new size by changing the zoom alone; centre and rotation stay.
    // This lasts until SetZoom or ChangeZoom clears autoZoom_, and is held back during text
    // editing and scroll bar updates.
    if (autoZoom_ && !isUpdating_ && !selector_->IsEditing() && frameIndex_ >= 0)
        IntoView(CurrentFrame(), true, false, false, false);
    UpdateScrollbars();
}

int TfrmVIEW::ScreenDPI() const
{
    return cnv_ ? cnv_->ScreenDPI() : 96;
}

void TfrmVIEW::SetScreenDPI(int value)
{
    cnv_->SetScreenDPI(value);
    Layout();
}

void TfrmVIEW::SetSlippyCanvas(bool value)
{
    if (value == slippyCanvas_)
        return;
    slippyCanvas_ = value;
    Layout();
}

void TfrmVIEW::SetCheckeredBackground(int value)
{
    // 1 selects the light checker pattern and 2 the dark one; other values turn it off.
    checkered_ = (value == 1 || value == 2) ? value : 0;
    area_->RequestRepaint();
}

// Sets the canvas size without running CanvasResize: the handler is taken out for the time of the
// change, and background and scroll bars are updated here instead. A size that is not silent sets
// the changed flag but emits no drawingChanged.
void TfrmVIEW::SetSize(float width, float height, bool silent)
{
    auto resized = std::move(cnv_->OnResized);
    cnv_->OnResized = nullptr;
    cnv_->SetSize(width, height);
    if (!silent)
        anyChanges_ = true;
    UpdateBackground();
    UpdateScrollbars();
    cnv_->OnResized = std::move(resized);
}

// -------------------------------------------------------------- document state

void TfrmVIEW::SetFilename(const QString& path)
{
    filename_ = path;
    setWindowTitle(QFileInfo(path).fileName());
}

void TfrmVIEW::SetFilestream(std::unique_ptr<QFile> stream)
{
    fileStream_ = std::move(stream);
    // Handing over a stream clears the read-only mark, so the mark has to be set after this call.
    fileReadonly_ = false;
}

void TfrmVIEW::SetAnyChanges(bool value)
{
    // Requests in both directions, to set or to clear the flag, are ignored during a flight.
    if (animating_)
        return;
    anyChanges_ = value;
    if (value)
        Q_EMIT drawingChanged();
}

TfrmVIEW::TMakingObjectToInsert::TMakingObjectToInsert(TfrmVIEW& view) : view_(view)
{
    if (view_.selector_->IsInserting())
        view_.selector_->EndInsert(false);
    // HandleDrawingChanged ignores changes as long as this count is above zero.
    ++view_.makingObjectToInsert_;
}

// Walks from the sender up through its parents, so a change in a part of the waiting object counts
// as well as one of the object itself. A sender outside the control tree's types gives false.
bool TfrmVIEW::WaitsToBePlaced(const TComponent* sender) const
{
    const TKRVObject* waiting = selector_->IsInserting() ? selector_->ObjectToInsert() : nullptr;
    for (auto* o = dynamic_cast<const TFmxObject*>(sender); o && waiting; o = o->Parent())
        if (o == waiting)
            return true;
    return false;
}

void TfrmVIEW::HandleDrawingChanged(TComponent* sender)
{
    // Only a change of the document marks it modified: not one of an object
    // made for insert mode, while it is made or while it waits.
    if (animating_ || makingObjectToInsert_ > 0 || WaitsToBePlaced(sender))
        return;
    anyChanges_ = true;
    Q_EMIT drawingChanged();
}

// ------------------------------------------------------------- view position

QPointF TfrmVIEW::CanvasScale() const
{
    return cnv_->Scale();
}

float TfrmVIEW::GetZoom() const
{
    return float(cnv_->Scale().x());
}

float TfrmVIEW::GetRotation() const
{
    return canvasHost_->RotationAngle();
}

// The inverse of the position formula in SetCanvas, as the host's origin is the view's centre. At
// zoom 2 and position (-200, -100) the centre is (100, 50).
QPointF TfrmVIEW::GetCenter() const
{
    const QPointF s = cnv_->Scale();
    return QPointF(-cnv_->Position().x() / s.x(), -cnv_->Position().y() / s.y());
}

void TfrmVIEW::RaiseZoomChanged()
{
    Q_EMIT canvasZoomChanged();
}

void TfrmVIEW::StartAnimation(TViewAnimation* a, float stopValue, float duration)
{
    a->Start(stopValue, duration, 0);
}

// Moves the view to a zoom, rotation and centre in canvas units. A duration of 0 applies
// everything at once; otherwise animations are started just for the values that differ, and the
// work that depends on the final values waits for CanvasAnimationFinish.
void TfrmVIEW::SetCanvas(float newZoom, float newRotation, QPointF newCenterAt, float animate)
{
    // A value that is not a number (or infinite) would leave the view
    // nowhere: such a request is ignored.
    if (!std::isfinite(newZoom) || !std::isfinite(newRotation) || !std::isfinite(newCenterAt.x()) ||
        !std::isfinite(newCenterAt.y()))
        return;
    // Running animations end before the old values are read, so the comparisons below start from
    // where the view really is.
    StopAnimations();
    const float oldZoom = GetZoom();
    newZoom = std::clamp(newZoom, 0.02f, 10.0f);
    // Brings the angle into -180 to 180 and then picks the equivalent one nearest to the current
    // angle, so that the view turns the short way. From 170 a request for -170 becomes 190, a turn
    // of 20 instead of 340 degrees.
    newRotation = std::remainder(newRotation, 360.0f);
    const float r = GetRotation();
    if (newRotation - r > 180)
        newRotation -= 360;
    else if (newRotation - r < -180)
        newRotation += 360;
    const bool whole = cnv_->PixelPerfect();
    if (whole)
        newCenterAt = QPointF(RoundEven(newCenterAt.x()), RoundEven(newCenterAt.y()));
    // Scaling can bring back fractions, so the position is rounded again after the centre: a
    // centre of 3 at zoom 1.1 gives -3.3 and then -3.
    QPointF p(-newCenterAt.x() * newZoom, -newCenterAt.y() * newZoom);
    if (whole)
        p = QPointF(RoundEven(p.x()), RoundEven(p.y()));

    QPointF bgCentre;
    float bgScale = 0;
    const bool hasBackground = cnv_->CalcBackground(QSizeF(view_->Width(), view_->Height()), cnv_->Size(),
                                                    newCenterAt, newZoom, bgCentre, bgScale);
    // The layer has its own centre and scale, placed by the same formula as the canvas; used only
    // when hasBackground is true.
    const QPointF b(-bgCentre.x() * bgScale, -bgCentre.y() * bgScale);

    const bool zoomChanged = !SameValue(oldZoom, newZoom);
    const bool rotationChanged = !SameValue(r, newRotation);
    const bool positionChanged =
        !(SameValue(float(cnv_->Position().x()), float(p.x())) && SameValue(float(cnv_->Position().y()), float(p.y())));

    if (SameValue(animate, 0)) {
        // The hold lasts to the end of this block and is told whether this is a pure move, without
        // zoom or rotation.
        const TScrollHold scroll(*this, !zoomChanged && !rotationChanged && positionChanged);
        cnv_->SetScale(QPointF(newZoom, newZoom));
        cnv_->SetPosition(p);
        UpdateScrollbars();
        if (hasBackground) {
            cnvBackground_->SetScale(QPointF(bgScale, bgScale));
            cnvBackground_->SetPosition(b);
        }
        canvasHost_->SetRotationAngle(newRotation);
        RaiseZoomChanged();
        // The scroll range depends on the rotation, so the bars are set again after the host has
        // turned.
        UpdateScrollbars();
        if (zoomChanged || positionChanged) {
            selector_->DisplaySelection(TKRVSelectionChangedScope::selMoved, zoomChanged);
            // During text editing the selection itself stays hidden and its editor is fitted to
            // the new zoom and position.
            if (selector_->IsEditing()) {
                selector_->SetVisible(false);
                selector_->AdjustEditor();
            }
        }
        if (zoomChanged)
            ScheduleUpdateEffects(100);
        if (zoomChanged || rotationChanged)
            SettlePictures(100);
        return;
    }
    // CanvasAnimationFinish makes the matching call with 0 when the flight is over.
    if (zoomChanged || rotationChanged)
        SettlePictures(-1);
    if (zoomChanged || positionChanged) {
        // UpdateBackgroundSize gives the layer a width of 0 when there is no picture; there is
        // nothing to animate then.
        const bool layer = hasBackground && cnvBackground_->Width() > 0;
        StartAnimation(scaleXAnimation_, newZoom, animate);
        StartAnimation(scaleYAnimation_, newZoom, animate);
        if (layer) {
            StartAnimation(bgScaleXAnimation_, bgScale, animate);
            StartAnimation(bgScaleYAnimation_, bgScale, animate);
        }
        StartAnimation(posXAnimation_, float(p.x()), animate);
        StartAnimation(posYAnimation_, float(p.y()), animate);
        if (layer) {
            StartAnimation(bgPosXAnimation_, float(b.x()), animate);
            StartAnimation(bgPosYAnimation_, float(b.y()), animate);
        }
        // The selection's place is worked out again in CanvasAnimationFinish, not at every step,
        // so it is hidden meanwhile.
        if (!selector_->IsEmpty())
            selector_->SetVisible(false);
    }
    if (rotationChanged)
        StartAnimation(hostRotationAnimation_, newRotation, animate);
    // A move to where the view already is starts nothing, and so ends at once.
    if (std::none_of(animations_.begin(), animations_.end(), [](TViewAnimation* a) { return a->Enabled(); }))
        animating_ = false;
}

// Values outside the limits are ignored here, not clamped as in SetCanvas. With an editor open the
// zoom changes at once, and a zoom chosen this way ends the automatic fitting in Layout.
void TfrmVIEW::SetZoom(float value, float animate)
{
    if (value < 0.02f || value > 10.0f)
        return;
    SetCanvas(value, GetRotation(), GetCenter(), selector_->IsEditing() ? 0 : animate);
    autoZoom_ = false;
}

// Zooms by one step, 0.1 above a zoom of 1 and 0.02 below it: from 1 the next steps are 1.1 and
// 0.98. The lower limit is the one IntoView set last.
void TfrmVIEW::ChangeZoom(bool increase, QPointF offset, float animate)
{
    const float z = GetZoom();
    float next;
    if (increase)
        next = z >= 1 ? z + 0.1f : z + 0.02f;
    else
        next = std::max(z > 1 ? z - 0.1f : z - 0.02f, canvasMinZoom_);
    // Keeps the canvas point at centre plus offset in its place on the screen. From zoom 1 to 1.1
    // with an offset of 110 the centre moves by 10; the point is then 100 units away, which at 1.1
    // is again 110 on the screen.
    const QPointF centre = GetCenter() + offset - offset * (z / next);
    SetCanvas(next, GetRotation(), centre, animate);
    autoZoom_ = false;
}

void TfrmVIEW::SetCenter(QPointF canvasCenter, float animate)
{
    SetCanvas(GetZoom(), GetRotation(), canvasCenter, animate);
}

void TfrmVIEW::SetRotation(float value, float animate)
{
    SetCanvas(GetZoom(), value, GetCenter(), animate);
}

// The largest zoom at which w by h fits the view with the margin, a fraction of the view, free on
// each side. In a view of 800 by 600, 400 by 100 gives 2 without a margin and 1.6 with a margin of
// 0.1. If one side is zero the other decides; if both are, the result is SetCanvas's upper limit.
float TfrmVIEW::FitZoom(float w, float h, float margin) const
{
    const float vw = view_->Width();
    const float vh = view_->Height();
    if (!(w > 0) && !(h > 0))
        return 10.0f;
    if (!(h > 0) || (w > 0 && vh > 0 && w / h > vw / vh))
        return (1 - 2 * margin) * vw / w;
    return (1 - 2 * margin) * vh / h;
}

// Fits the selection, one object or, for null and other controls, the whole canvas content into
// the view. The three change flags then put back the current value of whatever should stay.
void TfrmVIEW::IntoView(TControl* object, bool changeScale, bool changeRotation, bool changeCenter, bool animate)
{
    // A request during a flight is carried out without animation.
    if (animating_)
        animate = false;
    else
        animating_ = animate;
    const float duration = animate ? 0.5f : 0;
    float zoom;
    float rotation;
    QPointF centre;
    bool single = true;
    if (object && object == selector_) {
        // The selector's size and position include the canvas scale, so both are divided by it to
        // get canvas units. The 40 is added before that, which keeps the rim equally wide on the
        // screen at every zoom.
        const QPointF s = CanvasScale();
        const float w = selector_->Width();
        const float h = selector_->Height();
        zoom = selector_->SelectionLocked() ? FitZoom(w / s.x(), h / s.y(), 0) * 0.9f
                                            : FitZoom((w + 40) / s.x(), (h + 40) / s.y(), 0);
        const QPointF c = RectCenter(selector_->BoundsRect()) - cnv_->Position();
        centre = QPointF(c.x() / s.x(), c.y() / s.y());
        // The opposite of the selection's own angle makes it stand upright in the view.
        rotation = -selector_->RotationAngle();
    } else if (auto* o = dynamic_cast<TKRVObject*>(object)) {
        const float t = o->TotalScale();
        zoom = FitZoom(o->Width() * t, o->Height() * t, 0) * 0.92f;
        centre = o->TotalCenterpoint();
        rotation = -o->TotalRotationAngle();
    } else {
        single = false;
        const QRectF r = cnv_->DoAutosize(false);
        // Content without any area is shown at zoom 1.
        zoom = RectIsEmpty(r) ? 1 : FitZoom(r.width(), r.height(), 0) * 0.8f;
        // Zooming out by steps ends at half the fitted zoom. Content of 1600 by 1200 in a view of
        // 800 by 600 gets zoom 0.4 and a limit of 0.2; the limit changes even when the zoom itself
        // is kept.
        canvasMinZoom_ = zoom * 0.5f;
        centre = RectCenter(r);
        rotation = 0;
    }
    if (!changeScale)
        zoom = GetZoom();
    if (!changeRotation)
        rotation = GetRotation();
    if (!changeCenter)
        centre = GetCenter();
    SetCanvas(zoom, rotation, centre, duration);
    if (single)
        canvasMinZoom_ = 0.1f;
    // From now on Layout fits the current slide again when the view's size changes.
    autoZoom_ = true;
}

// Compares sizes alone; where the object lies plays no part. In a view of 800 by 600, an object of
// 400 by 300 has a fitting zoom of 1.6, so the answer is true at zoom 1 and false at zoom 2.
bool TfrmVIEW::IsInView(TControl* object) const
{
    if (!object)
        return false;
    return FitZoom(object->Width(), object->Height(), 0.1f) > GetZoom();
}

void TfrmVIEW::StopAnimations()
{
    for (TViewAnimation* a : animations_) {
        // Each animation has its own try block, so that one that throws does not keep the others
        // running.
        try {
            a->Stop();
        } catch (...) {
        }
    }
}

// Runs once for each animation that ends, so a single flight can come through here several times.
void TfrmVIEW::CanvasAnimationFinish(TViewAnimation* a)
{
    if (destroying_)
        return;
    // The background and rotation animations have no effect on the selection's place within the
    // host and skip this part.
    if (a == scaleXAnimation_ || a == scaleYAnimation_ || a == posXAnimation_ || a == posYAnimation_) {
        RaiseZoomChanged();
        UpdateScrollbars();
        if (!selector_->IsEmpty()) {
            selector_->DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
            if (selector_->IsEditing()) {
                selector_->AdjustEditor();
                selector_->SetEditorVisible(true);
            }
        }
    }
    if (std::none_of(animations_.begin(), animations_.end(), [](TViewAnimation* x) { return x->Enabled(); }))
        animating_ = false;
    // During an IntoView flight this waits for the last animation. SetZoom does not set
    // animating_, so its flights come here at every finish.
    if (!animating_) {
        cnv_->UpdateEffects(nullptr);
        SettlePictures(0);
    }
}

void TfrmVIEW::CanvasAnimationProcess()
{
    RaiseZoomChanged();
    UpdateScrollbars();
}

// Each call starts the wait afresh, so a quick series of zoom steps leads to one update after the
// last step.
void TfrmVIEW::ScheduleUpdateEffects(int timeout)
{
    updateEffectsTimer_.stop();
    updateEffectsTimer_.setInterval(timeout);
    updateEffectsTimer_.start();
}

void TfrmVIEW::UpdateEffectsTimerTimer()
{
    updateEffectsTimer_.stop();
    if (!cnv_ || destroying_)
        return;
    // This runs straight from the event loop, which exceptions must not reach, so a failed update
    // is dropped.
    try {
        cnv_->UpdateEffects(nullptr);
    } catch (...) {
    }
}

// --------------------------------------------------------------- scroll bars

QRectF TfrmVIEW::ScrollContentRect() const
{
    // The canvas content in view coordinates, before rotation: scaled, then moved by the canvas
    // position and half the view. Content of 1000 by 500 at zoom 0.5, centred in a view of 800 by
    // 600, runs from (150, 175) to (650, 425).
    const QRectF a = cnv_->DoAutosize(false);
    const QPointF s = CanvasScale();
    const QPointF vs = view_->Scale();
    const QPointF offset = cnv_->Position() + QPointF(view_->Width() / 2, view_->Height() / 2);
    return RectFromLTRB(a.left() * s.x() / vs.x(), a.top() * s.y() / vs.y(), a.right() * s.x() / vs.x(),
                        a.bottom() * s.y() / vs.y())
        .translated(offset);
}

// The area the scroll bars cover: the bounding box of the turned content, enlarged by a fifth of
// its size and joined with the view. As it always contains the view, its left and top are never
// above 0, and the bar values derived from them are never negative.
QRectF TfrmVIEW::ScrollRangeRect(const QRectF& content) const
{
    QRectF r = content;
    if (GetRotation() != 0) {
        const QPointF c = RectCenter(r);
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(GetRotation());
        t.translate(-c.x(), -c.y());
        r = t.mapRect(r);
    }
    r = r.normalized();
    r = InflateRect(r, r.width() / 5, r.height() / 5);
    return RectFromLTRB(std::min(r.left(), 0.0), std::min(r.top(), 0.0), std::max(r.right(), double(view_->Width())),
                        std::max(r.bottom(), double(view_->Height())));
}

void TfrmVIEW::SetScrollBar(QScrollBar* bar, double max, double viewport, double value)
{
    // Without the blocker, setting the value would call ScrollChange and move the view again.
    const QSignalBlocker block(bar);
    const int page = int(std::lround(viewport));
    // The highest value is the total less one page: a range of 1000 with a view of 800 scrolls
    // from 0 to 200.
    bar->setRange(0, std::max(0, int(std::lround(max)) - page));
    bar->setPageStep(std::max(1, page));
    bar->setValue(int(std::lround(value)));
}

void TfrmVIEW::UpdateScrollbars()
{
    if ((hScroll_->isHidden() && vScroll_->isHidden()) || isUpdating_ || slippyCanvas_)
        return;
    const QRectF r = ScrollRangeRect(ScrollContentRect());
    SetScrollBar(hScroll_, r.width(), view_->Width(), -r.left());
    SetScrollBar(vScroll_, r.height(), view_->Height(), -r.top());
}

// Turns a bar movement into a new centre. The bars cover more than the content, so the distance
// from the value that suits the current view is scaled by content over range. With content 1000
// wide in a range of 1400 at zoom 1, moving the bar from 300 to 440 moves the centre by 100.
void TfrmVIEW::ScrollChange()
{
    if (isUpdating_)
        return;
    const QRectF q = ScrollContentRect();
    const QRectF r = ScrollRangeRect(q);
    // While this is set UpdateScrollbars does nothing, so SetCanvas does not move the bar under
    // the user's hand.
    isUpdating_ = true;
    try {
        const QPointF s = CanvasScale();
        const double dx = r.width() > 0 ? (-r.left() - hScroll_->value()) / r.width() * q.width() / s.x() * view_->Scale().x() : 0;
        const double dy = r.height() > 0 ? (-r.top() - vScroll_->value()) / r.height() * q.height() / s.y() * view_->Scale().y() : 0;
        SetCenter(GetCenter() - QPointF(dx, dy), 0);
    } catch (...) {
        // Cleared before the exception goes on, as the bars would otherwise stay out of step from
        // then on.
        isUpdating_ = false;
        throw;
    }
    isUpdating_ = false;
}

// ----------------------------------------------------------- background, slides

void TfrmVIEW::UpdateBackground()
{
    UpdateBackgroundSize();
    QPointF c;
    float s = 0;
    if (cnv_->CalcBackground(QSizeF(view_->Width(), view_->Height()), cnv_->Size(), GetCenter(), GetZoom(), c, s)) {
        cnvBackground_->SetScale(QPointF(s, s));
        cnvBackground_->SetPosition(QPointF(-s * c.x(), -s * c.y()));
    }
    area_->RequestRepaint();
}

void TfrmVIEW::UpdateBackgroundSize()
{
    // The old tile goes first, so that none is left when the picture is removed or the mode
    // changes.
    cnv_->SetTileBackgroundImage(nullptr);
    TBitmap& picture = cnv_->BackgroundImage();
    if (picture.IsEmpty() || cnv_->BackgroundImageName().isEmpty()) {
        cnvBackground_->SetSize(0, 0);
        return;
    }
    if (cnv_->BackgroundMode() == TKRVCanvas::TBackgroundMode::Tile) {
        // The clamp keeps the tile at least one pixel in size and within the bitmap limit. A
        // canvas of 1000 by 500 with a background size of 1.5 asks for 1500 by 750.
        const int w = std::clamp(RoundEven(cnv_->Width() * cnv_->BackgroundSize()), 1, MaxBitmapSize);
        const int h = std::clamp(RoundEven(cnv_->Height() * cnv_->BackgroundSize()), 1, MaxBitmapSize);
        auto tile = std::make_unique<TBitmap>(w, h);
        {
            // An image brush repeats the picture over the whole tile. The inner block ends the
            // painter before the bitmap is reported as changed and handed over.
            QPainter p(&tile->Image());
            p.fillRect(QRect(0, 0, w, h), QBrush(picture.Image()));
        }
        tile->Changed();
        cnv_->SetTileBackgroundImage(std::move(tile));
        cnvBackground_->SetSize(float(w), float(h));
    } else {
        cnvBackground_->SetSize(float(picture.Width()), float(picture.Height()));
    }
}

// Null both for -1, when no slide is current, and for an index beyond the slides there are.
TKRVObject* TfrmVIEW::CurrentFrame() const
{
    const auto& frames = cnv_->Frames();
    return (frameIndex_ >= 0 && frameIndex_ < int(frames.size())) ? frames[size_t(frameIndex_)] : nullptr;
}

// Dims and disables the slides other than the current one, and recurses into frames inside frames.
// With a frame index of -1 every slide is enabled.
void TfrmVIEW::EnableFrames(TControl* base)
{
    TKRVObject* current = CurrentFrame();
    for (TControl* child : base->Controls()) {
        if (child == cnv_->Templates())
            continue;
        auto* obj = dynamic_cast<TKRVObject*>(child);
        // Directly on the canvas, an object that reports itself as a frame counts as a slide too;
        // deeper down only real frame objects do.
        const bool slide = (base == cnv_ && obj && obj->IsFrame()) || dynamic_cast<TKRVFrame*>(child);
        if (!slide)
            continue;
        child->BeginUpdate();
        // Slides that belong to the selection stay enabled even when they are not the current one.
        if (frameIndex_ >= 0 && obj != current && !selector_->Contains(obj)) {
            child->SetDisabledOpacity(0.2f);
            child->SetEnabled(false);
        } else {
            child->SetEnabled(true);
            // An enabled slide may lie in dimmed ones, so the frames around it get full opacity
            // back. This works because a parent is handled before the recursion reaches its
            // children.
            for (TControl* p = child->ParentControl(); dynamic_cast<TKRVFrame*>(p); p = p->ParentControl())
                p->SetDisabledOpacity(1);
        }
        child->EndUpdate();
        if (dynamic_cast<TKRVFrame*>(child))
            EnableFrames(child);
    }
}

void TfrmVIEW::SetFrameIndex(int value)
{
    // A repeated index is ignored, but -1 always runs through and so refreshes the state of the
    // slides.
    if (value == frameIndex_ && value != -1)
        return;
    // Editing and inserting end while the old slide is still current.
    if (selector_->IsEditing())
        selector_->EndEdit(true);
    if (selector_->IsInserting())
        selector_->EndInsert(false);
    const int previous = frameIndex_;
    frameIndex_ = value;
    cnv_->BeginUpdate();
    EnableFrames(cnv_);
    cnv_->EndUpdate();
    // Signalled only on going to or from the state without a current slide: from -1 to 0, but not
    // from 0 to 1.
    if (value == -1 || previous == -1)
        Q_EMIT selectionChanged(int(TKRVSelectionChangedScope::selChanged));
}

void TfrmVIEW::CanvasResize()
{
    // An open editor is left alone when the canvas changes its size.
    if (!selector_->IsEmpty() && !selector_->IsEditing())
        selector_->DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
}

void TfrmVIEW::CanvasAutosize(const QRectF& oldRect, const QRectF& newRect)
{
    if (SameRect(oldRect, newRect))
        return;
    Guarded([this] {
        UpdateBackground();
        UpdateScrollbars();
    });
}

// ------------------------------------------------------------------ painting

QImage TfrmVIEW::CheckerTile(bool dark)
{
    // Both tiles are made on the first call and kept; later calls hand out the same images.
    static const std::array<QImage, 2> tiles = [] {
        std::array<QImage, 2> out;
        for (int d = 0; d < 2; ++d) {
            QImage img(612, 350, QImage::Format_ARGB32_Premultiplied);
            const int a = d ? 141 : 241;
            const int b = d ? 150 : 250;
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                // 24 rows on 350 pixels and 42 columns on 612 give cells of about 14.6 pixels, so
                // integer division decides the cell: y of 14 is in row 0, y of 15 in row 1. Both
                // counts are even, so repeated tiles join without a break in the pattern.
                const int row = y * 24 / 350;
                for (int x = 0; x < img.width(); ++x) {
                    const int col = x * 42 / 612;
                    const int g = ((row + col) % 2) ? b : a;
                    line[x] = qRgb(g, g, g);
                }
            }
            out[d] = img;
        }
        return out;
    }();
    return tiles[dark ? 1 : 0];
}

// Paints background, then control tree, between the cache's BeginFrame and EndFrame.
void TfrmVIEW::RenderView(QPainter& painter)
{
    const double ratio = area_->devicePixelRatioF();
    if (ratio != lastRatio_) {
        // Pictures cached for the old ratio are made again.
        lastRatio_ = ratio;
        // A timeout of 0 runs the update from the event loop after this paint, not in the middle
        // of it.
        ScheduleUpdateEffects(0);
    }
    const QRectF area(0, 0, view_->Width(), view_->Height());
    painter.fillRect(area, QColor::fromRgba(FormColor));
    if (checkered_ != 0) {
        const TAlphaColor bg = cnv_->BackgroundColor();
        // The checker pattern shows only where the canvas colour is fully transparent; a colour
        // with some alpha is painted instead.
        if (AlphaOf(bg) != 0)
            painter.fillRect(area, QColor::fromRgba(bg));
        else
            painter.fillRect(area, QBrush(CheckerTile(checkered_ == 2)));
    }
    TPaintContext context;
    context.PictureCache = pictureCache_.get();
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    pictureCache_->SetMaxPictureSize(device.size());
    // Pictures outside the device or the paint's clip are not drawn (a
    // clip that misses the device leaves a pixel outside it).
    QRect frameArea = device;
    // The clip is in the painter's logical coordinates and is mapped to the device before the two
    // are intersected.
    if (painter.hasClipping())
        frameArea &= painter.worldTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    pictureCache_->BeginFrame(frameArea.isEmpty() ? QRect(-1, -1, 1, 1) : frameArea, &painter);
    {
        // The inner block ends the canvas object before the cache closes the frame.
        TCanvas canvas(&painter, context);
        view_->PaintTree(canvas);
    }
    pictureCache_->EndFrame();
}
