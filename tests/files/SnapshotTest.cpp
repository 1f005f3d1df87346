// Object snapshots: byte layout, every group applied back, the canvas as
// the parent of an empty name, and damaged records.
#include "TestSupport.h"
#include "files/ObjectSnapshot.h"
#include "model/AnimationItem.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

#include "FuzzCorpusReplay.h"
#include "FuzzSeeds.h"
#include "PictureBytes.h"

// The tests turn live objects into byte records and read the records back. Snapshot() writes the
// chosen property groups of an object to memory and Apply() reads such bytes into an object that
// already exists, while Add() builds the scene both work on. Most round trips follow one order:
// set a state, take the record, change the object, apply the record, compare. The refusal tests
// instead cut or patch a record and expect ESnapshotReadError. Effect lists have their own writer
// and reader without an object. The declared entry point is what the corpus replay calls, and the
// disabled last test writes seeds into the directory that the replay reads.
extern "C" int SnapshotReaderFuzzOneInput(const uint8_t* data, size_t size);

namespace {

// Returns the record of the groups chosen in props. The write is checked with EXPECT because
// gtest's ASSERT macros can't be used in a function that returns a value; after a failed write the
// test goes on with whatever bytes arrived.
QByteArray Snapshot(TKRVObject* o, TKRVWriteProperties props)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteObjectSnapshot(b, o, props));
    return b.data();
}

// Reads a record into an existing object and requires that the reader stops exactly at its end. A
// field that is written but not read shows up here even if no test compares its value. The array
// is taken by value because QBuffer works on the caller's array through a non-const pointer.
void Apply(TKRVObject* o, QByteArray bytes)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    ReadObjectSnapshot(b, o);
    EXPECT_TRUE(b.atEnd());
}

// Makes an object of type T with a known rectangle under the given parent. The name matters: a
// position record refers to the parent by name, so objects that may serve as parents need names
// that differ within their canvas.
template <class T> T* Add(TKRVCanvas& canvas, TFmxObject* parent, const char* name)
{
    auto* o = new T(&canvas);
    o->SetParent(parent);
    o->SetName(QString::fromLatin1(name));
    o->SetBoundsRect(QRectF(10, 20, 200, 100));
    return o;
}

} // namespace

TEST(Snapshot, ByteLayout)
{
    TKRVCanvas canvas;
    auto* shape = Add<TKRVShape>(canvas, &canvas, "Shape1");
    // Opacity and no shadow: flags, one double, one byte.
    EXPECT_EQ(Snapshot(shape, pShadow).size(), 10);
    const QByteArray position = Snapshot(shape, pPosition);
    // The first byte holds the group flags. The four zero bytes after it are the length of the
    // parent's name, which is empty for an object lying directly on the canvas. The explicit size
    // of 5 keeps the zeros, where a plain literal would end at the first one.
    EXPECT_EQ(position.left(5), QByteArray("\x01\0\0\0\0", 5));
    // x, y, w, h, scale, rotation; index, slide; six flags; four margins.
    EXPECT_EQ(position.size(), 1 + 4 + 6 * 8 + 2 * 4 + 6 + 4 * 8);

    TKRVImageEffectList effects;
    effects.push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Blur, RectLTRB(1, 2, 30, 40), 5));
    effects.push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Sepia, RectLTRB(0, 0, 9, 9), 7));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    WriteImageEffects(b, effects, 77);
    // Tag and count take 8 bytes and each effect takes 38, so two effects give 8 + 2 * 38 = 84.
    EXPECT_EQ(b.size(), 84);
    EXPECT_EQ(b.data().mid(8, 5), QByteArray("\x04\x01\0\0\0", 5)); // kind, then left = 1, little-endian
    // Writing left the buffer's position at the end, so reading without this step would find no
    // bytes.
    b.seek(0);
    TKRVImageEffectList read;
    int32_t tag = 0;
    ReadImageEffects(b, read, tag);
    EXPECT_EQ(tag, 77);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(*read[0], *effects[0]);
    EXPECT_EQ(*read[1], *effects[1]);
}

TEST(Snapshot, EveryGroupIsAppliedBack)
{
    TKRVCanvas canvas;
    auto* group = Add<TKRVGroup>(canvas, &canvas, "Group1");
    // The one object here that doesn't lie on the canvas. Its record has to carry the name
    // "Group1", and applying it has to find the group again by that name.
    auto* shape = Add<TKRVShape>(canvas, group, "Shape1");
    auto* line = Add<TKRVLine>(canvas, &canvas, "Line1");
    auto* spot = Add<TKRVSpotlight>(canvas, &canvas, "Spot1");
    auto* image = Add<TKRVImage>(canvas, &canvas, "Image1");
    auto* svg = Add<TKRVSvgImage>(canvas, &canvas, "Svg1");
    auto* audio = Add<TKRVAudio>(canvas, &canvas, "Audio1");
    ASSERT_TRUE(image->LoadFromData(Png(30, 20, 0xFF00FF00), QStringLiteral("a.png")));
    ASSERT_TRUE(svg->LoadFromData("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>",
                                  QStringLiteral("a.svg")));
    audio->LoadFromData("sound", QStringLiteral("a.mp3"));

    // The states to come back to.
    shape->SetShape(new TEllipse());
    shape->SetFillDefault(false);
    shape->SetFillType(TFillType::GradientRadial);
    shape->SetFillColor(0xFF102030);
    shape->SetFillColor2(0xFF405060);
    shape->SetHTML(QStringLiteral("<p>Before</p>"));
    shape->SetMargins(QMarginsF(1, 2, 3, 4));
    // The shadow has to be switched on before its distance is set, because the next line
    // dereferences the effect.
    shape->SetShadow(true);
    shape->ShadowEffect()->SetDistance(9);
    shape->SetObjectType(QStringLiteral("note"));
    shape->DataAttributes() = QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")};
    shape->SetHref(QStringLiteral("https://example.org"));
    auto* item = new TKRVAnimationItem();
    item->Kind = TAnimationKind::FadeIn;
    item->Value4 = QStringLiteral("#FF0000");
    shape->AddAnimationItem(item);
    line->SetLineStyle(TKRVLine::TLineStyle::lsBent);
    line->SetMiddleOffset(7);
    spot->SetSpotlightCenter(QPointF(11, 12));
    image->ImageEffects().push_back(
        std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Invert, RectLTRB(0, 0, 10, 10)));
    // The rectangle reaches to (21, 16), which fits the 30 by 20 picture but not the 8 by 8 one
    // loaded later.
    image->SetImageCliprect(QRectF(1, 1, 20, 15));
    image->RebuildBitmap();
    audio->SetDucking(40);

    std::vector<std::pair<TKRVObject*, QByteArray>> saved;
    // The list is spelled out with the base type because the six pointers have different types.
    // Only the properties of these objects change below and the objects themselves stay, so the
    // saved pointers are still good when the records are applied.
    for (TKRVObject* o : std::initializer_list<TKRVObject*>{shape, line, spot, image, svg, audio})
        saved.emplace_back(o, Snapshot(o, pAll));
    // Measured in canvas coordinates, as a position alone says little once the parent changes. The
    // comparison at the end then covers the parent and the position together.
    const QPointF shapeInCanvas = canvas.AbsoluteToLocal(shape->LocalToAbsolute(QPointF(0, 0)));

    // Change everything.
    shape->SetParent(&canvas);
    shape->SetPosition(QPointF(500, 500));
    // With no outline left, the ellipse found at the end can only come from the record.
    shape->SetShape(nullptr);
    shape->SetFillType(TFillType::Color);
    shape->SetHTML(QStringLiteral("<p>After</p>"));
    shape->SetShadow(false);
    shape->SetObjectType(QString());
    shape->DataAttributes().clear();
    // The mask sets the low eight scope bits. The stack must end up with exactly one item again,
    // so an item that is lost or read twice is noticed.
    shape->ClearAnimationStack(TAnimationScopes(0xFF));
    line->SetLineStyle(TKRVLine::TLineStyle::lsCurved);
    spot->SetSpotlightCenter(QPointF(90, 90));
    image->ClearImageEffects();
    // Replaces the bytes, the name and the size of the picture, so the record must bring back the
    // picture data itself and not only the settings around it.
    image->LoadFromData(Png(8, 8, 0xFF0000FF), QStringLiteral("b.png"));
    audio->LoadFromData("other", QStringLiteral("b.mp3"));

    for (auto& [o, bytes] : saved)
        Apply(o, bytes);

    // Compares pointers: the parent must be the group that is still in the canvas, not a new one
    // of the same name.
    EXPECT_EQ(shape->Parent(), group);
    EXPECT_TRUE(Near(canvas.AbsoluteToLocal(shape->LocalToAbsolute(QPointF(0, 0))), shapeInCanvas));
    EXPECT_TRUE(dynamic_cast<TEllipse*>(shape->Shape()));
    EXPECT_EQ(shape->FillType(), TFillType::GradientRadial);
    EXPECT_EQ(shape->FillColor2(), 0xFF405060u);
    EXPECT_TRUE(shape->PlainText().contains(QStringLiteral("Before")));
    EXPECT_EQ(shape->Margins(), QMarginsF(1, 2, 3, 4));
    ASSERT_TRUE(shape->ShadowEffect());
    EXPECT_FLOAT_EQ(shape->ShadowEffect()->Distance(), 9);
    EXPECT_EQ(shape->ObjectType(), QStringLiteral("note"));
    EXPECT_EQ(shape->DataAttributes(), (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
    ASSERT_EQ(shape->AnimationStack().size(), 1u);
    EXPECT_EQ(shape->AnimationStack()[0]->Value4, QStringLiteral("#FF0000"));
    EXPECT_EQ(line->LineStyle(), TKRVLine::TLineStyle::lsBent);
    EXPECT_FLOAT_EQ(line->MiddleOffset(), 7);
    EXPECT_TRUE(Near(spot->SpotlightCenter(), QPointF(11, 12)));
    ASSERT_TRUE(image->ImageData());
    EXPECT_EQ(*image->ImageData(), Png(30, 20, 0xFF00FF00));
    EXPECT_EQ(image->ImageEffects().size(), 1u);
    EXPECT_TRUE(Near(image->ImageCliprect(), QRectF(1, 1, 20, 15)));
    EXPECT_EQ(audio->Source(), QByteArray("sound"));
    EXPECT_EQ(audio->Ducking(), 40);
}

TEST(Snapshot, CalloutPointersAndStepType)
{
    TKRVCanvas canvas;
    auto* step = Add<TKRVStepCallout>(canvas, &canvas, "Step1");
    step->SetStepType(TStepType::StepRect);
    step->SetPointerPoint(0, QPointF(-40, 30));
    step->SetPointerPoint(1, QPointF(260, 40));
    ASSERT_EQ(step->GetValidPointerPoints().size(), 2u);
    // Only the position group is recorded, so this also fixes that the step type and the pointer
    // points belong to that group.
    const QByteArray before = Snapshot(step, pPosition);
    step->SetStepType(TStepType::StepDrop);
    // The points are removed, not just moved, so the reader has to restore their number as well as
    // their coordinates.
    step->SetPointerPointsCount(0);
    Apply(step, before);
    EXPECT_EQ(step->StepType(), TStepType::StepRect);
    EXPECT_EQ(step->GetValidPointerPoints().size(), 2u);
    EXPECT_TRUE(Near(step->GetPointerPoint(1), QPointF(260, 40)));
}

TEST(Snapshot, EmptyParentNameMeansTheCanvas)
{
    // Undoing a grouping: the object lay on the canvas before.
    TKRVCanvas canvas;
    auto* shape = Add<TKRVShape>(canvas, &canvas, "Shape1");
    // Taken while the shape lies on the canvas, so the parent's name in the record is empty. Taken
    // after SetParent(group), it would name the group instead.
    const QByteArray before = Snapshot(shape, pPosition);
    auto* group = Add<TKRVGroup>(canvas, &canvas, "Group1");
    group->SetPosition(QPointF(50, 60));
    shape->SetParent(group);
    Apply(shape, before);
    // The group still exists at this point, so an empty name must not be read as "keep the present
    // parent".
    EXPECT_EQ(shape->Parent(), &canvas);
    EXPECT_TRUE(Near(shape->Position(), QPointF(10, 20)));
}

TEST(Snapshot, DamagedRecordsFailCleanly)
{
    TKRVCanvas canvas;
    auto* shape = Add<TKRVShape>(canvas, &canvas, "Shape1");
    const QByteArray full = Snapshot(shape, pAll);
    // The cuts leave nothing at all, the flags byte alone, a few bytes more, half the record, and
    // all but its last byte. The casts give the list one type, which the loop needs to deduce it.
    for (qsizetype cut : {qsizetype(0), qsizetype(1), qsizetype(6), full.size() / 2, full.size() - 1}) {
        SCOPED_TRACE(cut);
        QByteArray part = full.left(cut);
        QBuffer b(&part);
        b.open(QIODevice::ReadOnly);
        EXPECT_THROW(ReadObjectSnapshot(b, shape), ESnapshotReadError);
    }
    // Records that end inside the values of a shape's outline (the outline
    // made before them is not leaked).
    for (TShape* outline : std::initializer_list<TShape*>{new TRectangle(), new TPath()}) {
        if (auto* p = dynamic_cast<TPath*>(outline))
            p->Data().SetData(QStringLiteral("M0 0L9 9"));
        // Each round starts from a freshly set outline, so the failed reads of the round before
        // don't affect the record taken next.
        shape->SetShape(outline);
        const QByteArray data = Snapshot(shape, pData);
        // Both cuts are tried on both outlines. The seeds at the end of the file use 12 for the
        // rectangle and 14 for the path.
        for (qsizetype cut : {qsizetype(12), qsizetype(14)}) {
            QByteArray part = data.left(cut);
            QBuffer b(&part);
            b.open(QIODevice::ReadOnly);
            EXPECT_THROW(ReadObjectSnapshot(b, shape), ESnapshotReadError);
        }
    }
    // Effect lists: a huge count, a short stream.
    QByteArray huge("\0\0\0\0\xFF\xFF\xFF\x7F", 8);
    // The count says one effect, which needs 38 bytes, but only 20 follow. In the array above, the
    // count is 0x7FFFFFFF with nothing after it; the reader must report a read error there too,
    // and not fail in some other way over the memory for such a list.
    QByteArray shortList = QByteArray("\0\0\0\0\x01\0\0\0", 8) + QByteArray(20, '\0');
    for (QByteArray* bytes : {&huge, &shortList}) {
        QBuffer b(bytes);
        b.open(QIODevice::ReadOnly);
        TKRVImageEffectList list;
        int32_t tag = 5;
        EXPECT_THROW(ReadImageEffects(b, list, tag), ESnapshotReadError);
        EXPECT_TRUE(list.empty());
    }
}

TEST(Snapshot, StrokeKindsAndDashesOutsideTheirTablesAreRefused)
{
    TKRVCanvas canvas;
    auto* shape = Add<TKRVShape>(canvas, &canvas, "Shape1");
    shape->Stroke().SetKind(TBrushKind::Solid);
    // flags, default flag, kind, dash, colour, thickness.
    const QByteArray good = Snapshot(shape, pStroke);
    // The offsets below rely on this layout of 22 bytes: flags at 0, default flag at 1, kind at 2
    // to 5, dash at 6 to 9. If the record changes, this stops the test before it patches the wrong
    // field.
    ASSERT_EQ(good.size(), 1 + 1 + 4 + 4 + 4 + 8);
    for (const auto& [offset, value] : {std::pair{2, 77}, std::pair{2, -1}, std::pair{6, 6}, std::pair{6, 1000}}) {
        // Gives each case its own number in a failure message: 2077, 1999, 6006 and 7000.
        SCOPED_TRACE(offset * 1000 + value);
        QByteArray bad = good;
        qToLittleEndian<int32_t>(value, bad.data() + offset);
        QBuffer b(&bad);
        b.open(QIODevice::ReadOnly);
        EXPECT_THROW(ReadObjectSnapshot(b, shape), ESnapshotReadError);
        // A refused number such as 77 must not have been stored in the stroke before the reader
        // threw.
        EXPECT_LE(int(shape->Stroke().Kind()), int(TBrushKind::Bitmap));
        EXPECT_LE(int(shape->Stroke().Dash()), int(TStrokeDash::Custom));
    }
}

TEST(Snapshot, AParentThatIsTheObjectOrBelowItIsRefused)
{
    TKRVCanvas canvas;
    auto* outer = Add<TKRVGroup>(canvas, &canvas, "Outer");
    auto* inner = Add<TKRVGroup>(canvas, outer, "Inner");
    // Makes a chain of three, Outer, Inner, Deepest. Hanging Outer below Deepest would close it
    // into a ring, and hanging it below itself would do the same in one step.
    Add<TKRVShape>(canvas, inner, "Deepest");
    // Records taken elsewhere of objects whose parents bear the names of the
    // outer group's grandchild and of the outer group itself.
    for (const char* parentName : {"Deepest", "Outer"}) {
        SCOPED_TRACE(parentName);
        QByteArray record;
        {
            // A second canvas is needed because no object in the first one can properly lie below
            // Deepest and be Outer as well. It is gone before the record is applied, which works
            // because the record holds the parent's name and no pointer.
            TKRVCanvas other;
            auto* holder = Add<TKRVGroup>(other, &other, parentName);
            record = Snapshot(Add<TKRVGroup>(other, holder, "Moved"), pPosition);
        }
        QBuffer b(&record);
        b.open(QIODevice::ReadOnly);
        EXPECT_THROW(ReadObjectSnapshot(b, outer), ESnapshotReadError);
        // The refusal must come before anything is moved, so the tree has to be as it was.
        EXPECT_EQ(outer->Parent(), &canvas);
        EXPECT_EQ(inner->Parent(), outer);
    }
}

TEST(Snapshot, EffectListWriteReportsAStreamThatFails)
{
    TKRVImageEffectList effects;
    effects.push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Blur, RectLTRB(1, 2, 30, 40), 5));
    QBuffer readOnly;
    // A QBuffer opened only for reading refuses writes, which stands for a full or broken device.
    // The writer must report this through its result.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(WriteImageEffects(readOnly, effects, 1));
    QBuffer good;
    good.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteImageEffects(good, effects, 1));
}

// The snapshot reader's fuzz corpus: every kind's snapshot written by our
// writer and the records that once failed, replayed through its entry point.
namespace {
// Used both for replaying and for writing seeds, so new seeds are picked up by the next replay.
// The macro comes from outside this file and must be a string literal for QStringLiteral.
QString SnapshotCorpusDir() { return QStringLiteral(PICTOVA_SNAPSHOT_FUZZ_CORPUS); }
} // namespace

TEST(Snapshot, FuzzCorpusIsReadWithoutFailing)
{
    ReplayFuzzCorpus(SnapshotCorpusDir(), &SnapshotReaderFuzzOneInput);
}

// Seeds of the corpus, run by hand after the record changes:
//   build/test/tests/test_files --gtest_also_run_disabled_tests --gtest_filter='*Snapshot*WriteFuzzSeeds*'
TEST(Snapshot, DISABLED_WriteFuzzSeeds)
{
    TKRVCanvas canvas;
    auto* slide = Add<TKRVFrame>(canvas, &canvas, "slide1");
    slide->SetIsFrame(true);
    const char* const kinds[] = {"TKRVGroup",      "TKRVShape",  "TKRVCalloutShape", "TKRVStepCallout", "TKRVSpotlight",
                                 "TKRVMarker",     "TKRVLine",   "TKRVText",         "TKRVCurvedText",  "TKRVTable",
                                 "TKRVImage",      "TKRVCursor", "TKRVSvgImage",     "TKRVAudio",       "TKRVWebFrame"};
    // Writes two files per kind, 30 in all. A failed ASSERT ends the whole test, so the kinds
    // after it and the extra seeds below are then not written.
    for (const char* kind : kinds) {
        TKRVObject* o = TKRVObject::CreateObjectFromClassname(QLatin1String(kind), &canvas);
        ASSERT_TRUE(o) << kind;
        o->SetParent(slide);
        o->SetBoundsRect(QRectF(10, 20, 200, 100));
        o->SetShadow(true);
        o->SetHref(QStringLiteral("#slide1"));
        // The casts add content according to what the object is, so a kind without a branch of its
        // own still gets a seed with the common properties.
        if (auto* image = dynamic_cast<TKRVCustomImage*>(o)) {
            ASSERT_TRUE(image->LoadFromData(Png(30, 20, 0xFF00FF00), QStringLiteral("a.png")));
            image->ImageEffects().push_back(
                std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Blur, RectLTRB(0, 0, 10, 10), 3));
        }
        if (auto* svg = dynamic_cast<TKRVSvgImage*>(o)) {
            ASSERT_TRUE(svg->LoadFromData("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>",
                                          QStringLiteral("a.svg")));
        }
        if (auto* audio = dynamic_cast<TKRVAudio*>(o))
            audio->LoadFromData("sound", QStringLiteral("a.mp3"));
        if (auto* shape = dynamic_cast<TKRVShape*>(o)) {
            shape->SetFillDefault(false);
            shape->SetFillType(TFillType::GradientLinear);
            shape->SetHTML(QStringLiteral("<p>Seed</p>"));
            auto* item = new TKRVAnimationItem();
            item->Kind = TAnimationKind::FadeIn;
            shape->AddAnimationItem(item);
        }
        // Drops the first four letters and lowers the rest: "TKRVGroup" gives "group-all.bin" and
        // "group-position.bin".
        const QString name = QString::fromLatin1(kind).mid(4).toLower();
        WriteFuzzSeed(name + QStringLiteral("-all.bin"), Snapshot(o, pAll), SnapshotCorpusDir());
        WriteFuzzSeed(name + QStringLiteral("-position.bin"), Snapshot(o, pPosition | pStroke), SnapshotCorpusDir());
    }
    // A shape whose outline is a rounded rectangle or a path, its record
    // cut inside the outline's values.
    auto* shape = Add<TKRVShape>(canvas, slide, "Cut1");
    auto* rectangle = new TRectangle();
    rectangle->SetXRadius(4);
    shape->SetShape(rectangle);
    WriteFuzzSeed(QStringLiteral("shape-rectangle-cut.bin"), Snapshot(shape, pData).left(12), SnapshotCorpusDir());
    auto* path = new TPath();
    path->Data().SetData(QStringLiteral("M0 0L9 9"));
    shape->SetShape(path);
    WriteFuzzSeed(QStringLiteral("shape-path-cut.bin"), Snapshot(shape, pData).left(14), SnapshotCorpusDir());
    // An effect list.
    TKRVImageEffectList effects;
    effects.push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Sepia, RectLTRB(1, 2, 30, 40), 5));
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteImageEffects(b, effects, 3));
    // This seed has no object flags in front. It starts with the tag 3 and the count 1, and is 8 +
    // 38 = 46 bytes long.
    WriteFuzzSeed(QStringLiteral("effect-list.bin"), b.data(), SnapshotCorpusDir());
}
