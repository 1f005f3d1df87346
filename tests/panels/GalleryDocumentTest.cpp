// The gallery document made at build time: read back by our reader, its
// templates routed into the lists, the step templates, the closed outlines
// that double as crop shapes, a sound zip, and the same bytes on every run.
#include "GallerySupport.h"

#include "panels/gallery/GalleryRouting.h"

#include "files/GalleryFiles.h"
#include "files/KRVReader.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCurvedText.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

namespace {

// Checks the gallery document made by the build, and the plain functions that route its templates
// and move through its lists. Each test on this fixture loads the document afresh: SetUp reads it
// through TKRVReader, takes the objects of its one frame and sorts them by name, and Routed then
// picks those that GalleryListFor assigns to one list. Tests index into these sorted lists, so a
// template's name decides both its list and its place. The plain TEST cases do without the canvas:
// one compares files with a second run of the generator, the others feed tables of cases to the
// gallery functions.
struct TGalleryDocument : ::testing::Test {
    TKRVCanvas canvas;
    // Borrowed from the frame's controls and not deleted here, so the pointers serve as long as
    // canvas keeps its objects.
    std::vector<TKRVObject*> templates; // by name, ignoring case

    // A fatal failure here makes googletest skip the test body, so the tests can use
    // Frames().front() without checking it again.
    void SetUp() override
    {
        QFile file(QDir(GalleryDataDir()).filePath(GalleryDocumentName()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        TKRVReader reader(&canvas);
        ASSERT_TRUE(reader.LoadFromStream(file)) << reader.ErrorString().toStdString();
        ASSERT_EQ(canvas.Frames().size(), 1u);
        for (TControl* c : canvas.Frames().front()->Controls())
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                templates.push_back(o);
        // Names that differ in case alone count as equal and keep their order from the document,
        // because the sort is stable.
        std::stable_sort(templates.begin(), templates.end(), [](TKRVObject* a, TKRVObject* b) {
            return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
        });
    }
    // Keeps the name order of templates. An object whose name belongs to no list is left out of
    // every result.
    std::vector<TKRVObject*> Routed(TGalleryListId id) const
    {
        std::vector<TKRVObject*> out;
        // The inner list has no value until GalleryListFor returns true, so the comparison must
        // stay behind the &&.
        for (TKRVObject* o : templates)
            if (TGalleryListId list; GalleryListFor(o->Name(), list) && list == id)
                out.push_back(o);
        return out;
    }
    // Counts the objects by class name. A shape with a fill effect is counted apart, as
    // "TKRVShape+effect", so that a blur region cannot pass for an ordinary shape.
    static std::map<QString, int> Classes(const std::vector<TKRVObject*>& list)
    {
        std::map<QString, int> count;
        for (TKRVObject* o : list) {
            QString kind = o->ClassName();
            if (auto* s = dynamic_cast<TKRVCustomShape*>(o); s && s->HasFillEffect())
                kind += QStringLiteral("+effect");
            ++count[kind];
        }
        return count;
    }
};

// Every figure of the outline ends with a close.
bool Closed(const TKRVCustomShape* shape)
{
    // An outline that is no TPath, or has no points, counts as not closed.
    const auto* path = dynamic_cast<const TPath*>(shape->Shape());
    if (!path || path->Data().Points().empty())
        return false;
    const std::vector<TPathPoint>& points = path->Data().Points();
    // A MoveTo after the first point starts a new figure, so the point before it must have closed
    // the last one. The final figure has no MoveTo after it and is checked by the return below.
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].Kind == TPathPointKind::MoveTo && points[i - 1].Kind != TPathPointKind::Close)
            return false;
    return points.back().Kind == TPathPointKind::Close;
}

// A file that cannot be opened gives an empty array, so a file missing on one side shows as a
// difference from the other.
QByteArray Bytes(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(TGalleryDocument, HoldsEveryFamilyOnOneSlide)
{
    EXPECT_EQ(canvas.Frames().front()->Name(), QStringLiteral("SHAPES"));
    EXPECT_EQ(canvas.Frames().front()->FrameTitleRaw(), QStringLiteral("SHAPES")) << "the slide's title is stored";
    using M = std::map<QString, int>;
    using L = TGalleryListId;
    // Whole maps are compared, so an unexpected class in a list fails as surely as a wrong count.
    // Adding a template to the document means changing the number here.
    EXPECT_EQ(Classes(Routed(L::ShapeBasic)), (M{{"TKRVShape", 12}}));
    EXPECT_EQ(Classes(Routed(L::Callouts)), (M{{"TKRVCalloutShape", 6}}));
    EXPECT_EQ(Classes(Routed(L::Markers)),
              (M{{"TKRVMarker", 12}, {"TKRVMarkerLine", 8}, {"TKRVShape+effect", 3}, {"TKRVSpotlight", 4}}));
    EXPECT_EQ(Classes(Routed(L::Lines)), (M{{"TKRVLine", 12}}));
    EXPECT_EQ(Classes(Routed(L::StepCallouts)), (M{{"TKRVStepCallout", 24}}));
    EXPECT_EQ(Classes(Routed(L::ShapePaper)), (M{{"TKRVShape", 12}}));
    // The first 47 of these 70 are the arrows, at indexes 0 to 46. The checks of symbols[46] and
    // symbols[47] below look at both sides of that border.
    EXPECT_EQ(Classes(Routed(L::ShapeArrows)), (M{{"TKRVShape", 47 + 11 + 12}}));
    EXPECT_EQ(Classes(Routed(L::Flowchart)), (M{{"TKRVShape", 35}}));
    EXPECT_EQ(Classes(Routed(L::CurvedText)), (M{{"TKRVCurvedText", 20}}));
    // Every template lands in a list, and in "Symbols" the arrows come first.
    int routed = 0;
    // GalleryListFor gives a name one list at most, so the sum reaches the number of templates
    // only if none was left unrouted.
    for (int i = 0; i < kGalleryListCount; ++i)
        routed += int(Routed(TGalleryListId(i)).size());
    EXPECT_EQ(routed, int(templates.size()));
    const std::vector<TKRVObject*> symbols = Routed(L::ShapeArrows);
    EXPECT_TRUE(symbols[46]->Name().startsWith(QLatin1String("arrow"), Qt::CaseInsensitive));
    EXPECT_TRUE(symbols[47]->Name().startsWith(QLatin1String("cursor"), Qt::CaseInsensitive));
    // The three effects, and spotlights of four spot forms.
    std::vector<TFillType> effects;
    // The effects are gathered in name order, and the comparison below depends on it: blur, then
    // pixelate, then magnify.
    for (TKRVObject* o : Routed(L::Markers))
        if (auto* s = dynamic_cast<TKRVShape*>(o)) {
            effects.push_back(s->FillType());
            EXPECT_EQ(s->Stroke().Kind(), TBrushKind::None) << s->Name().toStdString();
        }
    EXPECT_EQ(effects, (std::vector<TFillType>{TFillType::EffectBlur, TFillType::EffectPixelate, TFillType::EffectMagnify}));
}

TEST_F(TGalleryDocument, StepTemplatesFollowTheIconOrder)
{
    const std::vector<TKRVObject*> steps = Routed(TGalleryListId::StepCallouts);
    // Fatal, because the loop below indexes 24 entries.
    ASSERT_EQ(steps.size(), 24u);
    const TStepType forms[] = {TStepType::StepDrop, TStepType::StepDropEye, TStepType::StepCircle, TStepType::StepRect};
    const QString numbers[] = {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("a")};
    for (int i = 0; i < 24; ++i) {
        auto* s = dynamic_cast<TKRVStepCallout*>(steps[size_t(i)]);
        ASSERT_TRUE(s);
        // The numbering jumps between the two halves: i = 0 to 11 are Step01 to Step12, i = 12 to
        // 23 are Step21 to Step32.
        EXPECT_EQ(s->Name(), i < 12 ? QStringLiteral("Step%1").arg(i + 1, 2, 10, QLatin1Char('0'))
                                    : QStringLiteral("Step%1").arg(i + 9));
        // Each half runs through the four forms, three numberings to a form. For i = 16, 16 % 12 =
        // 4 and 4 / 3 = 1 give StepDropEye, and 16 % 3 = 1 gives "A"; its name is Step25.
        EXPECT_EQ(s->StepType(), forms[(i % 12) / 3]) << i;
        EXPECT_EQ(s->PlainText(), numbers[i % 3]) << i;
        // The second twelve carry a text box.
        bool text = false;
        for (TControl* c : s->Controls())
            text = text || dynamic_cast<TKRVText*>(c);
        EXPECT_EQ(text, i >= 12) << i;
    }
    // One icon for each, as the gallery will look for them, and no two
    // alike: every form shows its number (black on the white eye).
    std::vector<QImage> icons;
    for (const QString& name : GalleryStepIconNames()) {
        const QImage icon(QDir(GalleryDataDir()).filePath(GalleryStepIconFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
        // An icon that is missing or unreadable loads as a null image of size 0 x 0, so this also
        // checks that the file exists.
        EXPECT_EQ(icon.size(), QSize(256, 256)) << name.toStdString();
        // Comparing with the earlier icons alone still covers each pair once.
        for (size_t j = 0; j < icons.size(); ++j)
            EXPECT_NE(icon, icons[j]) << name.toStdString() << " looks like icon " << j;
        icons.push_back(icon);
    }
}

TEST_F(TGalleryDocument, CropShapeFamiliesHaveClosedOutlines)
{
    for (TGalleryListId id : {TGalleryListId::ShapeBasic, TGalleryListId::ShapePaper, TGalleryListId::ShapeArrows})
        for (TKRVObject* o : Routed(id)) {
            if (!o->Name().startsWith(QLatin1String("arrow"), Qt::CaseInsensitive) && id == TGalleryListId::ShapeArrows)
                continue; // symbols and cursors are not crop shapes
            // The static cast relies on these lists holding TKRVShape objects, which the class
            // counts in HoldsEveryFamilyOnOneSlide check.
            EXPECT_TRUE(Closed(static_cast<TKRVCustomShape*>(o))) << o->Name().toStdString();
        }
}

TEST(GalleryDocumentFile, IsASoundZipMadeAlikeOnEveryRun)
{
    const QString built = QDir(GalleryDataDir()).filePath(GalleryDocumentName());
    QProcess unzip;
    // With -t unzip unpacks in memory and checks each entry's checksum, writing no files; any exit
    // code but 0 reports a problem. The test needs unzip on the path.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), built});
    ASSERT_TRUE(unzip.waitForFinished(60000)) << "unzip could not run";
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    // The generator once more, into a folder of its own: the same bytes.
    QTemporaryDir again;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the tool run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // In a build with AddressSanitizer a leak report at exit would turn the exit code non-zero and
    // fail the check below.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(PICTOVA_GALLERY_TOOL), {again.path()});
    ASSERT_TRUE(tool.waitForFinished(240000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // A time stamp or an unstable order of entries in the generator's output would show as a
    // difference here.
    EXPECT_EQ(Bytes(again.filePath(GalleryDocumentName())), Bytes(built));
    for (const QString& name : GalleryStepIconNames()) {
        const QString icon = GalleryStepIconFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_EQ(Bytes(again.filePath(icon)), Bytes(QDir(GalleryDataDir()).filePath(icon))) << name.toStdString();
    }
}

TEST(GalleryRouting, NamesChooseTheirListByKeyInOrder)
{
    using L = TGalleryListId;
    struct TCase {
        const char* name;
        bool routed;
        L list;
    };
    // Case makes no difference to the arrow names, and keys lead to lists of other names:
    // "misc_gear" and "Cursor01" both go to ShapeArrows. "Shape1" and the empty name find no list.
    const TCase cases[] = {
        {"Arrow_x", true, L::ShapeArrows},    {"arrow_x", true, L::ShapeArrows}, {"ARROW_x", true, L::ShapeArrows},
        {"fcx", true, L::Flowchart},          {"Shape1", false, L::ShapeBasic},  {"misc_gear", true, L::ShapeArrows},
        {"Cursor01", true, L::ShapeArrows},   {"cText01", true, L::CurvedText},  {"xMarker_a", true, L::Markers},
        {"Callout01", true, L::Callouts},     {"Step21", true, L::StepCallouts}, {"line01", true, L::Lines},
        {"basicShape1", true, L::ShapeBasic}, {"paper_a1", true, L::ShapePaper}, {"", false, L::ShapeBasic},
    };
    for (const TCase& c : cases) {
        L list = L::ShapeBasic;
        EXPECT_EQ(GalleryListFor(QString::fromLatin1(c.name), list), c.routed) << c.name;
        // The list is compared for routed names alone, so nothing is asked of its value after a
        // false return.
        if (c.routed)
            EXPECT_EQ(list, c.list) << c.name;
    }
    // An empty list keeps the height of one row, 28 + 4 = 32. Thirteen items at 12 to a row need
    // two rows, 2 * 28 + 4 = 60, and the width is 12 * 28 + 8 = 344.
    EXPECT_EQ(GalleryListHeight(0, 12, 28), 32);
    EXPECT_EQ(GalleryListHeight(13, 12, 28), 60);
    EXPECT_EQ(GalleryListWidth(12, 28), 344);
    // The result stays between 3 and 8: 1 and 2 are raised to 3, 5 is kept, and 20 is cut to 8.
    EXPECT_EQ(FavoritesPerRow(1), 3);
    EXPECT_EQ(FavoritesPerRow(2), 3);
    EXPECT_EQ(FavoritesPerRow(5), 5);
    EXPECT_EQ(FavoritesPerRow(20), 8);
}

TEST(GalleryRouting, PopupKeysMoveWithinAndAcrossLists)
{
    // Three lists: 12 items (one row of 12), 0 items, 26 items (three rows
    // of 12), the middle one empty.
    auto lists = [](int a, int c) {
        return std::vector<TPopupList>{{12, 12, true, a}, {0, 12, true, -1}, {26, 12, true, c}};
    };
    struct TCase {
        int key;
        Qt::KeyboardModifiers mods;
        // -1 stands for no selection. No case selects in both lists at once.
        int a, c;          // selection before
        bool handled;
        int list, index;   // after
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The 26 items fill rows of 12, 12 and 2, so the last row holds indexes 24 and 25. Down from
    // 15 would reach 15 + 12 = 27 and stops at 25. Down from 3 in the first list skips the empty
    // one and lands on 3 in the third.
    const TCase cases[] = {
        {Qt::Key_Down, none, -1, -1, true, 0, 0},       // none selected: the first item
        {Qt::Key_Home, Qt::ShiftModifier, 5, -1, true, 0, 0},
        {Qt::Key_End, none, 5, -1, true, 0, 11},
        {Qt::Key_Left, none, 5, -1, true, 0, 4},
        {Qt::Key_Right, none, 11, -1, true, 2, 0},      // over the empty list into the next
        {Qt::Key_Left, none, -1, 0, true, 0, 11},       // back to the end of the list before
        {Qt::Key_Left, none, 0, -1, true, 0, 0},        // nothing before the first list
        {Qt::Key_Down, none, 3, -1, true, 2, 3},        // keeps the column
        {Qt::Key_PageDown, none, -1, 3, true, 2, 15},
        {Qt::Key_Down, none, -1, 15, true, 2, 25},      // into the shorter last row
        {Qt::Key_Down, none, -1, 25, true, 2, 25},      // nothing after the last list
        {Qt::Key_Up, none, -1, 14, true, 2, 2},
        {Qt::Key_PageUp, none, -1, 2, true, 0, 2},
        {Qt::Key_Return, none, 5, -1, true, 0, 5},      // consumed, no move
        {Qt::Key_Down, Qt::AltModifier, 3, -1, true, 2, 3},
        {Qt::Key_Down, Qt::ControlModifier, 3, -1, false, -1, -1},
        {Qt::Key_A, Qt::ShiftModifier, 3, -1, false, -1, -1},
    };
    for (const TCase& c : cases) {
        const TPopupKeyResult r = PopupKeyMove(c.key, c.mods, lists(c.a, c.c));
        EXPECT_EQ(r.handled, c.handled) << c.key << " " << c.a << " " << c.c;
        // A key that is not handled has no target, and the -1 entries of those cases are not
        // compared.
        if (c.handled) {
            EXPECT_EQ(r.list, c.list) << c.key << " " << c.a << " " << c.c;
            EXPECT_EQ(r.index, c.index) << c.key << " " << c.a << " " << c.c;
        }
    }
    // Escape closes with Control held too, although Control with Down is left unhandled above.
    EXPECT_TRUE(PopupKeyMove(Qt::Key_Escape, Qt::ControlModifier, lists(1, -1)).close);
}
