// Every document class through a save and load of the canvas and through a
// full snapshot onto a fresh object of the same class.
#include "DocumentBytes.h"
#include "TestSupport.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ObjectSnapshot.h"
#include "model/AnimationItem.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVObject.h"
#include "model/KRVShadowEffect.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "PictureBytes.h"

namespace {

// Both parameterised tests run once for each name here. A name makes the object through
// CreateObjectFromClassname, is compared with the object's ClassName() after reading back, and
// ends the test's own name. Names must therefore be unique and hold only letters, digits or
// underscores. A new class that sets its own height must also be listed in GeometryIsFree.
const char* const kClasses[] = {
    "TKRVFrame",  "TKRVGroup", "TKRVLink",        "TKRVShape", "TKRVCalloutShape", "TKRVStepCallout",
    "TKRVSpotlight", "TKRVMarker", "TKRVMarkerLine", "TKRVLine", "TKRVText",      "TKRVCurvedText",
    "TKRVTable",  "TKRVImage", "TKRVCursor",      "TKRVSvgImage", "TKRVAudio",    "TKRVWebFrame",
};

TKRVFrame* AddSlide(TKRVCanvas& canvas)
{
    auto* f = new TKRVFrame(&canvas);
    f->SetName(QStringLiteral("Slide1"));
    // With the slide at the origin and not turned, a child's position reads the same in slide and
    // canvas coordinates, so the 30, 40 given in Decorate can be compared directly.
    f->SetBoundsRect(QRectF(0, 0, 800, 600));
    f->SetIsFrame(true);
    return f;
}

// The distinctive state every object is given and checked for.
void Decorate(TKRVObject* o)
{
    // The load test finds the object again by this name, so it must differ from the slide's.
    o->SetName(QStringLiteral("Subject"));
    o->SetBoundsRect(QRectF(30, 40, 220, 110));
    o->SetRotationAngle(15);
    o->SetOpacity(0.75f);
    // A stroke part still marked as default takes its value from the theme, so the flags are
    // cleared before the object's own colour and thickness are set.
    o->SetStrokeDefault(false);
    o->SetStrokeWidthDefault(false);
    o->SetStrokeColorDefault(false);
    o->Stroke().SetKind(TBrushKind::Solid);
    o->Stroke().SetColor(0xFF123456);
    o->Stroke().SetThickness(3);
    // The shadow has to be switched on first, because the next line uses the effect without a null
    // check.
    o->SetShadow(true);
    o->ShadowEffect()->SetDistance(6);
    auto* item = new TKRVAnimationItem();
    item->Kind = TAnimationKind::FadeIn;
    item->Duration = 1.5f;
    o->AddAnimationItem(item);
}

// Classes that set their own height (square, thin or fitted to content), so
// the position and height are not the ones asked for.
bool GeometryIsFree(const char* cls)
{
    // Whole names are compared, so TKRVLine is exempt while TKRVMarkerLine still has its position
    // and height checked.
    for (const char* c : {"TKRVStepCallout", "TKRVLine", "TKRVTable", "TKRVAudio"})
        if (qstrcmp(c, cls) == 0)
            return false;
    return true;
}

void ExpectDecorated(const char* cls, TKRVObject* o, bool checkStroke = true)
{
    // A failed ASSERT leaves only this helper, not the test that called it. A caller that goes on
    // to use the object must check it again.
    ASSERT_TRUE(o) << cls;
    EXPECT_EQ(o->ClassName(), QString::fromLatin1(cls));
    EXPECT_EQ(o->Name(), QStringLiteral("Subject")) << cls;
    // The width has to come back as 220 for every class, including those that choose their own
    // height.
    EXPECT_NEAR(o->Width(), 220, 0.01) << cls;
    if (GeometryIsFree(cls)) {
        EXPECT_TRUE(Near(o->Position(), QPointF(30, 40))) << cls;
        EXPECT_NEAR(o->Height(), 110, 0.01) << cls;
    }
    EXPECT_NEAR(o->RotationAngle(), 15, 0.01) << cls;
    EXPECT_NEAR(o->Opacity(), 0.75, 0.01) << cls;
    if (checkStroke) {
        EXPECT_EQ(o->Stroke().Color(), 0xFF123456u) << cls;
        EXPECT_NEAR(o->Stroke().Thickness(), 3, 0.01) << cls;
    }
    ASSERT_TRUE(o->ShadowEffect()) << cls;
    EXPECT_NEAR(o->ShadowEffect()->Distance(), 6, 0.01) << cls;
    ASSERT_EQ(o->AnimationStack().size(), 1u) << cls;
    EXPECT_EQ(o->AnimationStack()[0]->Kind, TAnimationKind::FadeIn) << cls;
    EXPECT_NEAR(o->AnimationStack()[0]->Duration, 1.5, 0.01) << cls;
}

class AllKinds : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(AllKinds, SurvivesSaveAndLoad)
{
    const char* cls = GetParam();
    TKRVCanvas canvas;
    canvas.SetSize(1200, 700);
    TKRVFrame* slide = AddSlide(canvas);
    TKRVObject* o = TKRVObject::CreateObjectFromClassname(QString::fromLatin1(cls), &canvas);
    ASSERT_TRUE(o) << cls;
    o->SetParent(slide);
    Decorate(o);
    const QByteArray saved = SaveCanvas(canvas);

    TKRVCanvas loaded;
    ASSERT_TRUE(LoadCanvas(loaded, saved));
    // A missing component gives a null pointer here, which ExpectDecorated reports together with
    // the class name.
    auto* back = dynamic_cast<TKRVObject*>(loaded.FindComponent(QStringLiteral("Subject")));
    ExpectDecorated(cls, back);
    ASSERT_TRUE(back);
    auto* parent = dynamic_cast<TKRVObject*>(back->Parent());
    ASSERT_TRUE(parent) << cls;
    EXPECT_EQ(parent->Name(), QStringLiteral("Slide1")) << cls;
    EXPECT_TRUE(parent->IsFrame()) << cls;
}

TEST_P(AllKinds, SurvivesAFullSnapshot)
{
    const char* cls = GetParam();
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas);
    TKRVObject* o = TKRVObject::CreateObjectFromClassname(QString::fromLatin1(cls), &canvas);
    ASSERT_TRUE(o) << cls;
    o->SetParent(slide);
    Decorate(o);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteObjectSnapshot(out, o, pAll)) << cls;
    // QBuffer reads through a pointer to a modifiable array, so the bytes are copied into a local
    // that outlives the reading buffer.
    QByteArray bytes = out.data();

    TKRVCanvas other;
    TKRVFrame* otherSlide = AddSlide(other);
    TKRVObject* fresh = TKRVObject::CreateObjectFromClassname(QString::fromLatin1(cls), &other);
    ASSERT_TRUE(fresh) << cls;
    fresh->SetParent(otherSlide);
    fresh->SetName(QStringLiteral("Subject"));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ReadObjectSnapshot(in, fresh);
    // Bytes left over would mean that the reader and the writer disagree about the length of some
    // field.
    EXPECT_TRUE(in.atEnd()) << cls;
    ExpectDecorated(cls, fresh);
}

INSTANTIATE_TEST_SUITE_P(EveryDocumentClass, AllKinds, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(AllKindsRoundTrip, TallPictureKeepsItsSize)
{
    TKRVCanvas canvas;
    canvas.SetSize(1200, 700);
    TKRVFrame* slide = AddSlide(canvas);
    auto* image = new TKRVImage(&canvas);
    image->SetParent(slide);
    image->SetName(QStringLiteral("Tall"));
    ASSERT_TRUE(image->LoadFromData(Png(400, 12000, 0xFF336699), QStringLiteral("tall.png")));
    // The bounds are set after the picture is loaded, so these are the ones saved, whatever size
    // loading gave the object.
    image->SetBoundsRect(QRectF(0, 0, 400, 12000));
    const QByteArray saved = SaveCanvas(canvas);

    TKRVCanvas loaded;
    ASSERT_TRUE(LoadCanvas(loaded, saved));
    auto* back = dynamic_cast<TKRVImage*>(loaded.FindComponent(QStringLiteral("Tall")));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->Width(), 400, 0.01);
    EXPECT_NEAR(back->Height(), 12000, 0.01);
    ASSERT_TRUE(back->ImageData());
    // Equal bytes, not just equal pixels, show that the picture was neither scaled nor encoded
    // again on its way through the file.
    EXPECT_EQ(*back->ImageData(), Png(400, 12000, 0xFF336699));
}
