// Wheel, keys, drops and notifications of the document view, and the
// cursors it shows.
#include "editing/SelectionAction.h"
#include "editing/SelectionKeys.h"
#include "editing/View.h"
#include "editing/ViewArea.h"

#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "model/KRVSvgImage.h"
#include "platform/KeyboardFocus.h"
#include "platform/Memo.h"
#include "platform/ResourceStrings.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
// These values belong to this file and are told apart from the shared cr constants only in
// QtCursorOf; a value without a case there shows as the plain arrow.
constexpr TCursor crRotate = 1001;
constexpr TCursor crPan = 1002;
constexpr TCursor crOverObject = 1004;

// The rotation cursor: a three-quarter circle with an arrow head.
QCursor RotateCursor()
{
    // Drawn on the first call and kept, because a QPixmap needs the running GUI application and
    // cannot be made during static initialisation.
    static const QCursor cursor = [] {
        QPixmap pm(24, 24);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The wide white pass goes first and the narrow black one over it, which leaves a white
        // rim of about one pixel and keeps the cursor visible on dark and light pictures.
        for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. The
            // arc starts at twelve o'clock, the point (12, 5) where the two lines of the arrow
            // head meet, and leaves the upper right quarter open.
            p.drawArc(QRectF(5, 5, 14, 14), 90 * 16, 270 * 16);
            p.drawLine(QPointF(12, 5), QPointF(16, 2));
            p.drawLine(QPointF(12, 5), QPointF(16, 8));
        }
        return QCursor(pm, 12, 12);
    }();
    return cursor;
}

QCursor QtCursorOf(TCursor c)
{
    switch (c) {
    case crRotate:
        return RotateCursor();
    case crPan:
        return QCursor(Qt::ClosedHandCursor);
    case crOverObject:
        return QCursor(Qt::SizeAllCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crMultiDrag:
        return QCursor(Qt::DragCopyCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crHourGlass:
        return QCursor(Qt::WaitCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// An extension is looked up with a dot on both sides, so ".jpg." is found while ".jp." does not
// match a part of ".jpg".
const QString PictureExtensions = QStringLiteral(".png.jpg.jpeg.gif.bmp.tif.tiff.");
const QString DropExtensions = QStringLiteral(".png.jpg.jpeg.gif.bmp.tif.tiff.svg.mp3.ogg.flac.m4a");

// Takes what follows the last dot and keeps its case: "a.b.PNG" gives ".PNG", and a name without a
// suffix gives an empty string.
QString ExtensionOf(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}
} // namespace

TCursor TfrmVIEW::ShownCursor() const
{
    return router_->Cursor();
}

// The key handlers call this after dispatching, because FormKeyDown and FormKeyUp change the
// cursors of controls, while Qt shows the one set on the area widget.
void TfrmVIEW::UpdateShownCursor()
{
    area_->setCursor(QtCursorOf(router_->Cursor()));
}

// -------------------------------------------------------------------- wheel

bool TfrmVIEW::eventFilter(QObject* watched, QEvent* e)
{
    // The scroll bars' wheel goes to the view's own wheel handling.
    if (e->type() == QEvent::Wheel && (watched == hScroll_ || watched == vScroll_)) {
        auto* we = static_cast<QWheelEvent*>(e);
        // The event's own position is relative to the scroll bar, so the area's position is worked
        // out from the global one.
        const QPointF inArea = area_->mapFromGlobal(we->globalPosition());
        QWheelEvent copy(inArea, we->globalPosition(), we->pixelDelta(), we->angleDelta(), we->buttons(),
                         we->modifiers(), we->phase(), we->inverted());
        QCoreApplication::sendEvent(area_, &copy);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Tries rotation, then zoom with Ctrl, then scrolling. Answers false for a zero delta, during an
// update or with the mouse outside the view.
bool TfrmVIEW::CanvasMouseWheel(TShiftState shift, int wheelDelta, QPointF mouse)
{
    bool taken = false;
    Guarded([&] {
        if (isUpdating_ || wheelDelta == 0)
            return;
        // The mouse in the view widget: the area and the scroll bars.
        if (mouse.x() < 0 || mouse.y() < 0 || mouse.x() > width() || mouse.y() > height())
            return;
        // Set before anything moves, so a wheel step refused at the end of a scroll bar still
        // counts as handled.
        taken = true;
        const TGestureOutcome outcome = ResolveGesture(TGesture::Wheel, shift);
        // With mouseRotate_ off the gesture falls through: it zooms if Ctrl is held and otherwise
        // scrolls sideways, since plain is then false.
        if (outcome == TGestureOutcome::WheelRotate && mouseRotate_) {
            SetRotation(wheelDelta > 0 ? GetRotation() - 1 : GetRotation() + 1, 0);
            return;
        }
        if (shift & ssCtrl) {
            // The canvas point under the mouse stays where it is.
            QTransform unturn;
            // Undoes the view's rotation and then the zoom to get canvas units: unrotated at zoom
            // 2, a mouse 100 to the right of the host's position gives an offset of 50.
            unturn.rotate(-GetRotation());
            const QPointF offset = unturn.map(mouse - canvasHost_->Position()) / GetZoom();
            ChangeZoom(wheelDelta > 0, offset, 0);
            return;
        }
        const bool plain = outcome == TGestureOutcome::WheelScrollVertical;
        if (slippyCanvas_) {
            // A delta of 120 moves the canvas by 120 / 60 * 10 = 20, down or to the right when
            // positive.
            const double d = wheelDelta / 60.0 * 10;
            cnv_->SetPosition(cnv_->Position() + (plain ? QPointF(0, d) : QPointF(d, 0)));
            SetCenter(GetCenter(), 0);
            // The layer's geometry is in host coordinates and includes the canvas position, so it
            // has to be fitted again after the canvas moved.
            selector_->DisplaySelection(TKRVSelectionChangedScope::selMoved, false);
            if (selector_->IsEditing())
                selector_->AdjustEditor();
            return;
        }
        QScrollBar* bar = plain ? vScroll_ : hScroll_;
        // The full length is the bar's maximum plus one page. With maximum 900 and page 100 a step
        // is 100; from 850 a step down would reach 950, past 900, so the bar stays at 850.
        const double max = bar->maximum() + bar->pageStep();
        const double step = max / 10;
        const double value = bar->value();
        // A step that would pass the end is not taken, not even in part.
        if (wheelDelta > 0) {
            if (value - step >= bar->minimum())
                bar->setValue(int(std::lround(value - step)));
        } else if (value + step <= max - bar->pageStep()) {
            bar->setValue(int(std::lround(value + step)));
        }
    });
    return taken;
}

// --------------------------------------------------------------------- keys

void TfrmVIEW::keyPressEvent(QKeyEvent* e)
{
    // The focused control (an open text editor) first.
    bool taken = false;
    Guarded([&] { taken = focus_->KeyPress(*e); });
    if (taken) {
        e->accept();
        UpdateShownCursor();
        return;
    }
    // FormKeyDown gets copies by reference and reports a handled key by setting it to 0. Any other
    // key goes to the base class, which lets it travel on to the parent widget.
    int key = e->key();
    QString text = e->text();
    Guarded([&] { FormKeyDown(key, text, ShiftStateFromQt(e->modifiers())); });
    UpdateShownCursor();
    if (key == 0)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void TfrmVIEW::keyReleaseEvent(QKeyEvent* e)
{
    bool taken = false;
    Guarded([&] { taken = focus_->KeyRelease(*e); });
    if (taken) {
        e->accept();
        return;
    }
    int key = e->key();
    QString text = e->text();
    Guarded([&] { FormKeyUp(key, text, ShiftStateFromQt(e->modifiers())); });
    UpdateShownCursor();
}

// The context menu ends the handling at once, while the pan cursor does not use up the key. After
// that either the host's handler or the built-in selection keys run, not both.
void TfrmVIEW::FormKeyDown(int& key, QString& keyChar, TShiftState shift)
{
    const TGestureOutcome outcome = ResolveGesture(TGesture::Key, shift, key);
    if (outcome == TGestureOutcome::ContextMenu) {
        ContextMenuAt(lastMouse_);
        key = 0;
        return;
    }
    if (outcome == TGestureOutcome::PanCursor && !selector_->MovingSelection()) {
        view_->SetCursor(crPan);
        cnv_->SetCursor(crPan);
    }
    if (OnGlobalKeyDown) {
        OnGlobalKeyDown(this, key, keyChar, shift);
    } else if (HandleSelectionKey(*selector_, key, shift)) {
        // Without a host the view edits its selection itself.
        key = 0;
        keyChar.clear();
    }
}

void TfrmVIEW::FormKeyUp(int& key, QString& keyChar, TShiftState shift)
{
    // Any key release ends the pan cursor, except during a canvas drag. The test keeps a cursor
    // set for another reason from being overwritten.
    if (cnv_->Cursor() == crPan && !canvasMoving_) {
        view_->SetCursor(currentCursor_);
        cnv_->SetCursor(currentCursor_);
    }
}

// -------------------------------------------------------------------- drops

bool TfrmVIEW::CanDropFiles(const QStringList& files)
{
    // The first acceptable file settles the answer for the whole list. With a host handler set,
    // only its answers count and the extensions are not looked at.
    for (const QString& file : files) {
        if (OnDragOverFile) {
            if (OnDragOverFile(this, file))
                return true;
            continue;
        }
        const QString e = ExtensionOf(file);
        if (e == QLatin1String(".zentro"))
            return true;
        // Pictures, drawings and sounds need a current frame, whereas the document type above is
        // accepted without one.
        if (!e.isEmpty() && DropExtensions.contains(e.toLower() + QLatin1Char('.')) && frameIndex_ >= 0)
            return true;
        // The list has no dot after its last entry.
        if (!e.isEmpty() && DropExtensions.endsWith(e.toLower()) && frameIndex_ >= 0)
            return true;
    }
    return false;
}

void TfrmVIEW::DropFiles(const QStringList& files, QPointF point)
{
    Guarded([&] {
        // Kept in canvas coordinates, so the offset of 10 between dropped objects is in canvas
        // units; place converts it to the slide's coordinates for each object.
        QPointF d = cnv_->AbsoluteToLocal(point);
        selector_->ClearSelection(true);
        bool reduced = false;
        int placed = 0;
        QStringList unreadable;
        TKRVObject* slide = CurrentFrame();
        auto place = [&](TKRVObject* o, QSizeF size) {
            o->SetPosition(slide->AbsoluteToLocal(cnv_->LocalToAbsolute(d)));
            o->SetSize(float(size.width()), float(size.height()));
            d += QPointF(10, 10);
            ++placed;
            DoSelectionAction(nullptr, saObjectsChanged, QPoint(0, 0));
            selector_->AddOrRemoveObject(o, false);
        };
        for (const QString& file : files) {
            // The host sees each file before the view does, even without a current slide. Objects
            // placed before the break stay and still get their undo record below.
            if (OnDragDropFile && OnDragDropFile(this, file))
                break; // the host opened it as a document
            if (!slide)
                continue;
            const QString e = ExtensionOf(file).toLower();
            // Without the test for empty, a file with no extension would search for a lone dot,
            // which the list contains.
            if (!e.isEmpty() && PictureExtensions.contains(e + QLatin1Char('.'))) {
                auto picture = std::make_unique<TKRVImage>(cnv_);
                picture->SetParent(slide);
                if (!picture->LoadFromFile(file) || picture->Bitmap().IsEmpty()) {
                    unreadable << QFileInfo(file).fileName();
                    continue; // freed here: a picture that does not decode is not placed
                }
                // ReduceBitmap stands on the left so that it runs for each picture, even once
                // reduced is true. The size is read afterwards and so is that of the reduced
                // bitmap.
                reduced = picture->ReduceBitmap() || reduced;
                QSizeF size(picture->Bitmap().Width(), picture->Bitmap().Height());
                TKRVImage* p = picture.release();
                place(p, size);
                // A picture wider than the slide is fitted to its width in proportion: 2000 by
                // 1000 on a slide 800 wide becomes 800 by 400 at the slide's corner.
                if (slide->Width() < size.width()) {
                    p->SetPosition(QPointF(0, 0));
                    p->SetSize(slide->Width(), float(size.height() * slide->Width() / size.width()));
                }
            } else if (e == QLatin1String(".svg")) {
                auto svg = std::make_unique<TKRVSvgImage>(cnv_);
                svg->SetParent(slide);
                if (!svg->LoadFromFile(file)) {
                    unreadable << QFileInfo(file).fileName();
                    continue;
                }
                QSizeF size = svg->SVGDocBounds().size();
                // A drawing without a usable width would be placed too thin to see or grab, so it
                // gets a default size.
                if (size.width() < 1)
                    size = QSizeF(100, 100);
                place(svg.release(), size);
            }
        }
        if (placed > 0) {
            DoSelectionAction(nullptr, saDrawingChanged, QPoint(1, 1));
            // The selection was emptied before the loop and each placed object joined it, so one
            // record covers the whole drop.
            selector_->WriteUndo(uAdd, selector_->Objects(), true, false);
            selector_->DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        }
        for (const QString& name : unreadable)
            ShowViewMessage(this, ResStr("crCouldNotOpenImage").arg(name));
        if (reduced)
            ShowViewMessage(this, ResStr("dlgPictureResized"));
    });
}

// ------------------------------------------------------------ notifications

void TfrmVIEW::DoSelectionAction(TComponent* sender, uint16_t action, QPoint data)
{
    try {
        switch (action) {
        case saShowSelection:
            IntoView(selector_, true, true, true, true);
            break;
        case saDrawingChanged:
            if (data.x() == 0) {
                Q_EMIT selectionAction(action, data);
            } else {
                // Each request restarts the wait, so a burst ends in one signal, timed by the last
                // request's data.y in milliseconds.
                updateFramesTimer_.stop();
                updateFramesTimer_.setInterval(data.y());
                updateFramesTimer_.start();
            }
            break;
        case saBackgroundRestored:
            UpdateBackground();
            Q_EMIT selectionAction(action, data);
            break;
        default:
            Q_EMIT selectionAction(action, data);
            break;
        }
    } catch (...) {
        // A failing host handler must not break the pointer handlers.
    }
}

void TfrmVIEW::UpdateFramesTimerTimer()
{
    // Stopping first makes the repeating timer fire once per request. The interval is cleared only
    // after the signal, which carries it.
    updateFramesTimer_.stop();
    Q_EMIT selectionAction(21, QPoint(0, updateFramesTimer_.interval()));
    updateFramesTimer_.setInterval(0);
}

void TfrmVIEW::SelectionDelayedUpdate()
{
    // An interval of 0 sends the signal once control is back in the event loop.
    DoSelectionAction(selector_, saDrawingChanged, QPoint(1, 0));
}
