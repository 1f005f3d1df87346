/*
 * Checks a canvas that holds slides and shapes: its defaults, picture registry, clearing, slide
 * order and layouts, unique names, renaming, autosizing and change events. Each test builds its
 * own canvas, puts objects on it by passing it as their owner, and reads the result back through
 * the canvas or the objects. Slides come from one helper, and the layouts run as a single
 * parameterised test over a table of expected positions. The default style sheet is the one
 * setting that outlives a test, so the test that replaces it must put it back.
 */
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"

#include "TestObjects.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Slides made here are already in Frames(), so tests need no AddFrame call of their own. The
// canvas is the owner, and callers keep the returned pointer just to inspect or move the slide.
TKRVFrame* AddSlide(TKRVCanvas& canvas, float w, float h)
{
    auto* f = new TKRVFrame(&canvas);
    f->SetSize(w, h);
    f->SetIsFrame(true);
    return f;
}
} // namespace

TEST(Canvas, NewCanvasDefaults)
{
    TKRVCanvas canvas;
    EXPECT_EQ(canvas.ScreenDPI(), 96);
    EXPECT_EQ(canvas.BackgroundColor(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(canvas.BackgroundSize(), 2.0f);
    EXPECT_EQ(canvas.BackgroundDistance(), 40);
    EXPECT_FLOAT_EQ(canvas.BackgroundOpacity(), 1.0f);
    EXPECT_EQ(canvas.BackgroundAudioVolume(), 100);
    EXPECT_TRUE(canvas.BackgroundAudioLoop());
    EXPECT_EQ(canvas.FrameAlign(), TKRVFrameAlign::fmNone);
    EXPECT_TRUE(canvas.Images().empty());
    // A new canvas already reports its images as changed, although the registry is still empty.
    EXPECT_TRUE(canvas.ImagesChanged());
    EXPECT_EQ(canvas.CSS(), BuiltInCanvasCSS());
    EXPECT_EQ(canvas.CSS().at(1), QString());
    EXPECT_EQ(canvas.Config().MetaTitle, QStringLiteral("Presentation title"));
    // The templates container has no parent and is hidden, so what it holds is not counted among
    // the canvas's own children.
    EXPECT_FALSE(canvas.Templates()->Visible());
    EXPECT_EQ(canvas.Templates()->Parent(), nullptr);
}

TEST(Canvas, DefaultStyleSheetIsAModelWideSetting)
{
    // This has to be a copy, because DefaultCanvasCSS() hands out the shared list itself. The
    // check below is an EXPECT, which carries on after a failure, so the restore at the end still
    // runs; an ASSERT could return early and leave the red style to later tests.
    const QStringList saved = DefaultCanvasCSS();
    DefaultCanvasCSS() = QStringList{QStringLiteral("p { color:red }")};
    TKRVCanvas canvas;
    EXPECT_EQ(canvas.CSS(), QStringList{QStringLiteral("p { color:red }")});
    DefaultCanvasCSS() = saved;
}

// Entries are told apart by the address of their data, not by name or content: three empty arrays,
// two of them under the same name, give three entries. They are sorted by name, so a.png comes
// first although it was registered second.
TEST(Canvas, RegistryKeepsDuplicatesSortedAndMarksEveryChange)
{
    TKRVCanvas canvas;
    QByteArray a, b, c;
    canvas.RegisterImage(&b, QStringLiteral("shot.png"));
    canvas.RegisterImage(&a, QStringLiteral("a.png"));
    canvas.RegisterImage(&c, QStringLiteral("shot.png"));
    ASSERT_EQ(canvas.Images().size(), 3u);
    EXPECT_EQ(canvas.Images()[0].Data, &a);
    EXPECT_EQ(canvas.Images()[1].Name, QStringLiteral("shot.png"));
    EXPECT_EQ(canvas.Images()[2].Name, QStringLiteral("shot.png"));
    // Removal goes by address too: of the two entries called shot.png one goes and the other
    // stays.
    canvas.UnregisterImage(&b);
    EXPECT_EQ(canvas.Images().size(), 2u);
    QByteArray never;
    canvas.UnregisterImage(&never); // still counts as a change
    EXPECT_TRUE(canvas.ImagesChanged());
}

TEST(Canvas, ClearFreesObjectsButKeepsTemplatesAndLayoutSettings)
{
    TKRVCanvas canvas;
    AddSlide(canvas, 100, 50);
    new TTestShape(&canvas);
    auto* tmpl = new TTestShape(&canvas);
    // Created on the canvas like the other shape, this one survives Clear because it now sits
    // under Templates().
    tmpl->SetParent(canvas.Templates());
    canvas.SetBackgroundDistance(10);
    canvas.SetFrameAlign(TKRVFrameAlign::fmGrid);
    canvas.Config().Language = QStringLiteral("de");
    canvas.Config().PageScale = 50;
    canvas.Config().Loop = false;
    canvas.ColorScheme().BodySize = 20;
    // Clear treats the configuration unevenly: language and page scale stay, while Loop returns to
    // true and the colour scheme's BodySize to -1.
    canvas.Clear();
    EXPECT_EQ(canvas.ChildrenCount(), 0);
    EXPECT_TRUE(canvas.Frames().empty());
    EXPECT_EQ(canvas.Templates()->ChildrenCount(), 1);
    EXPECT_EQ(canvas.BackgroundDistance(), 10);
    EXPECT_EQ(canvas.FrameAlign(), TKRVFrameAlign::fmGrid);
    EXPECT_EQ(canvas.Config().Language, QStringLiteral("de"));
    EXPECT_EQ(canvas.Config().PageScale, 50);
    EXPECT_TRUE(canvas.Config().Loop);
    EXPECT_EQ(canvas.ColorScheme().BodySize, -1);
}

TEST(Canvas, SlideListRefusesDuplicatesAndMoveFrameResizesCanvas)
{
    TKRVCanvas canvas;
    TKRVFrame* a = AddSlide(canvas, 100, 50);
    TKRVFrame* b = AddSlide(canvas, 300, 200);
    // The slide is already listed, so the count stays at 2.
    canvas.AddFrame(a);
    EXPECT_EQ(canvas.Frames().size(), 2u);
    // Moving b to index 0 makes it the first slide, and the canvas takes over its size of 300 x
    // 200.
    canvas.MoveFrame(1, 0);
    EXPECT_EQ(canvas.Frames().front(), b);
    EXPECT_EQ(canvas.Size(), QSizeF(300, 200));
    // Deleting a slide also takes it out of the list, so no dangling pointer remains there.
    delete a;
    EXPECT_EQ(canvas.Frames(), std::vector<TKRVObject*>{b});
}

// One row of the layout table. The test indexes positions by slide number, so it needs at least as
// many entries as slides. The name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores.
struct AlignCase {
    const char* name;
    TKRVFrameAlign align;
    int slides;
    std::vector<QPointF> positions; // top-left of each slide, in list order
};

class FrameAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(FrameAlign, PlacesSlidesOnTheGridCentredOnTheOrigin)
{
    const AlignCase& c = GetParam();
    TKRVCanvas canvas;
    std::vector<TKRVFrame*> slides;
    for (int i = 0; i < c.slides; ++i)
        slides.push_back(AddSlide(canvas, 100, 50));
    EXPECT_TRUE(canvas.DoFrameAlign(c.align));
    EXPECT_EQ(canvas.FrameAlign(), c.align);
    for (size_t i = 0; i < slides.size(); ++i)
        EXPECT_TRUE(Near(slides[i]->Position(), c.positions[i])) << "slide " << i;
    // Stacked in list order, the last one on top.
    EXPECT_EQ(canvas.Controls().back(), slides.back());
}

// Positions are top-left corners, that is the cell point minus half a slide (50, 25): cell (-60,
// -60) gives (-110, -85). The plain horizontal row steps by the slide width of 100, with centres
// at -100, 0 and 100; the spaced one steps by 120. The spaced column steps by 60, so two slides
// have their centres at -30 and 30.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FrameAlign,
    ::testing::Values(
        // 5 slides: 2 columns, 3 rows, spacing 1.2; cell points x -60/60, y -60/0/60.
        AlignCase{"Grid", TKRVFrameAlign::fmGrid, 5, {{-110, -85}, {10, -85}, {-110, -25}, {10, -25}, {-110, 35}}},
        AlignCase{"ZigZag", TKRVFrameAlign::fmZigZag, 5, {{-110, -85}, {10, -85}, {10, -25}, {-110, -25}, {-110, 35}}},
        AlignCase{"Horizontal", TKRVFrameAlign::fmHorizontal, 3, {{-150, -25}, {-50, -25}, {50, -25}}},
        AlignCase{"HorizontalSpaced", TKRVFrameAlign::fmHorizontalSpaced, 3, {{-170, -25}, {-50, -25}, {70, -25}}},
        AlignCase{"VerticalSpaced", TKRVFrameAlign::fmVerticalSpaced, 2, {{-50, -55}, {-50, 5}}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST(Canvas, SpiralLayoutsOnlyStackTheSlides)
{
    TKRVCanvas canvas;
    TKRVFrame* a = AddSlide(canvas, 100, 50);
    AddSlide(canvas, 100, 50);
    a->SetPosition(QPointF(7, 8));
    // Puts the first slide on top, against the list order, so that the restacking shows:
    // afterwards it is at the bottom again, while its position is untouched.
    a->BringToFront();
    canvas.DoFrameAlign(TKRVFrameAlign::fmSpiralOut);
    EXPECT_EQ(a->Position(), QPointF(7, 8));
    EXPECT_EQ(canvas.Controls().front(), a);
}

TEST(Canvas, FindUniqueNameCountsUpFromTrailingDigits)
{
    TKRVCanvas canvas;
    auto* t = new TTestShape(&canvas);
    t->SetName(QStringLiteral("Text"));
    auto* t3 = new TTestShape(&canvas);
    t3->SetName(QStringLiteral("Text3"));
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Text")), QStringLiteral("Text1"));
    // Case is ignored when looking for taken names, but the answer keeps the spelling that was
    // asked for.
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("text3")), QStringLiteral("text4"));
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Free")), QStringLiteral("Free"));
}

// The search remembers runs of taken numbers; a name that comes free by a
// rename or a deletion must be found again, one taken later must be skipped.
TEST(Canvas, FindUniqueNameSeesNamesFreedAndTakenSinceTheLastSearch)
{
    TKRVCanvas canvas;
    std::vector<TTestShape*> shapes;
    for (int i = 1; i <= 5; ++i) {
        shapes.push_back(new TTestShape(&canvas));
        shapes.back()->SetName(QStringLiteral("Box%1").arg(i));
    }
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Box1")), QStringLiteral("Box6"));
    shapes[2]->SetName(QStringLiteral("Other")); // Box3 comes free
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("box1")), QStringLiteral("box3"));
    shapes[2]->SetName(QStringLiteral("Box3"));
    auto* sixth = new TTestShape(&canvas);
    sixth->SetName(QStringLiteral("BOX6")); // taken after the search, any case
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Box1")), QStringLiteral("Box7"));
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Box4")), QStringLiteral("Box7"));
    delete shapes[0]; // Box1 comes free
    // Counting starts at the number asked for, so the free Box1 is not considered: 2 to 6 are
    // taken and 7 is the answer.
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Box2")), QStringLiteral("Box7"));
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Box1")), QStringLiteral("Box1"));
    shapes[0] = new TTestShape(&canvas);
    shapes[0]->SetName(QStringLiteral("Box1"));
    delete shapes[4]; // Box5
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Box1")), QStringLiteral("Box5"));
    // Named without any name leaving the index.
    const auto plain = std::make_unique<TComponent>(&canvas);
    plain->SetName(QStringLiteral("Box5"));
    EXPECT_EQ(canvas.FindUniqueName(QStringLiteral("Box1")), QStringLiteral("Box7"));
}

TEST(Canvas, RenamingASlideUpdatesLinksAndTriggers)
{
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas, 100, 100);
    slide->SetName(QStringLiteral("slide1"));
    slide->SetOldName(QStringLiteral("slide1"));
    auto* shape = new TTestShape(&canvas);
    shape->SetParent(slide);
    shape->SetHref(QStringLiteral("#slide1"));
    auto* item = new TKRVAnimationItem;
    item->Trigger = QStringLiteral("slide1");
    shape->AddAnimationItem(item);
    auto* other = new TKRVAnimationItem;
    other->Trigger = QStringLiteral("SLIDE1"); // ids ignore case, so references do too
    shape->AddAnimationItem(other);
    auto* unrelated = new TKRVAnimationItem;
    // Begins with the old name without being equal to it, so a replacement by prefix would turn it
    // into intro0.
    unrelated->Trigger = QStringLiteral("slide10");
    shape->AddAnimationItem(unrelated);
    auto* linkInCase = new TTestShape(&canvas);
    linkInCase->SetParent(slide);
    linkInCase->SetHref(QStringLiteral("#SLIDE1"));

    EXPECT_TRUE(canvas.RenameObject(slide, QStringLiteral("intro"), false));
    EXPECT_EQ(slide->Name(), QStringLiteral("intro"));
    EXPECT_EQ(shape->Href(), QStringLiteral("#intro"));
    EXPECT_EQ(item->Trigger, QStringLiteral("intro"));
    EXPECT_EQ(other->Trigger, QStringLiteral("intro"));
    EXPECT_EQ(unrelated->Trigger, QStringLiteral("slide10"));
    EXPECT_EQ(linkInCase->Href(), QStringLiteral("#intro"));
}

TEST(Canvas, RefusedNamesLeaveObjectAndReferencesAsTheyWere)
{
    TKRVCanvas canvas;
    auto* a = new TTestShape(&canvas);
    auto* b = new TTestShape(&canvas);
    a->SetOldName(a->Name());
    b->SetHref(QStringLiteral("#") + a->Name());
    const QString oldName = a->Name();
    // Four kinds of refused name: one with quotes and spaces, one starting with a digit, an empty
    // one, and the name of b in other case, which counts as a duplicate.
    for (const QString& bad : {QStringLiteral("x\" onload=\"alert(1)"), QStringLiteral("9lives"), QString(),
                               b->Name().toUpper()}) {
        EXPECT_FALSE(canvas.RenameObject(a, bad, true)) << bad.toStdString();
        EXPECT_EQ(a->Name(), oldName);
        EXPECT_EQ(b->Href(), QStringLiteral("#") + oldName);
    }
}

TEST(Canvas, AutosizeUnitesRotatedScaledBoundsAndMovesToOrigin)
{
    TKRVCanvas canvas;
    auto* a = new TTestShape(&canvas);
    a->SetBounds(10, 20, 30, 10);
    auto* b = new TTestShape(&canvas);
    b->SetBounds(100, 100, 10, 10);
    // Scaling keeps the top-left corner in place, so b covers 100 to 120 both ways and the union
    // ends at (120, 120).
    b->SetScale(QPointF(2, 2));
    QRectF old, now;
    int events = 0;
    canvas.OnCanvasAutosize = [&](TComponent*, const QRectF& o, const QRectF& n) {
        old = o;
        now = n;
        ++events;
    };
    canvas.DoCalcSize();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(Near(now, RectFromLTRB(10, 20, 120, 120)));
    canvas.DoCalcSize();
    EXPECT_EQ(events, 1); // unchanged: no event
    // The returned rectangle is the one from before the move. The canvas becomes 120 - 10 by 120 -
    // 20, and every object shifts by (-10, -20), which takes b from (100, 100) to (90, 80).
    const QRectF r = canvas.DoAutosize(true);
    EXPECT_TRUE(Near(r, RectFromLTRB(10, 20, 120, 120)));
    EXPECT_EQ(canvas.Size(), QSizeF(110, 100));
    EXPECT_EQ(a->Position(), QPointF(0, 0));
    EXPECT_EQ(b->Position(), QPointF(90, 80));
}

TEST(Canvas, DrawingChangedIsSilentInsideUpdatesAndCounted)
{
    TKRVCanvas canvas;
    int events = 0;
    canvas.OnDrawingChanged = [&](TComponent*) { ++events; };
    auto* s = new TTestShape(&canvas);
    EXPECT_EQ(events, 1); // creation tells the canvas
    const quint64 v = canvas.DrawingVersion();
    // A change between BeginUpdate and EndUpdate raises no event, and EndUpdate does not make up
    // for it.
    canvas.BeginUpdate();
    s->Changed(s);
    canvas.EndUpdate();
    EXPECT_EQ(events, 1);
    s->Changed(s);
    EXPECT_EQ(events, 2);
    EXPECT_GT(canvas.DrawingVersion(), v);
}

TEST(Canvas, HasMediaSeesBackgroundAudio)
{
    TKRVCanvas canvas;
    EXPECT_FALSE(canvas.HasMedia());
    // The name alone is enough; no audio data is loaded here.
    canvas.SetBackgroundAudioName(QStringLiteral("music.mp3"));
    EXPECT_TRUE(canvas.HasMedia());
}
