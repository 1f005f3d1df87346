// The selection's structure operations and combining shapes on a real view:
// flipping, grouping, deleting inside groups, restacking, the permanent crop
// of pictures and combining shapes and pictures, with the outlines measured
// by Shapely.
#include "editing/KRVSelection.h"
#include "editing/ShapeCombiner.h"

#include "SelectionOperationsFixture.h"
#include "ShapeMetrics.h"
#include "TestSupport.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A 100 x 100 picture in four colours (red, green / blue, yellow quadrants).
QImage Quadrants()
{
    QImage image(100, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, y < 50 ? (x < 50 ? 0xFFFF0000 : 0xFF00FF00) : (x < 50 ? 0xFF0000FF : 0xFFFFFF00));
    return image;
}

// A format that Qt has no writer for gives empty bytes here, so the caller must pick one that Qt
// can write.
QByteArray Encoded(const QImage& image, const char* format)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    image.save(&b, format);
    return b.data();
}

// The bounds are set last, so the given rectangle holds whatever loading did to the size. A failed
// load is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
TKRVImage* AddPicture(TOpsFixture& f, const QByteArray& data, const QString& name, QRectF r)
{
    auto* p = new TKRVImage(f.canvas());
    p->SetParent(f.slide);
    EXPECT_TRUE(p->LoadFromData(data, name)) << p->LoadError().toStdString();
    p->SetBoundsRect(r);
    return p;
}

// Uses the test library's own printer, so a rectangle can be streamed into a failure message
// without a stream operator of its own.
std::string Show(const QRectF& r)
{
    return ::testing::PrintToString(r);
}

} // namespace

// ------------------------------------------------------------ flipping

TEST(SelectionOperations, FlippingTwoSwapsTheirPlacesAndOneStaysInPlace)
{
    // The pair spans x from 100 to 450. Mirrored inside that span, a (100 to 200) lands on 350 to
    // 450 and b (400 to 450) on 100 to 150, so objects of different widths swap sides without
    // leaving the common frame.
    TOpsFixture f;
    TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 100, 50));
    TKRVShape* b = f.Rect(f.slide, QRectF(400, 100, 50, 50));
    f.Select({a, b});
    f.sel->FlipSelection(true, false);
    EXPECT_TRUE(Near(a->BoundsRect(), QRectF(350, 100, 100, 50), 0.01)) << Show(a->BoundsRect());
    EXPECT_TRUE(Near(b->BoundsRect(), QRectF(100, 100, 50, 50), 0.01)) << Show(b->BoundsRect());

    f.Select({a});
    a->SetRotationAngle(30);
    // The angle was set on the object directly, after it was selected, so the selection is told to
    // refresh before it flips.
    f.sel->DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    f.sel->FlipSelection(false, true);
    EXPECT_TRUE(Near(a->BoundsRect(), QRectF(350, 100, 100, 50), 0.01)) << Show(a->BoundsRect());
    // Flipping a single turned object top to bottom leaves its bounds alone and changes the angle
    // to 180 - 30 = 150.
    EXPECT_FLOAT_EQ(a->RotationAngle(), 150);
}

// ------------------------------------------------------------ groups

TEST(SelectionOperations, GroupingSelectsTheNewGroupAndUngroupingItsFormerChildren)
{
    TOpsFixture f;
    TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 50, 50));
    TKRVShape* b = f.Rect(f.slide, QRectF(200, 100, 50, 50));
    TKRVShape* c = f.Rect(f.slide, QRectF(300, 200, 50, 50));
    // A single object is refused by CanGroup, and calling GroupSelection all the same must leave
    // the tree as it is.
    f.Select({a});
    EXPECT_FALSE(f.sel->CanGroup());
    f.sel->GroupSelection();
    EXPECT_EQ(a->Parent(), f.slide) << "one object is not grouped";

    std::vector<std::pair<int, QPoint>> actions;
    // Hooked in after the refused attempt, so the list holds the actions of the real grouping
    // only.
    f.sel->OnSelectionAction = [&](TComponent*, uint16_t code, QPoint data) { actions.push_back({code, data}); };
    f.Select({a, b, c});
    EXPECT_TRUE(f.sel->CanGroup());
    EXPECT_FALSE(f.sel->CanUngroup());
    f.sel->GroupSelection();
    ASSERT_EQ(f.sel->ObjectCount(), 1);
    auto* g = dynamic_cast<TKRVGroup*>(f.sel->Objects().front());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Parent(), f.slide);
    EXPECT_EQ(a->Parent(), g);
    EXPECT_TRUE(Near(f.CanvasRect(c), QRectF(300, 200, 50, 50), 0.01)) << "grouped objects keep their place";
    // The frame around the three boxes: from (100, 100) to the far corner of c at (350, 250).
    EXPECT_TRUE(Near(g->BoundsRect(), QRectF(100, 100, 250, 150), 0.01)) << Show(g->BoundsRect());
    // Three objects change their parent, but listeners hear of one change.
    EXPECT_EQ(std::count(actions.begin(), actions.end(), std::pair<int, QPoint>(saObjectsChanged, QPoint())), 1);
    EXPECT_TRUE(f.sel->CanUngroup());

    f.sel->UngroupSelection();
    // The children come back selected in the order in which they were grouped, and at their old
    // places on the canvas.
    EXPECT_EQ(f.sel->Objects(), (std::vector<TKRVObject*>{a, b, c}));
    EXPECT_EQ(c->Parent(), f.slide);
    EXPECT_TRUE(Near(f.CanvasRect(c), QRectF(300, 200, 50, 50), 0.01));
    // The handler refers to a local list that is destroyed before the fixture, so it is taken off
    // before the selection goes away.
    f.sel->OnSelectionAction = nullptr;
}

TEST(SelectionOperations, DeletingChildrenOfAGroupRegroupsWhatIsLeftUnderTheOldName)
{
    // What matters is how many children remain: with two or more the group is kept, while a lone
    // child moves up to the slide.
    struct TCase {
        const char* Name;
        std::vector<int> Deleted; // indexes of the three children
        bool GroupStays;
    };
    const TCase cases[] = {
        {"two of three leave a lone child", {0, 2}, false},
        {"one of three leaves a group of two", {1}, true},
    };
    for (const TCase& c : cases) {
        TOpsFixture f;
        TKRVShape* kids[3] = {f.Rect(f.slide, QRectF(100, 100, 50, 50)), f.Rect(f.slide, QRectF(200, 100, 50, 50)),
                              f.Rect(f.slide, QRectF(300, 300, 50, 50))};
        // It lies above the group in stacking order. Finding it second after the deletion shows
        // that what is left of the group kept its place in the stack.
        TKRVShape* outside = f.Rect(f.slide, QRectF(600, 600, 50, 50));
        TKRVGroup* g = f.Group({kids[0], kids[1], kids[2]});
        ASSERT_NE(g, nullptr);
        // Copied beforehand because the group may be gone after the deletion; from there on the
        // test looks it up by name and does not touch the old pointer.
        const QString name = g->Name();
        f.sel->ClearSelection(true);
        for (int i : c.Deleted)
            f.sel->AddOrRemoveObject(kids[i], false);
        f.sel->DeleteSelection();
        EXPECT_TRUE(f.sel->IsEmpty()) << c.Name;
        std::vector<TKRVObject*> left = f.SlideObjects();
        ASSERT_EQ(left.size(), 2u) << c.Name;
        EXPECT_EQ(left[1], outside) << c.Name;
        if (c.GroupStays) {
            auto* regrouped = dynamic_cast<TKRVGroup*>(left[0]);
            ASSERT_NE(regrouped, nullptr) << c.Name;
            EXPECT_EQ(regrouped->Name(), name) << c.Name;
            EXPECT_EQ(kids[0]->Parent(), regrouped) << c.Name;
            EXPECT_EQ(kids[2]->Parent(), regrouped) << c.Name;
            // Deleting the middle child leaves boxes at (100, 100) and (300, 300), each 50 wide
            // and high, so the group's frame ends at (350, 350).
            EXPECT_TRUE(Near(regrouped->BoundsRect(), QRectF(100, 100, 250, 250), 0.01)) << c.Name;
            EXPECT_TRUE(Near(f.CanvasRect(kids[2]), QRectF(300, 300, 50, 50), 0.01)) << c.Name;
        } else {
            // The survivor stands directly on the slide where the group was, and its canvas
            // rectangle has not moved.
            EXPECT_EQ(left[0], kids[1]) << c.Name;
            EXPECT_TRUE(Near(f.CanvasRect(kids[1]), QRectF(200, 100, 50, 50), 0.01)) << c.Name;
            EXPECT_EQ(f.canvas()->FindComponent(name), nullptr) << c.Name << ": the old group's name is free";
        }
    }
}

TEST(SelectionOperations, AnOuterGroupThatLostChildrenFitsItsBoundsAgain)
{
    // The two selected children have different parents. The group of a is dissolved because b is
    // alone in it, while the group of c stays although d is now its only child.
    TOpsFixture f;
    TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 50, 50));
    TKRVShape* b = f.Rect(f.slide, QRectF(200, 100, 50, 50));
    TKRVShape* c = f.Rect(f.slide, QRectF(400, 400, 50, 50));
    TKRVShape* d = f.Rect(f.slide, QRectF(500, 100, 50, 50));
    TKRVGroup* inner = f.Group({a, b});
    TKRVGroup* other = f.Group({c, d});
    ASSERT_TRUE(inner && other);
    // a (in inner) and c (in another group) go together.
    f.Select({a, c});
    f.sel->DeleteSelection();
    EXPECT_EQ(b->Parent(), f.slide) << "inner had one child left";
    EXPECT_EQ(d->Parent(), other);
    // The frame ran from (400, 100) to (550, 450) while c was there and must now shrink to d. The
    // child's position inside the group has to change along with it, or d would move on the
    // canvas.
    EXPECT_TRUE(Near(other->BoundsRect(), QRectF(500, 100, 50, 50), 0.01)) << Show(other->BoundsRect());
    EXPECT_TRUE(Near(f.CanvasRect(d), QRectF(500, 100, 50, 50), 0.01));
}

// ------------------------------------------------------------ stacking

TEST(SelectionOperations, RestackingKeepsTheOrderAmongTheSelectedObjects)
{
    // The shapes share one rectangle because only their order in the tree is tested.
    TOpsFixture f;
    TKRVShape* s[4] = {f.Rect(f.slide, QRectF(0, 0, 10, 10)), f.Rect(f.slide, QRectF(0, 0, 10, 10)),
                       f.Rect(f.slide, QRectF(0, 0, 10, 10)), f.Rect(f.slide, QRectF(0, 0, 10, 10))};
    auto order = [&] { return f.SlideObjects(); };
    using L = std::vector<TKRVObject*>;
    f.Select({s[0], s[1]});
    EXPECT_TRUE(f.sel->CanMoveForwards());
    // One object at the end of the stack is enough to block the whole selection, though s1 by
    // itself could still go down.
    EXPECT_FALSE(f.sel->CanMoveBackwards()) << "s0 is at the bottom";
    // With true the objects go all the way to the end, with false by one place.
    f.sel->MoveForwards(true);
    EXPECT_EQ(order(), (L{s[2], s[3], s[0], s[1]}));
    EXPECT_FALSE(f.sel->CanMoveForwards()) << "s1 is on top";
    f.sel->MoveForwards(true);
    EXPECT_EQ(order(), (L{s[2], s[3], s[0], s[1]})) << "nothing happens on top";
    // The pair moves as a block: s3 is directly below it, so a single step puts s3 above both.
    f.sel->MoveBackwards(false);
    EXPECT_EQ(order(), (L{s[2], s[0], s[1], s[3]}));
    f.sel->MoveBackwards(true);
    EXPECT_EQ(order(), (L{s[0], s[1], s[2], s[3]}));
    f.Select({s[1]});
    f.sel->MoveForwards(false);
    EXPECT_EQ(order(), (L{s[0], s[2], s[1], s[3]}));

    // A shadow is a node of the slide too, not a document object: a step
    // forwards passes the next object, not the shadow.
    f.slide->SetShadow(true);
    // As the topmost document object, s3 must count as being on top even with the shadow among the
    // slide's children.
    f.Select({s[3]});
    EXPECT_FALSE(f.sel->CanMoveForwards());
    f.Select({s[1]});
    f.sel->MoveForwards(false);
    EXPECT_EQ(order(), (L{s[0], s[2], s[3], s[1]}));
}

// ------------------------------------------------------------ permanent crop

TEST(SelectionOperations, PermanentCropKeepsTheFormatOfThePictureBytes)
{
    // The picture's name and its encoded bytes have to agree after the crop, so each case gives
    // the expected name and the first bytes that identify the format written.
    struct TCase {
        const char* Name;
        const char* Format;
        QString FileName;
        bool ClipShape;
        QString ExpectedName;
        QByteArray Magic;
    };
    const QByteArray png("\x89PNG", 4);
    const QByteArray jpeg("\xFF\xD8", 2);
    // The extension is kept where it fits the bytes, so "photo.jpeg" stays, and is replaced where
    // it does not. A clip outline needs transparent pixels, which JPEG cannot hold, so that case
    // changes format.
    const TCase cases[] = {
        {"a JPEG stays JPEG", "JPEG", "photo.jpeg", false, "photo.jpeg", jpeg},
        {"the bytes decide, the name follows", "JPEG", "photo.png", false, "photo.jpg", jpeg},
        {"a clip shape makes PNG", "JPEG", "photo.jpg", true, "photo.png", png},
        {"a GIF stays GIF", "GIF", "anim.gif", false, "anim.gif", QByteArray("GIF8")},
        {"an unknown extension becomes PNG", "PNG", "shot.xyz", false, "shot.png", png},
        {"a format that cannot be written becomes PNG", "PPM", "shot.ppm", false, "shot.png", png},
    };
    for (const TCase& c : cases) {
        TOpsFixture f;
        f.canvas()->Config().JPEGQuality = 90;
        // Comparing with a QByteArray compares the characters; two plain C strings would be
        // compared by address.
        const QByteArray data = c.Format == QByteArray("GIF")
            ? [] {
                  // Qt cannot write GIF: the picture codec does.
                  QBuffer b;
                  b.open(QIODevice::WriteOnly);
                  BitmapCodec::Encode(Quadrants(), b, QStringLiteral("gif"));
                  return b.data();
              }()
            : Encoded(Quadrants(), c.Format);
        TKRVImage* p = AddPicture(f, data, c.FileName, QRectF(100, 100, 50, 50));
        // The crop takes pixels 40 to 90 and is shown at 50 x 50 units, one unit a pixel. The
        // point where the four colours meet, (50, 50), is therefore at (10, 10) of the crop.
        p->SetImageCliprect(QRectF(40, 40, 50, 50));
        if (c.ClipShape) {
            // The outline is given in a 1 x 1 box, yet the pixel checks expect it to span the
            // whole 50 x 50 crop.
            TPathData ellipse;
            ellipse.AddEllipse(QRectF(0, 0, 1, 1));
            p->SetImageClipShape(&ellipse);
        }
        p->RebuildBitmap();
        f.Select({p});
        f.sel->SelectionCropImagePermanent();
        EXPECT_EQ(p->ImageName(), c.ExpectedName) << c.Name;
        // Checked with ASSERT because the next line follows the pointer.
        ASSERT_NE(p->ImageData(), nullptr);
        EXPECT_TRUE(p->ImageData()->startsWith(c.Magic)) << c.Name;
        // The cropped pixels are now the whole picture. A crop rectangle or clip outline left
        // behind would cut it a second time.
        EXPECT_TRUE(RectIsEmpty(p->ImageCliprect())) << c.Name;
        EXPECT_TRUE(p->ImageClipShape().IsEmpty()) << c.Name;
        EXPECT_EQ(RectFFromLTRB(p->OrgBitmapRect()).size(), QSizeF(50, 50)) << c.Name;
        EXPECT_TRUE(Near(p->BoundsRect(), QRectF(100, 100, 50, 50))) << c.Name;
        // Red above-left of the centre, yellow below-right, as before.
        const QImage shown = p->Bitmap().Image();
        // Pixel (5, 5) is (45, 45) of the source, in the red quadrant. With the clip it lies about
        // 28 pixels from the centre of a circle of radius 25, so red must be missing exactly then.
        // Limits are used instead of equal colours because JPEG alters them slightly.
        EXPECT_EQ(QColor(shown.pixel(5, 5)).red() > 200 && QColor(shown.pixel(5, 5)).green() < 60, !c.ClipShape)
            << c.Name;
        // Pixel (30, 30) is (70, 70) of the source, in the yellow quadrant and inside the clip
        // circle, so red and green are both high in each case.
        EXPECT_GT(QColor(shown.pixel(30, 30)).green(), 200) << c.Name;
        EXPECT_GT(QColor(shown.pixel(30, 30)).red(), 200) << c.Name;
        if (c.ClipShape) {
            EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 0) << c.Name << ": outside the clip outline";
        }
    }
}

TEST(SelectionOperations, PermanentCropKeepsEffectRegionsOnTheirPlaceOfThePicture)
{
    TOpsFixture f;
    // PNG loses nothing when it is written again, which allows the exact pixel comparison at the
    // end.
    TKRVImage* p = AddPicture(f, Encoded(Quadrants(), "PNG"), "shot.png", QRectF(0, 0, 60, 60));
    p->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Invert,
                                                                   RectLTRB(45, 45, 55, 55)));
    p->SetImageCliprect(QRectF(30, 20, 60, 60));
    p->RebuildBitmap();
    // The picture as shown before the crop, with the inverted region, is kept for comparison.
    const QImage before = p->Bitmap().Image();
    f.Select({p});
    f.sel->SelectionCropImagePermanent();
    ASSERT_EQ(p->ImageEffects().size(), 1u);
    // The region is stored in picture coordinates, so the crop's corner (30, 20) is taken off:
    // (45, 45) becomes (15, 25) and (55, 55) becomes (25, 35).
    EXPECT_EQ(p->ImageEffects().front()->EffectBounds, RectLTRB(15, 25, 25, 35));
    const QImage after = p->Bitmap().Image();
    ASSERT_EQ(after.size(), before.size());
    // The first point and the last lie inside the inverted region, the last close to its corner,
    // and the other two lie outside. An effect that was lost, shifted or applied twice would show
    // up.
    for (QPoint q : {QPoint(20, 30), QPoint(10, 10), QPoint(50, 50), QPoint(16, 26)})
        EXPECT_EQ(after.pixel(q), before.pixel(q)) << q.x() << "," << q.y();
}

// ------------------------------------------------------------ combining

TEST(SelectionCombine, OnlyShapesAndAPictureFirstQualify)
{
    TOpsFixture f;
    // The first in tree order is the subject.
    TKRVShape* a = f.Rect(f.slide, QRectF(0, 0, 50, 50));
    TKRVImage* picture = AddPicture(f, Encoded(Quadrants(), "PNG"), "p.png", QRectF(0, 0, 100, 100));
    TKRVShape* b = f.Rect(f.slide, QRectF(20, 0, 50, 50));
    auto* callout = new TKRVCalloutShape(f.canvas());
    callout->SetParent(f.slide);
    // The shape a comes before the picture in the tree, so in the last case the picture would be
    // the clip and the pair is refused. With b, which comes later, the picture is the subject and
    // is accepted.
    const struct {
        std::vector<TKRVObject*> Objects;
        bool Can;
    } cases[] = {
        {{a}, false}, {{a, b}, true}, {{a, callout}, false}, {{picture, b}, true}, {{a, picture}, false},
    };
    for (const auto& c : cases) {
        f.sel->ClearSelection(true);
        for (TKRVObject* o : c.Objects)
            f.sel->AddOrRemoveObject(o, false);
        EXPECT_EQ(f.sel->CanCombineSelection(), c.Can) << c.Objects.size();
    }
}

TEST(SelectionCombine, UnionDifferenceAndALaterUnionMeasuredByShapely)
{
    TOpsFixture f;
    TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 100, 100), 2);
    TKRVShape* b = f.Rect(f.slide, QRectF(150, 150, 100, 100), 2);
    f.Select({a, b});
    ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Union));
    EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{a});
    EXPECT_EQ(f.SlideObjects(), std::vector<TKRVObject*>{a}) << "the second rectangle is gone";
    // The stroke stays where it was: the object covers both rectangles.
    EXPECT_TRUE(Near(a->BoundsRect(), QRectF(100, 100, 150, 150), 0.02)) << Show(a->BoundsRect());
    // Each combination changes the outline of a in place, so a copy is taken after every step and
    // all three are measured together.
    const TPathData merged = f.CanvasOutline(a);

    // This rectangle lies wholly inside the merged outline and has no stroke, so the difference
    // takes off its full 30 x 30 and leaves one hole.
    TKRVShape* hole = f.Rect(f.slide, QRectF(110, 110, 30, 30));
    f.Select({a, hole});
    ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Difference));
    const TPathData holed = f.CanvasOutline(a);

    // Covers x from 180 to 280: it overlaps the merged outline at its right side but stays clear
    // of the hole, which ends at 140. The hole must survive and the result must be one piece.
    TKRVShape* more = f.Rect(f.slide, QRectF(180, 110, 100, 20));
    f.Select({a, more});
    ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Union));
    const TPathData grown = f.CanvasOutline(a);

    const std::vector<TShapeMetrics> m = MeasureOutlines({merged, holed, grown});
    ASSERT_EQ(m.size(), 3u);
    // The outlines run half a stroke inside: 98 x 98 rectangles overlapping by 48 x 48.
    EXPECT_NEAR(m[0].Area, 2 * 98 * 98 - 48 * 48, 0.5);
    EXPECT_EQ(m[0].Holes, 0);
    EXPECT_NEAR(m[1].Area, m[0].Area - 30 * 30, 0.5);
    EXPECT_EQ(m[1].Holes, 1);
    EXPECT_EQ(m[2].Holes, 1) << "a later union keeps the hole";
    EXPECT_EQ(m[2].Parts, 1);
}

TEST(SelectionCombine, ADisjointIntersectionAndAPictureUnionChangeNothing)
{
    // An empty intersection is a refusal, not an empty shape: the call returns false, both
    // rectangles stay selected, and a keeps its rectangle instead of a combined outline.
    TOpsFixture f;
    TKRVShape* a = f.Rect(f.slide, QRectF(0, 0, 50, 50));
    TKRVShape* b = f.Rect(f.slide, QRectF(100, 0, 50, 50));
    f.Select({a, b});
    EXPECT_FALSE(f.sel->CombineSelection(TClipMode::Intersection));
    EXPECT_EQ(f.SlideObjects(), (std::vector<TKRVObject*>{a, b}));
    EXPECT_EQ(f.sel->Objects(), (std::vector<TKRVObject*>{a, b}));
    EXPECT_TRUE(dynamic_cast<TRectangle*>(a->Shape()));

    TKRVImage* picture = AddPicture(f, Encoded(Quadrants(), "PNG"), "p.png", QRectF(200, 0, 100, 100));
    TKRVShape* e = f.Ellipse(f.slide, QRectF(200, 0, 100, 100));
    // Both modes are refused for a picture, even though the ellipse fits inside the picture's own
    // rectangle.
    for (TClipMode mode : {TClipMode::Union, TClipMode::Xor}) {
        f.Select({picture, e});
        EXPECT_FALSE(f.sel->CombineSelection(mode));
        EXPECT_TRUE(RectIsEmpty(picture->ImageCliprect()));
        EXPECT_TRUE(picture->ImageClipShape().IsEmpty());
        EXPECT_EQ(e->Parent(), f.slide);
    }
}

TEST(SelectionCombine, AStretchedPictureIsCutOnBothAxesByTheirOwnScale)
{
    // A 100 x 80 picture shown at 200 x 80: two units a pixel across, one down.
    QImage image(100, 80, QImage::Format_ARGB32);
    image.fill(0xFF3366CC);
    // The second pass starts from a picture that is already cropped, so the new cut must be
    // measured from the corner of the old crop and with the scale of the old crop.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "whole picture" : "already cropped");
        TOpsFixture f;
        TKRVImage* picture = AddPicture(f, Encoded(image, "PNG"), "p.png", QRectF(100, 100, 200, 80));
        QRectF crop(0, 0, 100, 80);
        if (pass == 1) {
            // The crop (20, 10)-(70, 50) shown at 200 x 80: four units a pixel across, two down.
            crop = QRectF(20, 10, 50, 40);
            picture->SetImageCliprect(crop);
            picture->RebuildBitmap();
        }
        // Cut by a rectangle 50 units in and 20 down, 100 x 40 units.
        TKRVShape* cutter = f.Rect(f.slide, QRectF(150, 120, 100, 40));
        f.Select({picture, cutter});
        ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Intersection));
        EXPECT_TRUE(Near(picture->BoundsRect(), QRectF(150, 120, 100, 40), 0.05)) << Show(picture->BoundsRect());
        // Picture pixels for each unit, worked out separately for each axis. The whole picture
        // gives 0.5 and 1 and expects (25, 20) with size 50 x 40; the cropped one gives 0.25 and
        // 0.5 and expects (32.5, 20) with size 25 x 20. One scale for both axes would fail.
        const double kx = crop.width() / 200, ky = crop.height() / 80;
        const QRectF expected(crop.left() + 50 * kx, crop.top() + 20 * ky, 100 * kx, 40 * ky);
        EXPECT_TRUE(Near(picture->ImageCliprect(), expected, 0.05))
            << Show(picture->ImageCliprect()) << " instead of " << Show(expected);
    }
}

TEST(SelectionCombine, APictureIsCutToTheIntersectionInsideItsOldCrop)
{
    TOpsFixture f;
    // The picture shows its crop (10, 10)-(60, 60) at 100 x 100 units.
    TKRVImage* picture = AddPicture(f, Encoded(Quadrants(), "PNG"), "p.png", QRectF(200, 100, 100, 100));
    picture->SetImageCliprect(QRectF(10, 10, 50, 50));
    picture->RebuildBitmap();
    // The ellipse overlaps the picture's lower right quarter, from (250, 150) to (300, 200), and
    // its centre is the corner (300, 200).
    TKRVShape* e = f.Ellipse(f.slide, QRectF(250, 150, 100, 100));
    f.Select({picture, e});
    ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Intersection));
    EXPECT_EQ(f.SlideObjects(), std::vector<TKRVObject*>{picture});
    EXPECT_TRUE(Near(picture->BoundsRect(), QRectF(250, 150, 50, 50), 0.05)) << Show(picture->BoundsRect());
    // The quarter (50..100) of the shown crop: (35, 35)-(60, 60) of the picture.
    EXPECT_TRUE(Near(picture->ImageCliprect(), QRectF(35, 35, 25, 25), 0.05)) << Show(picture->ImageCliprect());
    EXPECT_FALSE(picture->ImageClipShape().IsEmpty());
    const QImage shown = picture->Bitmap().Image();
    ASSERT_EQ(shown.size(), QSize(25, 25));
    // A quarter disc about the bottom-right corner: yellow and blue of the picture inside.
    EXPECT_EQ(qAlpha(shown.pixel(2, 2)), 0) << "outside the quarter disc";
    // Pixel (20, 20) of the new crop is (55, 55) of the picture, and (2, 22) is (37, 57). The
    // second one lies about 23 pixels from the corner, just within the radius of 25.
    EXPECT_EQ(QColor(shown.pixel(20, 20)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(shown.pixel(2, 22)), QColor(Qt::blue));
}

TEST(SelectionCombine, ClipsInScaledRotatedGroupsAndRotatedSubjectsLandRight)
{
    struct TCase {
        const char* Name;
        float SubjectAngle;
        float GroupAngle;
        float GroupScale;
    };
    const TCase cases[] = {
        {"a rotated subject keeps its place", 30, 0, 1},
        {"a clip in a scaled, rotated group", 0, 45, 1.5f},
        {"both turned", 20, 70, 0.5f},
    };
    for (const TCase& c : cases) {
        TOpsFixture f;
        TKRVShape* subject = f.Rect(f.slide, QRectF(100, 100, 200, 100));
        subject->SetRotationAngle(c.SubjectAngle);
        TKRVShape* clip = f.Rect(f.slide, QRectF(250, 150, 100, 40));
        // One object alone cannot be grouped, so the clip needs a companion, which also shows what
        // becomes of the group afterwards.
        TKRVShape* mate = f.Rect(f.slide, QRectF(400, 400, 20, 20));
        TKRVGroup* g = f.Group({clip, mate});
        ASSERT_NE(g, nullptr);
        // Turned and scaled after the grouping, so the clip's own bounds say nothing about where
        // it is seen. The selection has to carry its outline through the group's matrix into the
        // subject's coordinates.
        g->SetRotationAngle(c.GroupAngle);
        g->SetScale(QPointF(c.GroupScale, c.GroupScale));
        const QRectF mateRect = f.CanvasRect(mate);
        // What the union must be, computed in canvas coordinates.
        TPathData expected;
        // Computed before CombineSelection, which changes the subject and removes the clip.
        ASSERT_TRUE(ShapeCombiner::Combine(f.CanvasOutline(subject), {f.CanvasOutline(clip)}, TClipMode::Union,
                                           expected))
            << c.Name;
        f.Select({subject, clip});
        ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Union)) << c.Name;
        // The result has to be expressed in the turned coordinates of the subject; the angle must
        // not be reset to make the outline fit.
        EXPECT_FLOAT_EQ(subject->RotationAngle(), c.SubjectAngle) << c.Name;
        const TPathData actual = f.CanvasOutline(subject);
        EXPECT_TRUE(Near(actual.GetBounds(), expected.GetBounds(), 0.05))
            << c.Name << ": " << Show(actual.GetBounds()) << " instead of " << Show(expected.GetBounds());
        // Equal bounds could still hide a different shape inside them, so the areas are compared
        // as well.
        const std::vector<TShapeMetrics> m = MeasureOutlines({actual, expected});
        ASSERT_EQ(m.size(), 2u);
        EXPECT_NEAR(m[0].Area, m[1].Area, 0.5) << c.Name;
        // The clip's group lost all but one object: the mate stays alone where it was.
        EXPECT_EQ(mate->Parent(), f.slide) << c.Name;
        EXPECT_TRUE(Near(f.CanvasRect(mate), mateRect, 0.01)) << c.Name;
    }
}
