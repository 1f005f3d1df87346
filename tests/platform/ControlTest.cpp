/*
 * Tests TControl and the TComponent names beneath it: how matrices are built and combined up the
 * tree, who owns and orders the children, hit testing, update brackets, alignment and painting.
 * Children are made with new and handed over through SetParent; from then on the parent frees
 * them, so no test deletes one itself. The painting tests use TFilled, whose plain rectangle shows
 * where PaintTree placed a control and how opaque it was.
 */
#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/Effect.h"

#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A control that fills its rectangle, for painting tests.
class TFilled : public TControl {
public:
    using TControl::TControl;
    TAlphaColor color = 0xFFFF0000;

protected:
    // Takes the absolute opacity, so the opacities of the parents count as well as the control's
    // own.
    void Paint(TCanvas& c) override
    {
        c.Fill().SetKind(TBrushKind::Solid);
        c.Fill().SetColor(color);
        c.FillRect(LocalRect(), 0, 0, 0, AbsoluteOpacity());
    }
};
} // namespace

// The order of the steps matters: the turn is about the centre of the box as scaled, and the
// position is added last, unscaled.
TEST(ControlMatrix, ScaleThenRotateAboutScaledCentreThenMove)
{
    TControl c;
    c.SetSize(100, 50);
    c.SetScale(QPointF(2, 2));
    c.SetRotationAngle(90);
    c.SetPosition(QPointF(10, 20));
    // Scaled box is 200 x 100 with centre (100, 50); a quarter turn clockwise
    // about it sends the local origin (0, 0) to (150, -50), then the move.
    EXPECT_TRUE(Near(c.LocalMatrix().map(QPointF(0, 0)), QPointF(160, -30)));
    EXPECT_TRUE(Near(c.LocalMatrix().map(QPointF(50, 25)), QPointF(110, 70))); // the centre stays put
    // By hand: (100, 0) scales to (200, 0), which is (100, -50) from the centre. The quarter turn
    // makes that (50, 100), so it lands at (150, 150) and the move brings it to (160, 170).
    EXPECT_TRUE(Near(c.LocalMatrix().map(QPointF(100, 0)), QPointF(160, 170)));
}

TEST(ControlMatrix, RotationCentreIsRelativeToTheScaledBox)
{
    TControl c;
    c.SetSize(10, 10);
    // The centre is a fraction of the box, (0, 0) being its top left corner. About the middle, a
    // half turn would have sent (10, 10) to (0, 0) instead.
    c.SetRotationCenter(QPointF(0, 0));
    c.SetRotationAngle(180);
    EXPECT_TRUE(Near(c.LocalMatrix().map(QPointF(10, 10)), QPointF(-10, -10)));
}

TEST(ControlMatrix, AbsoluteComposesParentsAndConvertsBothWays)
{
    TControl root;
    root.SetScale(QPointF(0.5, 0.5));
    root.SetPosition(QPointF(100, 100));
    auto* child = new TControl;
    child->SetParent(&root);
    child->SetSize(40, 20);
    child->SetPosition(QPointF(20, 10));
    child->SetRotationAngle(30);
    child->SetScale(QPointF(3, 3));

    EXPECT_TRUE(Near(child->AbsoluteScale(), QPointF(1.5, 1.5)));
    const QPointF local(7, 3);
    const QPointF abs = child->LocalToAbsolute(local);
    // In Qt the left factor of a matrix product applies first: the child's own matrix, then that
    // of its parent.
    EXPECT_TRUE(Near(abs, (child->LocalMatrix() * root.LocalMatrix()).map(local)));
    EXPECT_TRUE(Near(child->AbsoluteToLocal(abs), local));
}

TEST(ControlTree, ChildrenAreFreedWithTheirParentAndKeepTheirOrder)
{
    auto root = std::make_unique<TControl>();
    auto* a = new TControl;
    auto* b = new TControl;
    auto* c = new TControl;
    for (TControl* x : {a, b, c})
        x->SetParent(root.get());
    // The front is the end of the child list and the back its beginning.
    a->BringToFront();
    EXPECT_EQ(root->Controls(), (std::vector<TControl*>{b, c, a}));
    a->SendToBack();
    c->SetIndex(1);
    EXPECT_EQ(root->Controls(), (std::vector<TControl*>{a, c, b}));
    auto* other = new TControl;
    other->SetParent(root.get());
    // Leaving root closes the gap in its list, so other moves from index 3 to 2.
    b->SetParent(other); // ownership moves with the parent
    EXPECT_EQ(root->ChildrenCount(), 3);
    EXPECT_EQ(other->Index(), 2);
    root.reset(); // frees a, c, other and b; ASan reports anything left over
}

TEST(ControlTree, ReleasedNodeLeavesAtOnceAndIsFreedLater)
{
    TControl root;
    auto* a = new TControl;
    a->SetParent(&root);
    // Release takes the node out of the tree but keeps its memory until FreeReleased, so a may
    // still be asked in between and must not be touched after that.
    a->Release();
    EXPECT_EQ(root.ChildrenCount(), 0);
    EXPECT_TRUE(a->IsReleased());
    TFmxObject::FreeReleased();
}

TEST(ControlNames, IdentifiersUniqueWithoutRegardToCase)
{
    TComponent owner;
    TComponent a(&owner), b(&owner);
    a.SetName(QStringLiteral("Shape1"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("shape1")), &a);
    EXPECT_THROW(b.SetName(QStringLiteral("SHAPE1")), EComponentError);
    // Refused are a leading digit, a blank, a hyphen, a quote, angle brackets and a letter outside
    // ASCII.
    for (const char* bad : {"1abc", "a b", "a-b", "\"x", "a<b>", "é"})
        EXPECT_THROW(b.SetName(QString::fromUtf8(bad)), EComponentError) << bad;
    EXPECT_TRUE(b.Name().isEmpty()); // refused names change nothing
    b.SetName(QStringLiteral("_x9"));
    // Renaming must also drop the old name from the owner's index, or the search below would still
    // find the component.
    a.SetName(QStringLiteral("Other"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("shape1")), nullptr);
}

TEST(ControlNames, DestroyedComponentsLeaveTheIndex)
{
    TComponent owner;
    {
        TComponent a(&owner);
        a.SetName(QStringLiteral("A"));
        EXPECT_EQ(owner.ComponentCount(), 1);
    }
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("A")), nullptr);
}

TEST(ControlHitTest, ChildrenFirstAndTouchTargetExpansion)
{
    TControl root;
    root.SetSize(100, 100);
    auto* child = new TControl;
    child->SetParent(&root);
    child->SetBounds(10, 10, 20, 20);
    EXPECT_EQ(root.ObjectAtPoint(QPointF(15, 15)), child);
    EXPECT_EQ(root.ObjectAtPoint(QPointF(50, 50)), &root);
    EXPECT_EQ(root.ObjectAtPoint(QPointF(32, 15)), &root);
    // The child spans 10 to 30, so x = 32 misses it; widened by 3 on each side it reaches 33 and
    // takes the hit.
    child->SetTouchTargetExpansion(QMarginsF(3, 3, 3, 3));
    EXPECT_EQ(root.ObjectAtPoint(QPointF(32, 15)), child);
    child->SetVisible(false);
    EXPECT_EQ(root.ObjectAtPoint(QPointF(15, 15)), &root);
}

TEST(ControlUpdate, BracketsCoverChildrenAndSuppressRepaintRequests)
{
    TControl root;
    auto* child = new TControl;
    child->SetParent(&root);
    int requests = 0;
    root.OnRepaintRequest = [&] { ++requests; };
    // An update begun on the parent holds for its children too: the child's move asks for no
    // repaint until the bracket closes, and then there is a single request.
    root.BeginUpdate();
    EXPECT_TRUE(child->IsUpdating());
    child->SetPosition(QPointF(5, 5));
    EXPECT_EQ(requests, 0);
    root.EndUpdate();
    EXPECT_FALSE(child->IsUpdating());
    EXPECT_EQ(requests, 1);
}

TEST(ControlAlign, ClientChildFollowsParentSize)
{
    TControl root;
    auto* child = new TControl;
    child->SetParent(&root);
    // Aligned while the parent still has its initial size; the child has to follow when the parent
    // is resized later.
    child->SetAlign(TAlignLayout::Client);
    root.SetSize(80, 40);
    EXPECT_EQ(child->Size(), QSizeF(80, 40));
}

TEST(ControlPaint, ChildrenPaintThroughTheirMatricesAndOpacity)
{
    TFilled root;
    root.SetSize(20, 20);
    root.color = 0xFF0000FF;
    auto* child = new TFilled;
    child->SetParent(&root);
    child->SetBounds(10, 0, 5, 5);
    // The 5 by 5 box is painted 10 by 10, so the pixel at (15, 5) lies inside it only if the scale
    // was applied.
    child->SetScale(QPointF(2, 2));
    child->SetOpacity(0.5f);
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        TCanvas c(&p);
        root.PaintTree(c);
    }
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0, 0, 255));
    // Half-transparent red over blue, in the child's scaled box (10..20, 0..10).
    const QColor mixed = img.pixelColor(15, 5);
    EXPECT_NEAR(mixed.red(), 128, 2);
    EXPECT_NEAR(mixed.blue(), 127, 2);
    EXPECT_EQ(img.pixelColor(15, 15), QColor(0, 0, 255));
}

TEST(ControlPaint, ShadowFallsBehindAtItsOffsetAndIsCachedUntilAChange)
{
    TControl root;
    root.SetSize(60, 60);
    auto* box = new TFilled;
    box->SetParent(&root);
    box->SetBounds(10, 10, 20, 20);
    auto* shadow = new TShadowEffect;
    shadow->SetParent(box);
    // Distance 10 in direction 0 moves the box from 10..30 to 20..40 along x, and softness 0 keeps
    // the edges sharp. At x = 35 the shadow therefore shows without the box over it.
    shadow->SetDistance(10);
    shadow->SetDirection(0);
    shadow->SetSoftness(0);
    shadow->SetOpacity(1);
    auto render = [&] {
        QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        TCanvas c(&p);
        root.PaintTree(c);
        return img;
    };
    QImage img = render();
    EXPECT_EQ(img.pixelColor(20, 20), QColor(255, 0, 0)); // content on top
    EXPECT_EQ(img.pixelColor(35, 20), QColor(0, 0, 0));   // shadow 10 px to the right
    EXPECT_EQ(img.pixelColor(20, 35), QColor(255, 255, 255));
    // Qt gives an image a new cache key when its content changes, so an equal key after a second
    // render shows that the shadow was not drawn again.
    const qint64 key = shadow->CachedShadow().cacheKey();
    render();
    EXPECT_EQ(shadow->CachedShadow().cacheKey(), key);
    box->SetSize(25, 20);
    render();
    EXPECT_NE(shadow->CachedShadow().cacheKey(), key);
}

TEST(ControlTree, AParentThatIsTheNodeOrBelowItIsRefused)
{
    TControl root;
    auto* middle = new TControl();
    middle->SetParent(&root);
    auto* leaf = new TControl();
    leaf->SetParent(middle);
    EXPECT_TRUE(root.Contains(leaf));
    EXPECT_FALSE(leaf->Contains(&root));

    // Each of the three calls would close a cycle. They are ignored without an exception, and the
    // checks below find the tree as it was.
    root.SetParent(leaf);   // below it
    middle->SetParent(middle); // itself
    leaf->InsertObject(0, &root);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(middle->Parent(), &root);
    EXPECT_EQ(leaf->Parent(), middle);
    EXPECT_EQ(leaf->ChildrenCount(), 0);
    // A move within the tree that makes no cycle still works.
    leaf->SetParent(&root);
    EXPECT_EQ(leaf->Parent(), &root);
}
