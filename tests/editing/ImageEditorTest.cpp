// The picture editor on a real view, offscreen: crop, pan, skew, apply and
// cancel, keys, zoom; effect regions selected, moved, restacked, deleted,
// copied and pasted.
#include "editing/KRVImageEditor.h"

#include "EditingFixtures.h"
#include "TestSupport.h"
#include "editing/ImageEditorGeometry.h"
#include "editing/KRVSelection.h"
#include "model/ImageEffects.h"
#include "model/KRVImage.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
using K = TKRVImageEffect::TEffectKind;

// The view's own selection layer, with its undo records kept for the test.
class TRecordingSelection : public TKRVSelection {
public:
    using TKRVSelection::TKRVSelection;
    // Notes the call before handing it on unchanged, so the test sees the records while the real
    // undo still runs.
    void WriteUndo(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                   bool repeatLast) override
    {
        // Keeps only the number of objects, not the pointers, so a record stays readable after the
        // objects are gone.
        undo.push_back({kind, objects.size(), before, repeatLast});
        TKRVSelection::WriteUndo(kind, objects, before, repeatLast);
    }
    std::vector<TUndoRecord> undo;
};

// A PNG of w x h: four coloured quarters.
QByteArray QuarterPicture(int w, int h)
{
    // The quarters meet at w / 2 and h / 2 in whole numbers: at 200 x 100 the seams lie at x = 100
    // and y = 50. The four colours are opaque and PNG is lossless, so a picture decoded twice
    // gives equal pixels.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? (y < h / 2 ? 0xFFFF0000 : 0xFF00FF00) : (y < h / 2 ? 0xFF0000FF : 0xFFFFFF00));
    QByteArray bytes;
    // The buffer writes straight into bytes through this pointer, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A shown view with one 1000 x 800 slide and, on it, a 200 x 100 picture whose bitmap is also 200
// x 100. One unit is therefore one pixel until a test sets a crop, a size or a zoom. Tests drive
// it through real mouse and key events and then read the selection actions and undo records it
// logs.
class TPictureFixture {
public:
    TPictureFixture()
    {
        {
            // The factory has to be in place while the view is constructed, as the view makes its
            // selector there; the inner block ends the guard right after. sel() relies on this
            // when it casts.
            TSelectionFactoryGuard guard([](TKRVCanvas* c) -> TViewSelection* { return new TRecordingSelection(c); });
            view = std::make_unique<TfrmVIEW>(1000, 800, 96);
        }
        view->SetSlippyCanvas(true);
        view->resize(800, 600);
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1000, 800);
        // Connected before show() and StartEdit, so actions sent during either are logged too. The
        // lambda holds this, so a fixture must not be copied or moved while its view lives.
        QObject::connect(view.get(), &TfrmVIEW::selectionAction,
                         [this](int action, QPoint data) { actions.push_back({action, data}); });
        view->show();
        view->SetCanvas(1, 0, QPointF(400, 300), 0);
        view->SetFrameIndex(0);
        picture = AddPicture(QRectF(100, 100, 200, 100));
    }
    ~TPictureFixture()
    {
        // The view goes first by hand. Left to member order, actions would be destroyed before it,
        // and an action sent while the view closes would be written to a dead vector.
        view.reset();
        // Released editors go now, so that every test ends clean.
        TFmxObject::FreeReleased();
    }
    // Adds a picture to the slide; bitmap is its size in pixels and r its place in slide units, so
    // the ratio of the two sets the scale. The load is checked with EXPECT because ASSERT needs a
    // function that returns void.
    TKRVImage* AddPicture(const QRectF& r, QSize bitmap = QSize(200, 100))
    {
        auto* p = new TKRVImage(view->CNV());
        p->SetParent(slide);
        EXPECT_TRUE(p->LoadFromData(QuarterPicture(bitmap.width(), bitmap.height()), QStringLiteral("pic.png")));
        p->SetBoundsRect(r);
        // Without a stroke the whole of r shows the picture. The border test turns the stroke on
        // again and allows for its thickness.
        p->Stroke().SetKind(TBrushKind::None);
        return p;
    }
    // An unchecked cast: it holds only because the constructor's factory made this selector.
    TRecordingSelection* sel() const { return static_cast<TRecordingSelection*>(view->Selector()); }
    // Null when nothing is being edited or the editor is of another kind, which is how tests tell
    // that an edit has ended.
    TKRVImageEditor* editor() const { return dynamic_cast<TKRVImageEditor*>(sel()->Editor()); }
    // Makes o, or the fixture's picture, the only selected object and opens its editor. The point
    // is absolute, and matters when it lies over a region. The pointer returned is good only until
    // that edit ends.
    TKRVImageEditor* Edit(TKRVObject* o = nullptr, QPointF at = QPointF())
    {
        sel()->ClearSelection(true);
        sel()->AddOrRemoveObject(o ? o : picture, false);
        sel()->StartEdit(float(at.x()), float(at.y()));
        return editor();
    }
    QWidget* area() const { return view->ViewArea(); }
    // Where a point of a control shows in the view's area.
    QPoint At(const TControl* c, QPointF local) const
    {
        const QPointF a = c->LocalToAbsolute(local);
        return QPoint(qRound(a.x()), qRound(a.y()));
    }
    // Presses at from, sends the moves and releases at to. Points between are rounded to whole
    // pixels and the last move lands exactly on to: a drag by (-100, -20) in 4 steps passes (-25,
    // -5), (-50, -10) and (-75, -15).
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}, int steps = 4)
    {
        QTest::mousePress(area(), Qt::LeftButton, mods, from);
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * i / steps;
            // A move names no button of its own but carries the left one as held, which is what
            // marks it as part of a drag. sendEvent returns after the move is handled, so the
            // steps can't be merged.
            QMouseEvent move(QEvent::MouseMove, p, area()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
            QApplication::sendEvent(area(), &move);
        }
        QTest::mouseRelease(area(), Qt::LeftButton, mods, to);
    }
    // A drag of no length with one move, so a click takes the same press, move and release path as
    // a band.
    void Click(QPoint at, Qt::KeyboardModifiers mods = {}) { Drag(at, at, mods, 1); }
    void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view.get(), Qt::Key(key), mods); }
    int Records(TUndoStepType kind) const
    {
        int n = 0;
        for (const TUndoRecord& r : sel()->undo)
            n += r.Kind == kind ? 1 : 0;
        return n;
    }
    int Actions(int code) const
    {
        int n = 0;
        for (const auto& a : actions)
            n += a.first == code ? 1 : 0;
        return n;
    }
    // Looks at the first action 4 alone, whose point holds accepted in x and changed in y. False
    // also when no edit has ended. After a second edit in one fixture it would still answer for
    // the first.
    bool Ended(int accepted, int changed) const
    {
        for (const auto& a : actions)
            if (a.first == 4)
                return a.second == QPoint(accepted, changed);
        return false;
    }

    std::unique_ptr<TfrmVIEW> view;
    TKRVFrame* slide = nullptr;
    TKRVImage* picture = nullptr;
    // Code and data of each selection action, in the order sent.
    std::vector<std::pair<int, QPoint>> actions;
};

// An overload of this name hides the global ones inside this namespace, so the calls below need
// the leading colons. Tests outside the namespace see both sets.
bool Near(const QSizeF& a, const QSizeF& b, double eps = 1e-4)
{
    return ::Near(a.width(), b.width(), eps) && ::Near(a.height(), b.height(), eps);
}

// Adds a region at the end of the picture's list, which is the top of the stack. The rectangle is
// in bitmap pixels, and the bitmap is rebuilt so that the picture shows the region before an
// editor opens.
void AddRegion(TKRVImage* p, K kind, QRect r)
{
    p->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(kind, r));
    p->RebuildBitmap();
}
} // namespace

// ------------------------------------------------------------------- crop

TEST(ImageEditorCrop, TheBoxCoversTheWholePictureWithTheCropOverTheObject)
{
    TPictureFixture f;
    f.picture->SetImageCliprect(QRectF(50, 25, 100, 50)); // drawn 2x
    TKRVImageEditor* e = f.Edit();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(f.picture->Visible()) << "the object hides while edited";
    EXPECT_EQ(e->ImageEditMode(), TImageEditMode::Crop);
    // The box reaches out on every side; the crop frame lies exactly over the object.
    EXPECT_TRUE(Near(e->Size(), QSizeF(400, 200)));
    // At 2 units a pixel the crop (50, 25)-(150, 75) becomes (100, 50)-(300, 150) in the box. Box
    // and object have different origins, so the corners are compared in absolute coordinates.
    const QRectF frame = e->ClipSelection()->BoundsRect();
    EXPECT_TRUE(Near(QRectF(e->LocalToAbsolute(frame.topLeft()), e->LocalToAbsolute(frame.bottomRight())),
                     QRectF(f.picture->LocalToAbsolute(QPointF(0, 0)), f.picture->LocalToAbsolute(QPointF(200, 100))), 0.01));
    EXPECT_TRUE(Near(e->GetClipRect(), QRectF(50, 25, 100, 50), 0.01));
    EXPECT_GE(f.Actions(28), 1);
}

TEST(ImageEditorCrop, AcceptingAnUncroppedPictureAfterAChangeStoresNoCrop)
{
    TPictureFixture f;
    TKRVImageEditor* e = f.Edit();
    ASSERT_NE(e, nullptr);
    // Stands in for a user's change. Without it an accepted edit counts as unchanged and writes
    // nothing, as the next test shows.
    e->SetAnyChanges(true);
    f.sel()->EndEdit(true);
    EXPECT_TRUE(f.Ended(1, 1));
    // A frame over the whole picture is stored as the empty rectangle, not as (0, 0, 200, 100);
    // IsNoCrop would be false for the latter.
    EXPECT_TRUE(IsNoCrop(f.picture->ImageCliprect()));
    EXPECT_TRUE(Near(f.picture->BoundsRect(), QRectF(100, 100, 200, 100), 1e-3));
    EXPECT_TRUE(f.picture->Visible());
    EXPECT_EQ(f.Records(uChanged), 2);
    EXPECT_EQ(f.Actions(21), 1);
}

TEST(ImageEditorCrop, AModeSwitchAloneIsACancel)
{
    TPictureFixture f;
    AddRegion(f.picture, K::Blur, RectLTRB(10, 10, 50, 50));
    TKRVImageEditor* e = f.Edit();
    e->SetImageEditMode(TImageEditMode::Effect);
    e->SetImageEditMode(TImageEditMode::Skew);
    e->SetImageEditMode(TImageEditMode::Crop);
    // Accepted but unchanged: the end is reported as (1, 0), with no undo record of any kind and
    // no action 21.
    f.sel()->EndEdit(true);
    EXPECT_TRUE(f.Ended(1, 0));
    EXPECT_EQ(f.sel()->undo.size(), 0u);
    EXPECT_EQ(f.Actions(21), 0);
    EXPECT_TRUE(f.picture->Visible());
}

TEST(ImageEditorCrop, PanningSlidesThePictureAndStopsAtItsEdges)
{
    TPictureFixture f;
    f.picture->SetImageCliprect(QRectF(50, 25, 100, 50));
    TKRVImageEditor* e = f.Edit();
    TKRVImageEditorSelection* frame = e->ClipSelection();
    const QPointF screenBefore = frame->LocalToAbsolute(QPointF(0, 0));
    // The middle of the 200 x 100 frame, so the press pans instead of taking a grip. The point
    // serves for the second drag too, because the frame does not move on screen.
    const QPoint inside = f.At(frame, QPointF(100, 50));
    // 30 units left: the picture follows the pointer, the frame stays on screen.
    f.Drag(inside, inside + QPoint(-30, 0));
    EXPECT_TRUE(Near(frame->LocalToAbsolute(QPointF(0, 0)), screenBefore, 0.01));
    // At 2 units a pixel, 30 units are 15 pixels, so the crop's left edge goes from 50 to 65.
    EXPECT_TRUE(Near(e->GetClipRect(), QRectF(65, 25, 100, 50), 0.01));
    // Far right and down: the crop stops at the picture's top-left corner.
    f.Drag(inside, inside + QPoint(500, 500));
    EXPECT_TRUE(Near(e->GetClipRect(), QRectF(0, 0, 100, 50), 0.01));
    EXPECT_TRUE(Near(frame->LocalToAbsolute(QPointF(0, 0)), screenBefore, 0.01));
    f.sel()->EndEdit(true);
    EXPECT_TRUE(Near(f.picture->ImageCliprect(), QRectF(0, 0, 100, 50), 0.01));
    // Panning leaves the crop at 100 x 50 pixels; at 2 units a pixel that is still 200 x 100.
    EXPECT_TRUE(Near(f.picture->BoundsRect(), QRectF(100, 100, 200, 100), 0.01)) << "the frame stayed where it was";
}

TEST(ImageEditorCrop, DraggingBackToFullCoverRemovesTheCrop)
{
    TPictureFixture f;
    f.picture->SetImageCliprect(QRectF(50, 25, 100, 50));
    TKRVImageEditor* e = f.Edit();
    TKRVImageEditorSelection* frame = e->ClipSelection();
    // The top-left grip to the box's top-left corner and beyond, then the bottom-right one.
    f.Drag(f.At(frame->Grip(0), QPointF(0.5, 0.5)), f.At(e, QPointF(-20, -20)));
    // Both targets lie 20 units outside the box, so the frame matches the box only if each grip is
    // held at its edge. This grip's place is read after the first drag has resized the frame.
    f.Drag(f.At(frame->Grip(2), QPointF(0.5, 0.5)), f.At(e, QPointF(e->Width() + 20, e->Height() + 20)));
    EXPECT_TRUE(Near(frame->BoundsRect(), e->LocalRect(), 0.01));
    EXPECT_TRUE(e->AnyChanges());
    f.sel()->EndEdit(true);
    EXPECT_TRUE(IsNoCrop(f.picture->ImageCliprect()));
    // The whole picture at the scale it was shown: 2 units a pixel.
    EXPECT_TRUE(Near(f.picture->Size(), QSizeF(400, 200), 0.01));
}

TEST(ImageEditorCrop, ShiftKeepsTheFramesProportionsWhileHeld)
{
    TPictureFixture f;
    TKRVImageEditor* e = f.Edit();
    TKRVImageEditorSelection* frame = e->ClipSelection();
    const QPoint corner = f.At(frame->Grip(2), QPointF(0.5, 0.5));
    // Without Shift this drag would leave a frame of 100 x 80, a ratio of 1.25, so a ratio of 2
    // can only come from the key.
    f.Drag(corner, corner + QPoint(-100, -20), Qt::ShiftModifier);
    EXPECT_NEAR(frame->Width() / frame->Height(), 2, 0.01);
    // The same grip without Shift takes 30 units off the height alone. A 2:1 frame no wider than
    // 200 then passes 2.5 whichever side Shift had followed: 200 x 100 becomes 200 / 70 = 2.86,
    // and 100 x 50 becomes 100 / 20 = 5.
    f.Drag(f.At(frame->Grip(2), QPointF(0.5, 0.5)), f.At(frame->Grip(2), QPointF(0.5, 0.5)) + QPoint(0, -30));
    EXPECT_GT(frame->Width() / frame->Height(), 2.5);
}

TEST(ImageEditorCrop, ARotatedPictureKeepsItsCropCentre)
{
    TPictureFixture f;
    f.picture->SetRotationAngle(30);
    TKRVImageEditor* e = f.Edit();
    EXPECT_NEAR(e->RotationAngle(), 30, 1e-4);
    e->SetClipRect(QRectF(100, 0, 100, 50)); // the top-right quarter
    e->SetAnyChanges(true);
    // Taken before EndEdit, because the frame belongs to the editor and goes with it. The centre
    // is kept in slide coordinates, where the picture's own centre can be compared later.
    const QPointF c = e->ClipSelection()->LocalToAbsolute(e->ClipSelection()->LocalRect().center());
    const QPointF expected = f.slide->AbsoluteToLocal(c);
    f.sel()->EndEdit(true);
    EXPECT_TRUE(Near(f.slide->AbsoluteToLocal(f.picture->LocalToAbsolute(f.picture->LocalRect().center())), expected, 1e-3));
    // The picture was shown at one unit a pixel, so a crop of 100 x 50 pixels gives an object of
    // that size.
    EXPECT_TRUE(Near(f.picture->Size(), QSizeF(100, 50), 1e-3));
}

TEST(ImageEditorCrop, ABorderedPictureKeepsItsSizeOrItsScale)
{
    TPictureFixture f;
    f.picture->Stroke().SetKind(TBrushKind::Solid);
    f.picture->Stroke().SetThickness(10);
    f.picture->SetBoundsRect(QRectF(100, 100, 210, 110)); // shown 1:1 inside the border
    TKRVImageEditor* e = f.Edit();
    EXPECT_TRUE(Near(e->Size(), QSizeF(200, 100), 1e-3)) << "the box is the picture inside the border";
    e->SetAnyChanges(true);
    f.sel()->EndEdit(true);
    EXPECT_TRUE(Near(f.picture->BoundsRect(), QRectF(100, 100, 210, 110), 1e-3)) << "an unchanged crop keeps the size";

    e = f.Edit();
    // The scale comes from the size inside the border: (210 - 10) / 200 = 1 across and (110 - 10)
    // / 100 = 1 down. The new size is then 100 + 10 by 50 + 10. Taking 210 / 200 would stretch the
    // picture.
    e->SetClipRect(QRectF(0, 0, 100, 50));
    e->SetAnyChanges(true);
    f.sel()->EndEdit(true);
    EXPECT_TRUE(Near(f.picture->Size(), QSizeF(110, 60), 1e-3)) << "a new crop keeps one unit a pixel";
}

TEST(ImageEditorCrop, EscapeAndUndoEndWithoutApplyingAndOtherKeysAreSwallowed)
{
    // Each key ends the edit, so each gets a fixture of its own.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Z)}) {
        TPictureFixture f;
        TKRVImageEditor* e = f.Edit();
        e->SetClipRect(QRectF(0, 0, 50, 50));
        e->SetAnyChanges(true);
        f.Key(Qt::Key_Q);
        // Redo must not reach the document while an edit is open, so Ctrl+Y is swallowed like a
        // plain letter.
        f.Key(Qt::Key_Y, Qt::ControlModifier);
        f.Key(Qt::Key_Right);
        ASSERT_NE(f.editor(), nullptr) << "still editing";
        EXPECT_TRUE(Near(f.picture->BoundsRect(), QRectF(100, 100, 200, 100))) << "swallowed keys move nothing";
        f.Key(key, key == Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(f.editor(), nullptr);
        // The end is reported as not accepted but changed. The pending 50 x 50 crop is dropped,
        // and with it any undo record.
        EXPECT_TRUE(f.Ended(0, 1));
        EXPECT_TRUE(IsNoCrop(f.picture->ImageCliprect()));
        EXPECT_EQ(f.sel()->undo.size(), 0u);
        EXPECT_TRUE(f.picture->Visible());
    }
}

TEST(ImageEditorCrop, AfterAZoomTheBoxStillCoversThePicture)
{
    TPictureFixture f;
    f.picture->SetImageCliprect(QRectF(50, 25, 100, 50));
    TKRVImageEditor* e = f.Edit();
    // Now the frame differs from the crop stored in the object. The box must be placed by the
    // stored crop (50, 25), since that is what the object shows; placing it by the frame would
    // shift the picture.
    e->SetClipRect(QRectF(40, 20, 100, 50));
    e->SetImageEditMode(TImageEditMode::Skew);
    e->SetSkewPoints({QPointF(10, 0), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0)});
    // Kept as a share of the box's width, because the box doubles with the zoom and a position in
    // units would not compare.
    const QPointF skewOnPicture = e->SkewPoint(0)->Centre() / e->Width();
    f.view->SetZoom(2, 0);
    f.view->SetCenter(QPointF(250, 150), 0);
    // Zoom and centre are both set before the editor is fitted to the view, so the checks below
    // see the final place.
    f.sel()->AdjustEditor();
    // The object's crop (50, 25) still lies over the object at the new zoom.
    const QPointF objectCorner = f.picture->LocalToAbsolute(QPointF(0, 0));
    // The box is now 800 x 400 for 200 x 100 pixels, 4 units a pixel, so pixel (50, 25) lies at
    // (200, 100) in it.
    EXPECT_TRUE(Near(e->LocalToAbsolute(QPointF(50 * e->Sx(), 25 * e->Sy())), objectCorner, 0.01));
    EXPECT_TRUE(Near(e->Size(), QSizeF(800, 400), 0.01));
    EXPECT_TRUE(Near(e->GetClipRect(), QRectF(40, 20, 100, 50), 0.01)) << "the frame keeps its place on the picture";
    EXPECT_TRUE(Near(e->SkewPoint(0)->Centre() / e->Width(), skewOnPicture, 1e-4));
}

TEST(ImageEditorCrop, ApplyCropShapeWorksInCropModeOnly)
{
    TPictureFixture f;
    TKRVImageEditor* e = f.Edit();
    TPathData ellipse;
    ellipse.AddEllipse(QRectF(0, 0, 10, 10));
    e->SetImageEditMode(TImageEditMode::Effect);
    // The shape travels as a pointer in the integer argument, so ellipse has to live through the
    // call.
    e->Command(TKRVEditorCommand::editApplyShape, reinterpret_cast<intptr_t>(&ellipse));
    EXPECT_TRUE(e->GetClipShape().IsEmpty());
    e->SetImageEditMode(TImageEditMode::Crop);
    e->Command(TKRVEditorCommand::editApplyShape, reinterpret_cast<intptr_t>(&ellipse));
    EXPECT_FALSE(e->GetClipShape().IsEmpty());
    // Gives the next command a rectangle to remove: a zero argument clears the crop rectangle as
    // well as the shape.
    e->SetClipRect(QRectF(0, 0, 20, 20));
    e->Command(TKRVEditorCommand::editApplyShape, 0);
    EXPECT_TRUE(e->GetClipShape().IsEmpty());
    EXPECT_TRUE(IsNoCrop(e->GetClipRect()));
}

// ------------------------------------------------------------------- skew

TEST(ImageEditorSkew, HandlesStayInsideAndInOrderAndApplyAsPercent)
{
    TPictureFixture f;
    TKRVImageEditor* e = f.Edit();
    e->SetImageEditMode(TImageEditMode::Skew);
    TKRVImageEditorSelectionPoint* tl = e->SkewPoint(0);
    EXPECT_TRUE(tl->Visible());
    // Dragged out of the picture: held at its corner.
    f.Drag(f.At(tl, QPointF(0.5, 0.5)), f.At(e, QPointF(-40, -40)));
    EXPECT_TRUE(Near(tl->Centre(), QPointF(0, 0), 0.01));
    // Dragged past its right neighbour: held at it.
    f.Drag(f.At(e->SkewPoint(1), QPointF(0.5, 0.5)), f.At(e, QPointF(150, 20)));
    f.Drag(f.At(tl, QPointF(0.5, 0.5)), f.At(e, QPointF(180, 10)));
    EXPECT_TRUE(Near(tl->Centre(), QPointF(150, 0), 0.01)) << "stays on the top edge while the top-right is moved in";
    EXPECT_TRUE(e->AnyChanges());
    ASSERT_NE(e->SkewBitmap(), nullptr);
    f.sel()->EndEdit(true);
    // Offsets are percentages of the picture, measured inward from each corner. The top-right
    // handle at (150, 20) is 50 of 200 in and 20 of 100 down, so (25, 20); the top-left one at
    // (150, 0) gives (75, 0).
    EXPECT_TRUE(Near(f.picture->SkewTopRight(), QPointF(25, 20), 0.01));
    EXPECT_TRUE(Near(f.picture->SkewTopLeft(), QPointF(75, 0), 0.01));
    // Opening a skewed picture starts in the skew mode.
    EXPECT_EQ(f.Edit()->ImageEditMode(), TImageEditMode::Skew);
}

// ---------------------------------------------------------------- regions

namespace {
// Three regions in stack order, bottom first. Blur and Invert overlap in (40, 40)-(60, 60), while
// Sepia stands apart, so a test can click on one, on two or on none. The edit is already open in
// the region mode, and e is good only until that first edit ends.
struct TRegionFixture : TPictureFixture {
    TRegionFixture()
    {
        AddRegion(picture, K::Blur, RectLTRB(10, 10, 60, 60));
        AddRegion(picture, K::Invert, RectLTRB(40, 40, 90, 90));
        AddRegion(picture, K::Sepia, RectLTRB(120, 20, 140, 40));
        e = Edit();
        e->SetImageEditMode(TImageEditMode::Effect);
    }
    // From a picture pixel to a point in the view's area, through the box's scale, so tests can
    // name points in the regions' own coordinates.
    QPoint Pixel(double x, double y) const { return At(e, QPointF(x * e->Sx(), y * e->Sy())); }
    // Kinds in the order the editor holds its selection, so comparisons check the order too: top
    // first after a band, as given after a pick from outside.
    std::vector<K> Selected() const
    {
        std::vector<K> kinds;
        for (const TKRVImageEffect* x : e->ImageEffectsSelected())
            kinds.push_back(x->EffectKind);
        return kinds;
    }
    TKRVImageEditor* e = nullptr;
};
} // namespace

TEST(ImageEditorRegions, ClicksSelectTheUpperRegionAndBandsWholeOnes)
{
    TRegionFixture f;
    // The point lies in both Blur and Invert; Invert was added later and so is the upper one.
    f.Click(f.Pixel(50, 50));
    EXPECT_EQ(f.Selected(), std::vector<K>{K::Invert});
    EXPECT_TRUE(f.e->EffectSelection()->Visible());
    f.Click(f.Pixel(50, 50), Qt::ShiftModifier);
    EXPECT_EQ(f.Selected(), std::vector<K>{K::Invert}) << "a second Shift-click changes nothing";
    f.Click(f.Pixel(180, 90));
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_FALSE(f.e->EffectSelection()->Visible());
    // A band round the first two regions and half the third.
    f.Drag(f.Pixel(5, 5), f.Pixel(130, 95));
    EXPECT_EQ(f.Selected(), (std::vector<K>{K::Invert, K::Blur}));
    EXPECT_TRUE(f.e->EffectSelection()->HitTest()) << "the band became the frame again";
    // Two units are a click: on the Sepia region.
    f.Drag(f.Pixel(130, 30), f.Pixel(130, 30) + QPoint(2, 2));
    EXPECT_EQ(f.Selected(), std::vector<K>{K::Sepia});
    EXPECT_GE(f.Actions(28), 4);
}

TEST(ImageEditorRegions, RightAndCtrlClicksAskForTheMenuAtThePoint)
{
    TRegionFixture f;
    // No region lies here: the menu is asked for over bare picture as well.
    const QPoint at = f.Pixel(150, 80);
    QTest::mouseClick(f.area(), Qt::RightButton, {}, at);
    // This point is inside the Blur, so the empty selection checked below is the work of Ctrl and
    // not of a miss.
    f.Click(f.Pixel(20, 20), Qt::ControlModifier);
    // An ASSERT, because the next line dereferences the record it looks for.
    ASSERT_EQ(f.Actions(29), 2);
    EXPECT_EQ(std::find_if(f.actions.begin(), f.actions.end(), [](const auto& a) { return a.first == 29; })->second, at);
    EXPECT_TRUE(f.Selected().empty()) << "a Ctrl-click selects nothing";
    f.e->SetImageEditMode(TImageEditMode::Crop);
    QTest::mouseClick(f.area(), Qt::RightButton, {}, f.At(f.e, QPointF(5, 5)));
    EXPECT_EQ(f.Actions(29), 2) << "only the region mode has a menu";
}

TEST(ImageEditorRegions, ArrowsKeepDistancesAndStopAtTheEdges)
{
    TRegionFixture f;
    f.Key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(f.Selected().size(), 3u);
    f.Key(Qt::Key_Right);
    // A plain arrow moves by 1 and Ctrl by 10, so Blur goes from (10, 10) to (11, 20). Invert's
    // bottom edge goes from 90 to 100, the picture's height, which leaves the whole group no room
    // to go further down.
    f.Key(Qt::Key_Down, Qt::ControlModifier);
    const auto& list = f.e->ImageEffects();
    EXPECT_EQ(list[0]->EffectBounds, RectLTRB(11, 20, 61, 70));
    EXPECT_EQ(list[1]->EffectBounds, RectLTRB(41, 50, 91, 100));
    EXPECT_EQ(list[2]->EffectBounds, RectLTRB(121, 30, 141, 50));
    for (int i = 0; i < 10; ++i)
        f.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list[1]->EffectBounds, RectLTRB(41, 50, 91, 100)) << "the bottom edge stops the frame";
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(list[2]->EffectBounds.right(), 140) << "Shift+Left narrows";
    // Far more presses than the frame is wide, about 130 units, so only the minimum width can stop
    // it.
    for (int i = 0; i < 200; ++i)
        f.Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_NEAR(f.e->EffectSelection()->Width(), 15, 1.01) << "never much below 15 units (regions round to pixels)";
    EXPECT_TRUE(f.e->AnyChanges());
}

TEST(ImageEditorRegions, TheMagnifierCentreStoresHundredthsOfAPercent)
{
    TPictureFixture f;
    AddRegion(f.picture, K::Magnify, RectLTRB(20, 20, 80, 60));
    TKRVImageEditor* e = f.Edit(nullptr, f.picture->LocalToAbsolute(QPointF(30, 30)));
    ASSERT_EQ(e->ImageEditMode(), TImageEditMode::Effect) << "opened at a point over a region";
    ASSERT_EQ(e->ImageEffectsSelected().size(), 1u);
    TKRVImageEditorSelectionPoint* centre = e->EffectSelection()->CenterPoint();
    ASSERT_TRUE(centre->Visible());
    // The frame is 60 x 40 units, so (width, 20) is the middle of its right edge. That is half a
    // width from the centre and level with it: 50.00 percent is stored as 5000, and the vertical
    // value stays 0.
    f.Drag(f.At(centre, QPointF(0.5, 0.5)), f.At(e->EffectSelection(), QPointF(e->EffectSelection()->Width(), 20)));
    EXPECT_EQ(e->ImageEffects()[0]->Value2, 5000);
    EXPECT_EQ(e->ImageEffects()[0]->Value3, 0);
    f.sel()->EndEdit(true);
    EXPECT_EQ(f.picture->ImageEffects()[0]->Value2, 5000);
}

TEST(ImageEditorRegions, APickFromOutsideShowsTheFrameWithoutReportingBack)
{
    TRegionFixture f;
    const auto& list = f.e->ImageEffects();
    // A region that is not in the editor's list. It must be left out, since the selection would
    // otherwise point at an object the editor does not hold.
    TKRVImageEffect foreign(K::Blur, RectLTRB(0, 0, 5, 5));
    const int before = f.Actions(28);
    // Strangers and repeats are left out; the order given is kept.
    f.e->SetImageEffectsSelected({list[2].get(), &foreign, list[0].get(), list[2].get(), nullptr});
    EXPECT_EQ(f.Selected(), (std::vector<K>{K::Sepia, K::Blur}));
    EXPECT_EQ(f.Actions(28), before) << "the picker is not asked to reload";
    ASSERT_TRUE(f.e->EffectSelection()->Visible());
    const QRectF frame = f.e->EffectSelection()->BoundsRect();
    // The frame is the union of Sepia (120, 20)-(140, 40) and Blur (10, 10)-(60, 60), which is
    // (10, 10)-(140, 60), or 130 x 50 pixels.
    EXPECT_TRUE(Near(frame, QRectF(10 * f.e->Sx(), 10 * f.e->Sy(), 130 * f.e->Sx(), 50 * f.e->Sy()), 1e-3));
    f.e->SetImageEffectsSelected({});
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_FALSE(f.e->EffectSelection()->Visible());
    // Outside the region mode nothing is selected.
    f.e->SetImageEditMode(TImageEditMode::Crop);
    f.e->SetImageEffectsSelected({list[1].get()});
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_FALSE(f.e->EffectSelection()->Visible());
    EXPECT_EQ(f.Actions(28), before);
}

TEST(ImageEditorRegions, RestackingAndDeleting)
{
    TRegionFixture f;
    f.e->ImageEffects().insert(f.e->ImageEffects().begin() + 1,
                               std::make_unique<TKRVImageEffect>(K::Contrast, RectLTRB(0, 0, 200, 100)));
    // Blur, Contrast, Invert, Sepia.
    f.Click(f.Pixel(130, 30));
    EXPECT_FALSE(f.e->CanExecute(TKRVEditorCommand::editMove, 1)) << "the top one cannot go up";
    // Each press swaps the region with the one below. The first gives Blur, Contrast, Sepia,
    // Invert and the second Blur, Sepia, Contrast, Invert. The third is refused, so the Sepia
    // stays at index 1.
    f.Key(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    f.Key(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.e->ImageEffects()[1]->EffectKind, K::Sepia) << "down to just below the Contrast";
    EXPECT_FALSE(f.e->CanExecute(TKRVEditorCommand::editMove, -1));
    f.Key(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.e->ImageEffects()[1]->EffectKind, K::Sepia) << "refused below the last Contrast";
    f.Key(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.e->ImageEffects()[2]->EffectKind, K::Sepia);

    // Delete with nothing selected: re-rendered and marked changed, nothing removed.
    TPictureFixture g;
    AddRegion(g.picture, K::Blur, RectLTRB(10, 10, 60, 60));
    TKRVImageEditor* e = g.Edit();
    e->SetImageEditMode(TImageEditMode::Effect);
    const int before = g.Actions(28);
    g.Key(Qt::Key_Delete);
    EXPECT_TRUE(e->AnyChanges());
    EXPECT_EQ(e->ImageEffects().size(), 1u);
    EXPECT_EQ(g.Actions(28), before + 1);
    g.Click(g.At(e, QPointF(20, 20)));
    g.Key(Qt::Key_Delete);
    EXPECT_TRUE(e->ImageEffects().empty());
    g.sel()->EndEdit(true);
    EXPECT_TRUE(g.picture->ImageEffects().empty());
}

TEST(ImageEditorRegions, CopyAndPasteIntoTheSameAndAnotherPicture)
{
    TRegionFixture f;
    TKRVImage* other = f.AddPicture(QRectF(400, 100, 100, 50), QSize(100, 50));
    f.Click(f.Pixel(130, 30));
    f.Key(Qt::Key_C, Qt::ControlModifier);
    f.Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(f.e->ImageEffects().size(), 4u);
    EXPECT_EQ(f.e->ImageEffects()[3]->EffectBounds, RectLTRB(130, 30, 150, 50)) << "+10 in the same picture";
    EXPECT_EQ(f.Selected(), std::vector<K>{K::Sepia});
    // Near the edge the copies go as far as the picture allows.
    f.e->ImageEffects()[3]->EffectBounds = RectLTRB(175, 75, 195, 95);
    f.e->DisplaySelection();
    f.Key(Qt::Key_C, Qt::ControlModifier);
    f.Key(Qt::Key_V, Qt::ControlModifier);
    // A full step of 10 would reach (205, 105), 5 beyond the picture on both axes. The step
    // shrinks to 5 and the 20 x 20 size is kept.
    EXPECT_EQ(f.e->ImageEffects()[4]->EffectBounds, RectLTRB(180, 80, 200, 100));
    f.Click(f.Pixel(20, 20));
    // The copy outlives the edit that Escape cancels. From here on f.e no longer points at a live
    // editor, so the new one is used.
    f.Key(Qt::Key_C, Qt::ControlModifier);
    f.Key(Qt::Key_Escape);

    TKRVImageEditor* e = f.Edit(other);
    e->SetImageEditMode(TImageEditMode::Effect);
    e->Command(TKRVEditorCommand::editPaste, 0);
    ASSERT_EQ(e->ImageEffects().size(), 1u);
    // Another picture gets no step of 10. Blur (10, 10)-(60, 60) fits the 100 pixels of width, but
    // its bottom is cut from 60 to 50.
    EXPECT_EQ(e->ImageEffects()[0]->EffectBounds, RectLTRB(10, 10, 60, 50))
        << "the stored rectangle, cut to the smaller picture";
    f.sel()->EndEdit(true);
    EXPECT_EQ(other->ImageEffects().size(), 1u) << "accepting right after a paste applies it";
}

TEST(ImageEditorRegions, EveryRenderEqualsOneFromTheDecodedPicture)
{
    // Renders after the first copy back only what the last one changed:
    // regions moved, outlined, added with a whole-picture reach and deleted
    // must leave nothing behind.
    TRegionFixture f;
    // The selection points at entries of the list, and entries are removed below; with nothing
    // selected no pointer is left to a deleted region.
    f.e->SetImageEffectsSelected({});
    TKRVImageEffectList& list = f.e->ImageEffects();
    list[2]->OutlineWidth = 3;
    // Renders in the editor, then decodes the original data anew, applies the same list and
    // compares the images pixel for pixel. An ASSERT failing in here leaves only the lambda; the
    // test goes on with the next step.
    auto rendersAsFresh = [&](const char* step) {
        f.e->UpdateImageEffects(true);
        TBitmap fresh;
        ASSERT_TRUE(fresh.LoadFromStream(*f.picture->ImageData()));
        ApplyImageEffects(fresh, list, true);
        EXPECT_TRUE(f.e->EditBitmap().Image() == fresh.Image()) << step;
    };
    rendersAsFresh("first");
    // With nothing changed in between, this fails if effects are laid over a result that already
    // has them.
    rendersAsFresh("again");
    list[0]->EffectBounds = RectLTRB(100, 30, 170, 90);
    rendersAsFresh("blur moved");
    list[2]->EffectBounds = RectLTRB(0, 0, 30, 30);
    rendersAsFresh("outlined sepia moved to the corner");
    auto lens = std::make_unique<TKRVImageEffect>(K::Magnify, RectLTRB(130, 50, 190, 95));
    lens->OutlineWidth = 2;
    list.push_back(std::move(lens));
    rendersAsFresh("magnifier with its source mark");
    list.pop_back();
    rendersAsFresh("magnifier gone");
    list.erase(list.begin());
    rendersAsFresh("blur deleted");
}

TEST(ImageEditorRegions, GarbageOnTheClipboardAddsNothingOutsideThePicture)
{
    TRegionFixture f;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A fixed seed, so a round that fails comes up again on the next run.
    QRandomGenerator rng(114);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(rng.bounded(120)), '\0');
        for (char& c : bytes)
            c = char(rng.bounded(256));
        // Random bytes nearly always hold a huge or negative count at offset 4. Every third round
        // with room for it gets a count of 0 to 3, so that reading can get past the count.
        if (round % 3 == 0 && bytes.size() >= 8) {
            const int32_t count = int32_t(rng.bounded(4));
            memcpy(bytes.data() + 4, &count, 4);
        }
        // The clipboard takes ownership of the data it is given, so each round needs a new object
        // and none is deleted here.
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(ImageEffectsMimeType), bytes);
        clipboard->setMimeData(data);
        const size_t before = f.e->ImageEffects().size();
        f.e->PasteSelection();
        for (size_t i = before; i < f.e->ImageEffects().size(); ++i) {
            const QRect& r = f.e->ImageEffects()[i]->EffectBounds;
            EXPECT_TRUE(r.left() >= 0 && r.top() >= 0 && r.right() <= 200 && r.bottom() <= 100 && r.right() > r.left()
                        && r.bottom() > r.top());
        }
        if (f.e->ImageEffects().size() == before)
            continue;
        // Something was read: the pasted regions are the selection.
        EXPECT_EQ(f.e->ImageEffectsSelected().size(), f.e->ImageEffects().size() - before);
        // Only the pasted regions are selected, so this removes just them and each round starts
        // from the same stack.
        f.e->DeleteSelection();
        EXPECT_EQ(f.e->ImageEffects().size(), before);
    }
    // A payload that fails to read leaves the stack and the selection alone.
    f.Click(f.Pixel(130, 30));
    const size_t count = f.e->ImageEffects().size();
    auto* data = new QMimeData;
    // The length is given because the zeros would otherwise end the string. The count at offset 4
    // is 0x7f7f7f7f and no bytes follow it, so reading has to fail.
    data->setData(QString::fromLatin1(ImageEffectsMimeType), QByteArray("\1\0\0\0\x7f\x7f\x7f\x7f", 8));
    clipboard->setMimeData(data);
    f.e->PasteSelection();
    EXPECT_EQ(f.e->ImageEffects().size(), count);
    EXPECT_EQ(f.Selected(), std::vector<K>{K::Sepia});
    f.sel()->EndEdit(false);
}
