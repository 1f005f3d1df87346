// Effect regions without controls: hit tests, bands, frame moves and sizes,
// stacking, the arrow table and the clipboard payload read as outside input.
#include "editing/EffectRegions.h"

#include "files/ObjectSnapshot.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
using K = TKRVImageEffect::TEffectKind;

// Builds a list from the bottom up: a later entry lies above an earlier one. The regions are made
// here one by one because the elements of an initializer list are const, and a unique_ptr could
// not be moved out of it.
TKRVImageEffectList Regions(std::initializer_list<std::pair<K, QRect>> items)
{
    TKRVImageEffectList list;
    for (const auto& [kind, r] : items)
        list.push_back(std::make_unique<TKRVImageEffect>(kind, r));
    return list;
}

// The kinds from bottom to top, so that a whole stacking order can be compared at once.
std::vector<K> Kinds(const TKRVImageEffectList& list)
{
    std::vector<K> kinds;
    for (const auto& e : list)
        kinds.push_back(e->EffectKind);
    return kinds;
}
} // namespace

TEST(EffectRegions, HitTestsFindTheUpperRegionAndBandsWholeOnes)
{
    auto list = Regions({{K::Blur, RectLTRB(0, 0, 100, 100)},
                         {K::Invert, RectLTRB(50, 50, 150, 150)},
                         {K::Sepia, RectLTRB(10, 10, 10, 40)}}); // no area
    // The point lies in both the blur and the invert region; the one with the higher index wins.
    EXPECT_EQ(RegionAtPoint(list, QPointF(60, 60)), 1);
    EXPECT_EQ(RegionAtPoint(list, QPointF(20, 20)), 0);
    EXPECT_EQ(RegionAtPoint(list, QPointF(150, 60)), -1) << "the right edge lies outside";
    EXPECT_EQ(RegionAtPoint(list, QPointF(10, 20)), 0) << "an empty region is never hit";
    EXPECT_EQ(RegionsInBand(list, QRectF(0, 0, 100, 100)), std::vector<int>{0}) << "edges may coincide";
    // The upper region comes first. The region without area is left out although it lies within
    // the band.
    EXPECT_EQ(RegionsInBand(list, QRectF(0, 0, 160, 160)), (std::vector<int>{1, 0}));
    // The band starts at x = 1 and the blur region at 0, so the blur is not wholly inside and
    // drops out.
    EXPECT_TRUE(RegionsInBand(list, QRectF(1, 0, 160, 160)).size() == 1u);
    EXPECT_TRUE(Near(RegionsUnion({list[0].get(), list[1].get(), list[2].get()}), QRectF(0, 0, 150, 150)));
}

TEST(EffectRegions, FramesStayInTheBoxAndRegionsFollowThem)
{
    const QSizeF box(200, 100);
    // The left edge would land at 10 - 20 = -10 and is held at 0, while the size stays and y moves
    // freely to 15.
    EXPECT_TRUE(Near(MovedRegionFrame(QRectF(10, 10, 50, 50), QPointF(-20, 5), box), QRectF(0, 15, 50, 50)));
    // The furthest place for a frame of 50 in a box of 200 by 100 is (150, 50), so (170, 70) is
    // pulled back to it.
    EXPECT_TRUE(Near(MovedRegionFrame(QRectF(140, 40, 50, 50), QPointF(30, 30), box), QRectF(150, 50, 50, 50)));
    // A size of 20 - 10 = 10 is raised to the minimum of 15.
    EXPECT_TRUE(Near(SizedRegionFrame(QRectF(10, 10, 20, 20), QPointF(-10, -10), 15, box), QRectF(10, 10, 15, 15)));
    // A width of 40 + 30 = 70 would end at 220; the box leaves 200 - 150 = 50.
    EXPECT_TRUE(Near(SizedRegionFrame(QRectF(150, 10, 40, 20), QPointF(30, 0), 15, box), QRectF(150, 10, 50, 20)));

    // Two regions moved together keep their distance; scaled, they scale inside the frame.
    auto list = Regions({{K::Blur, RectLTRB(10, 10, 20, 20)}, {K::Blur, RectLTRB(30, 10, 40, 30)}});
    // Holds plain pointers into list, which keeps the ownership and has to outlive the selection.
    TEffectSelection sel{list[0].get(), list[1].get()};
    // Box at 2 units a pixel: the union (10, 10)-(40, 30) is the frame (20, 20, 60, 40).
    FollowRegionFrame(sel, QRectF(20, 20, 60, 40), QRectF(30, 20, 60, 40), 2, 2);
    // The frame moved by 10 units, which at 2 units a pixel is 5 pixels for both regions.
    EXPECT_EQ(list[0]->EffectBounds, RectLTRB(15, 10, 25, 20));
    EXPECT_EQ(list[1]->EffectBounds, RectLTRB(35, 10, 45, 30));
    FollowRegionFrame(sel, QRectF(30, 20, 60, 40), QRectF(30, 20, 120, 40), 2, 2);
    // The frame's width doubles from 60 to 120, so distances from its left edge at pixel 15 double
    // as well: the second region starts at 15 + 2 × 20 = 55, and both widths go from 10 to 20.
    EXPECT_EQ(list[0]->EffectBounds, RectLTRB(15, 10, 35, 20));
    EXPECT_EQ(list[1]->EffectBounds, RectLTRB(55, 10, 75, 30));
}

TEST(EffectRegions, StackingMovesBlocksAndRespectsWholePictureEffects)
{
    // The bounds stay empty because stacking looks at order and kind alone. Contrast at index 1 is
    // the floor that the regions above it cannot pass.
    auto list = Regions({{K::Blur, {}}, {K::Contrast, {}}, {K::Invert, {}}, {K::Sepia, {}}, {K::Paper, {}}});
    TKRVImageEffect* invert = list[2].get();
    TKRVImageEffect* sepia = list[3].get();
    TKRVImageEffect* paper = list[4].get();
    EXPECT_FALSE(CanRestackRegions(list, {}, 0));
    // With a step of 0 a selection that is not empty is accepted, while the empty one above is
    // refused.
    EXPECT_TRUE(CanRestackRegions(list, {invert}, 0));
    EXPECT_TRUE(CanRestackRegions(list, {invert}, -1)) << "just above the last Contrast";
    EXPECT_FALSE(CanRestackRegions(list, {list[1].get()}, -1)) << "the Contrast itself";
    EXPECT_FALSE(CanRestackRegions(list, {sepia, list[0].get()}, -1)) << "one of them below the Contrast";
    EXPECT_FALSE(CanRestackRegions(list, {paper}, 1)) << "already on top";
    EXPECT_TRUE(CanRestackRegions(list, {invert, sepia}, 1));
    // The two move up as a block: Paper drops below them and their own order stays.
    RestackRegions(list, {invert, sepia}, 1);
    EXPECT_EQ(Kinds(list), (std::vector<K>{K::Blur, K::Contrast, K::Paper, K::Invert, K::Sepia}));
    // One step down takes Sepia past Invert alone, not down to the Contrast.
    RestackRegions(list, {sepia}, -1);
    EXPECT_EQ(Kinds(list), (std::vector<K>{K::Blur, K::Contrast, K::Paper, K::Sepia, K::Invert}));
    // Without whole-picture effects the bottom region cannot go lower.
    auto plain = Regions({{K::Blur, {}}, {K::Invert, {}}});
    EXPECT_FALSE(CanRestackRegions(plain, {plain[0].get()}, -1));
    EXPECT_TRUE(CanRestackRegions(plain, {plain[1].get()}, -1));
}

TEST(EffectRegions, TheArrowTableIsPinned)
{
    struct Case {
        int key;
        bool shift, command, size;
        int dx, dy;
    } cases[] = {
        {Qt::Key_Left, false, false, false, -1, 0},  {Qt::Key_Left, false, true, false, -1, 0},
        {Qt::Key_Right, true, false, true, 1, 0},    {Qt::Key_Right, true, true, true, 1, 0},
        {Qt::Key_Up, false, false, false, 0, -1},    {Qt::Key_Up, false, true, false, 0, -10},
        {Qt::Key_Up, true, false, true, 0, -1},      {Qt::Key_Up, true, true, true, 0, -1},
        {Qt::Key_Down, false, false, false, 0, 1},   {Qt::Key_Down, false, true, false, 0, 10},
        {Qt::Key_Down, true, false, true, 0, 1},     {Qt::Key_Down, true, true, true, 0, 10},
    };
    // Shift turns a move into a resize. Command gives steps of ten for Down, with or without
    // Shift, and for Up without Shift; the other combinations in the table stay at one.
    for (const Case& c : cases) {
        const auto s = RegionArrowStep(c.key, c.shift, c.command);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->Size, c.size) << c.key << c.shift << c.command;
        EXPECT_EQ(s->Dx, c.dx) << c.key << c.shift << c.command;
        EXPECT_EQ(s->Dy, c.dy) << c.key << c.shift << c.command;
    }
    EXPECT_FALSE(RegionArrowStep(Qt::Key_Home, false, false).has_value());
}

namespace {
// A payload written by hand: tag, count, then the records as given.
QByteArray Payload(int32_t tag, int32_t count, const QByteArray& records)
{
    QByteArray b;
    // Copies the number's four bytes as they lie in memory, so the payload has the byte order of
    // the machine that runs the test.
    auto put = [&b](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    put(tag);
    put(count);
    return b + records;
}
// One record takes 38 bytes: the kind, four bounds of four bytes, the shape, and five more
// numbers, filled here with 0 to 4.
QByteArray Record(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t bo, uint8_t shape = 0)
{
    QByteArray b;
    auto put = [&b](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    b.append(char(kind));
    put(l), put(t), put(r), put(bo);
    b.append(char(shape));
    for (int i = 0; i < 5; ++i)
        put(i);
    return b;
}
} // namespace

TEST(EffectRegions, APayloadRoundTripsWithItsTag)
{
    auto list = Regions({{K::Magnify, RectLTRB(1, 2, 30, 40)}, {K::Blur, RectLTRB(5, 5, 9, 9)}});
    // Values set beyond kind and bounds, so that the comparison below also covers the other
    // fields.
    list[0]->Value2 = 2500;
    list[0]->OutlineColor = 0xFF112233;
    // The upper region is named first, against the order in the list, and a negative tag checks
    // that the sign survives.
    const QByteArray bytes = WriteRegionPayload({list[1].get(), list[0].get()}, -7);
    TKRVImageEffectList read;
    int32_t tag = 0;
    ASSERT_TRUE(ReadRegionPayload(bytes, QSize(100, 100), read, tag));
    EXPECT_EQ(tag, -7);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(*read[0], *list[1]) << "in selection order";
    EXPECT_EQ(*read[1], *list[0]);
}

TEST(EffectRegions, BadPayloadsAddNothingOutsideThePicture)
{
    const QSize picture(100, 50);
    // Damage to the structure, such as a missing byte or an impossible count, refuses the whole
    // payload. A bad record in a sound payload is just skipped or clipped: bounds reaching far
    // over the picture become (0, 0, 100, 50), and a region from x = 2000 is dropped. The last
    // case has a valid count of 0, so its size alone gets it refused.
    struct Case {
        const char* what;
        QByteArray payload;
        bool reads;
        std::vector<QRect> regions;
    } cases[] = {
        {"empty", QByteArray(), false, {}},
        {"truncated count", Payload(1, 2, {}).left(6), false, {}},
        {"truncated record", Payload(1, 1, Record(4, 0, 0, 10, 10)).chopped(3), false, {}},
        {"huge count", Payload(1, 0x7fffffff, Record(4, 0, 0, 10, 10)), false, {}},
        {"negative count", Payload(1, -1, {}), false, {}},
        {"unknown kind and shape", Payload(1, 3, Record(200, 0, 0, 10, 10) + Record(4, 0, 0, 10, 10, 9)
                                                 + Record(4, 1, 1, 5, 5)),
         true, {RectLTRB(1, 1, 5, 5)}},
        {"huge and negative bounds", Payload(1, 2, Record(4, -2147483647 - 1, -5, 2147483647, 2147483647)
                                                    + Record(4, 2000, 10, 3000, 20)),
         true, {RectLTRB(0, 0, 100, 50)}},
        {"inverted bounds", Payload(1, 1, Record(4, 50, 40, 10, 10)), true, {}},
        {"over the cap", Payload(1, 0, QByteArray(MaxRegionPayload, '\0')), false, {}},
    };
    for (const Case& c : cases) {
        // The list already holds one region, which has to stay whether the payload is read or not;
        // new regions come after it.
        TKRVImageEffectList read;
        read.push_back(std::make_unique<TKRVImageEffect>(K::Blur, RectLTRB(1, 1, 2, 2)));
        int32_t tag = 42;
        EXPECT_EQ(ReadRegionPayload(c.payload, picture, read, tag), c.reads) << c.what;
        ASSERT_EQ(read.size(), 1 + c.regions.size()) << c.what;
        for (size_t i = 0; i < c.regions.size(); ++i)
            EXPECT_EQ(read[i + 1]->EffectBounds, c.regions[i]) << c.what;
        // A refused payload must leave the caller's tag as it was.
        if (!c.reads) {
            EXPECT_EQ(tag, 42) << c.what;
        }
    }
}

TEST(EffectRegions, RandomPayloadsNeverLeaveThePicture)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator rng(24);
    const QSize picture(64, 48);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(int(rng.bounded(200)), '\0');
        for (char& c : bytes)
            c = char(rng.bounded(256));
        // In the other rounds the count is random too and nearly always impossible, which tests
        // the refusal. The size check keeps the four bytes written at offset 4, behind the tag,
        // inside the array.
        if (round % 2 == 0 && bytes.size() >= 8) {
            // A plausible count, so that records get read.
            const int32_t count = int32_t(rng.bounded(5));
            memcpy(bytes.data() + 4, &count, 4);
        }
        TKRVImageEffectList read;
        int32_t tag = 0;
        // A refusal must not leave behind regions from records read before the fault was found.
        if (!ReadRegionPayload(bytes, picture, read, tag)) {
            EXPECT_TRUE(read.empty());
            continue;
        }
        for (const auto& e : read) {
            const QRect& r = e->EffectBounds;
            EXPECT_TRUE(r.left() >= 0 && r.top() >= 0 && r.right() <= 64 && r.bottom() <= 48 && !RegionIsEmpty(*e));
        }
    }
}
