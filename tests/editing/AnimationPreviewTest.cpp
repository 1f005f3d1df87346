// The animation preview on real views: the timeline, the frames of the kinds
// with their own rules, and what comes back afterwards. Time is driven by
// setting the animations' current time; nothing waits.
#include "KRVSelectionFixture.h"
#include "TestSupport.h"
#include "editing/KRVAnimationPreview.h"
#include "model/KRVAudio.h"
#include "model/KRVCursor.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVSvgImage.h"
#include "model/KRVText.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// The new item is handed to o through AddAnimationItem and no test deletes it. The returned
// pointer lets a test set StartWithPrev, Delay, Pause or the Value fields afterwards, which has to
// happen before Animate builds the timeline from them.
TKRVAnimationItem* AddItem(TKRVObject* o, TAnimationKind kind, float duration, int index = 0,
                           TAnimationScope scope = TAnimationScope::FrameIn)
{
    auto* item = new TKRVAnimationItem;
    item->Kind = kind;
    item->Duration = duration;
    item->Index = index;
    item->Scope = scope;
    item->Target = o;
    o->AddAnimationItem(item);
    return item;
}

// The index counts in playing order, by scope and then by item index, not in the order of the list
// given to Animate. The pointer is borrowed from the selection's list, so it is of no use once the
// view is gone. A preview of another class would come back as null.
TKRVPreviewAnimation* Preview(const TKRVViewFixture& f, size_t i)
{
    return dynamic_cast<TKRVPreviewAnimation*>(f.sel->Previews().at(i).get());
}

// Sets the preview time of one animation, in seconds from the preview's start.
void At(TKRVPreviewAnimation* a, double seconds)
{
    // The time includes the animation's own delay: for a delay of 0.5 s, At(a, 0.51) lies 10 ms
    // into the effect. Rounding keeps a product that falls just short of a whole millisecond from
    // losing one.
    a->Animation()->setCurrentTime(int(std::lround(seconds * 1000)));
}

// An entry names either an object, whose own items are then played, or one single item with a null
// object. The result is False when there is nothing to play, and also when a preview was already
// running, which the call then stops.
bool Animate(TKRVViewFixture& f, const std::vector<TKRVSelection::TPreviewEntry>& list)
{
    return f.sel->AnimateSelection(list);
}

// The text is trimmed, so a cut that ends in a space reads the same as one without it. Tests that
// care about such a space compare the HTML.
QString BodyText(TKRVTextShape* t)
{
    return t->HtPanel()->Doc()->Body()->TextContent().trimmed();
}
} // namespace

// Follows one preview from start to end: what is hidden and reported at the start, the opacity on
// both sides of the delay, and what is back in place at the end. The box gets an opacity other
// than 1 so that restoring it can be told from resetting it.
TEST(AnimationPreview, AFirstShowWaitsHalfASecondThenTheObjectComesBack)
{
    TKRVViewFixture f;
    auto* box = f.Add<TTestBox>(QRectF(100, 100, 50, 50));
    box->SetOpacity(0.8f);
    AddItem(box, TAnimationKind::Show, 0.3f);
    f.Select({box});
    int drawingChanges = 0;
    QObject::connect(f.view.get(), &TfrmVIEW::drawingChanged, [&] { ++drawingChanges; });

    // Everything up to the first At call is the state right after the start, before any time has
    // been set.
    ASSERT_TRUE(Animate(f, {{box, nullptr}}));
    EXPECT_TRUE(f.sel->IsAnimating());
    EXPECT_FALSE(f.sel->Visible());
    EXPECT_TRUE(box->Animating());
    EXPECT_EQ(f.Actions(saAnimationStarting), 1);
    // Half a second of waiting plus the item's 0.3 s.
    EXPECT_NEAR(f.sel->TotalAnimationPlayTime(), 0.8, 1e-5);
    TKRVPreviewAnimation* show = Preview(f, 0);
    EXPECT_NEAR(show->Delay(), 0.5, 1e-6);
    // The object is hidden from the start of the preview, not from the end of the delay; otherwise
    // it would be seen for half a second before it appears.
    EXPECT_EQ(box->Opacity(), 0);

    At(show, 0.49);
    EXPECT_EQ(box->Opacity(), 0);
    At(show, 0.51);
    // This 0.8 is the opacity given to the box above. That the total time is also 0.8 is a
    // coincidence of the numbers.
    EXPECT_NEAR(box->Opacity(), 0.8, 1e-6);
    // The progress action carries the time in milliseconds in the x of its point, here 0.51 s as
    // 510.
    EXPECT_EQ(f.LastData(saAnimationProgress), QPoint(510, 0));

    // Reaching the total time ends the preview within this call, so the checks below need no event
    // loop.
    At(show, 0.8);
    EXPECT_FALSE(f.sel->IsAnimating());
    EXPECT_FALSE(box->Animating());
    EXPECT_NEAR(box->Opacity(), 0.8, 1e-6);
    EXPECT_TRUE(f.sel->Visible()) << "the selection shows again";
    EXPECT_EQ(f.Actions(saAnimationFinished), 1);
    EXPECT_EQ(drawingChanges, 0) << "a preview is no change of the document";
    // The timeline is freed after the current event.
    QCoreApplication::processEvents();
}

// Checks how delays add up over items that follow each other, run together, pause, or belong to
// another scope, and then plays the last item to its end.
TEST(AnimationPreview, TheTimelineOfScopesStartWithPrevAndALastFadeOut)
{
    TKRVViewFixture f;
    auto* a = f.Add<TTestBox>(QRectF(100, 100, 50, 50));
    auto* b = f.Add<TTestBox>(QRectF(200, 100, 50, 50));
    auto* c = f.Add<TTestBox>(QRectF(300, 100, 50, 50));
    auto* d = f.Add<TTestBox>(QRectF(400, 100, 50, 50));
    TKRVAnimationItem* ia = AddItem(a, TAnimationKind::FadeIn, 1.0f, 0);
    TKRVAnimationItem* ib = AddItem(b, TAnimationKind::FadeIn, 0.5f, 1);
    ib->StartWithPrev = true;
    // With StartWithPrev the delay counts from the start of the item before it, so b starts at 0.2
    // and not at 1.2.
    ib->Delay = 0.2f;
    TKRVAnimationItem* ic = AddItem(c, TAnimationKind::MoveBy, 1.0f, 2);
    ic->Pause = 0.25f;
    TKRVAnimationItem* id = AddItem(d, TAnimationKind::FadeOut, 1.0f, 0, TAnimationScope::FrameOut);
    // Listed out of order: the preview sorts by scope, then index.
    ASSERT_TRUE(Animate(f, {{nullptr, id}, {nullptr, ic}, {nullptr, ib}, {nullptr, ia}}));
    ASSERT_EQ(f.sel->Previews().size(), 4u);
    struct TExpect {
        const TKRVAnimationItem* item;
        float delay, duration, hold;
    };
    // a 0..1; b with a, 0.2..0.7, pushes nothing; c after a, 1..2 and a pause
    // to 2.25; the next scope half a second later; the last FadeOut holds.
    const TExpect expect[] = {{ia, 0, 1, 0}, {ib, 0.2f, 0.5f, 0}, {ic, 1, 1, 0}, {id, 2.75f, 1.5f, 0.5f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Preview(f, i)->AniItem(), expect[i].item) << i;
        EXPECT_NEAR(Preview(f, i)->Delay(), expect[i].delay, 1e-5) << i;
        EXPECT_NEAR(Preview(f, i)->Duration(), expect[i].duration, 1e-5) << i;
        EXPECT_NEAR(Preview(f, i)->DelayAfter(), expect[i].hold, 1e-5) << i;
    }
    // The last item starts at 2.25 + 0.5 = 2.75 and lasts 1.5 s with its hold, which makes 4.25.
    EXPECT_NEAR(f.sel->TotalAnimationPlayTime(), 4.25, 1e-5);

    // The FadeOut is at 0 after its second and stays there for half a second.
    TKRVPreviewAnimation* fade = Preview(f, 3);
    // Ten seconds lies past the end of the first three, so they are finished while the fade has
    // not begun. The preview has to go on until its last animation ends.
    for (int i = 0; i < 3; ++i)
        At(Preview(f, size_t(i)), 10);
    EXPECT_TRUE(f.sel->IsAnimating());
    // The hold is part of the duration of 1.5 s but not of the fade itself, which still takes the
    // item's one second. Half a second in, the opacity is therefore 0.5 and not 0.67.
    At(fade, 2.75 + 0.5);
    EXPECT_NEAR(d->Opacity(), 0.5, 1e-5);
    At(fade, 2.75 + 1.0);
    EXPECT_NEAR(d->Opacity(), 0, 1e-6);
    At(fade, 2.75 + 1.45);
    EXPECT_NEAR(d->Opacity(), 0, 1e-6);
    EXPECT_TRUE(f.sel->IsAnimating());
    At(fade, 2.75 + 1.5);
    EXPECT_FALSE(f.sel->IsAnimating());
    // All four objects are back at full opacity, even d, whose animation ended at 0.
    for (TKRVObject* o : {static_cast<TKRVObject*>(a), static_cast<TKRVObject*>(b), static_cast<TKRVObject*>(c),
                          static_cast<TKRVObject*>(d)})
        EXPECT_EQ(o->Opacity(), 1) << o->Name().toStdString();
    EXPECT_TRUE(Near(c->Position(), QPointF(300, 100)));
}

// The mark is a control of its own that the preview puts beside the pointer while it runs. The
// test follows its scale and place, then checks that the slide is left without it.
TEST(AnimationPreview, AClickMarkGrowsOneToFourAboutAFixedCentre)
{
    TKRVViewFixture f;
    auto* pointer = f.Add<TKRVCursor>(QRectF(300, 200, 32, 32));
    // A hotspot away from the pointer's corner and middle shows that the mark is centred on the
    // hotspot and not on the control.
    pointer->SetHotspot(QPointF(4, 6));
    // The item's two seconds have no effect on a click, as the duration checked below shows.
    AddItem(pointer, TAnimationKind::CursorClick, 2.0f);
    ASSERT_TRUE(Animate(f, {{pointer, nullptr}}));
    TKRVPreviewAnimation* click = Preview(f, 0);
    EXPECT_NEAR(click->Duration(), 0.15, 1e-6) << "a click always takes 0.15 s";
    TControl* mark = click->CursorFlash();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->ParentControl(), f.slide);
    EXPECT_EQ(mark->Index() + 1, pointer->Index()) << "just below the pointer";
    // Taken once before the loop, so that each step is compared with the same fixed point.
    const QPointF hotspot = pointer->LocalToAbsolute(QPointF(4, 6));
    // The last step stops 1 ms short of the end, because at 0.15 the preview is over and the mark
    // no longer exists.
    for (const double t : {0.0, 0.05, 0.1, 0.149}) {
        At(click, t);
        EXPECT_TRUE(mark->Visible());
        // The scale grows linearly from 1 towards 4: at 0.05 s it is 1 + 3 × 0.05 / 0.15 = 2, at
        // 0.1 s it is 3.
        EXPECT_NEAR(mark->Scale().x(), 1 + 3 * t / 0.15, 1e-3) << t;
        // The mark's local point (12.5, 12.5) has to stay on the hotspot while the scale changes,
        // so its position must move along with the scale.
        EXPECT_TRUE(Near(mark->LocalToAbsolute(QPointF(12.5, 12.5)), hotspot, 1e-3)) << t;
    }
    At(click, 0.15);
    EXPECT_FALSE(f.sel->IsAnimating());
    EXPECT_EQ(f.slide->FirstChildOfType<TKRVCursor>(), pointer);
    // The mark pointer may be stale by now, so the slide's children are searched by class name
    // instead.
    int marks = 0;
    for (TFmxObject* c : f.slide->Children())
        marks += c->ClassName() == QStringLiteral("TPreviewMark") ? 1 : 0;
    EXPECT_EQ(marks, 0) << "the mark is gone";
}

// Runs the same count under two locales and reads the text at its half, at its end, and after the
// whole preview.
TEST(AnimationPreview, CountTextEndsWithTheLocalesGroupSeparator)
{
    // A default-constructed QLocale is the current default, kept here so that the last line can
    // put it back for the tests that follow.
    const QLocale saved;
    for (const auto& [locale, expected] :
         {std::pair{QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("1,500")},
          std::pair{QLocale(QLocale::German, QLocale::Germany), QStringLiteral("1.500")}}) {
        QLocale::setDefault(locale);
        TKRVViewFixture f;
        auto* text = f.Add<TKRVText>(QRectF(100, 100, 300, 80));
        text->SetHTML(QStringLiteral("<p>0</p>"));
        const QString before = text->HTML();
        TKRVAnimationItem* count = AddItem(text, TAnimationKind::CountText, 1.0f, 0);
        count->Value1 = 0;
        count->Value2 = 1500;
        // A longer step beside it keeps the preview running past the count's end.
        auto* box = f.Add<TTestBox>(QRectF(500, 100, 50, 50));
        TKRVAnimationItem* longer = AddItem(box, TAnimationKind::FadeIn, 2.0f, 1);
        longer->StartWithPrev = true;
        ASSERT_TRUE(Animate(f, {{nullptr, count}, {nullptr, longer}}));
        // Halfway from 0 to 1500 is 750, which is below a thousand and so shows no separator in
        // either locale.
        At(Preview(f, 0), 0.5);
        EXPECT_EQ(BodyText(text), QStringLiteral("750"));
        At(Preview(f, 0), 1.0);
        // The count is over and switched off, but its last text has to stay until the whole
        // preview ends. Without the longer step the HTML would already be restored and the final
        // number could not be read.
        EXPECT_FALSE(Preview(f, 0)->Enabled());
        EXPECT_EQ(BodyText(text), expected);
        // The end of the longer step ends the preview, and with it the original HTML returns.
        At(Preview(f, 1), 2.0);
        EXPECT_EQ(text->HTML(), before);
    }
    QLocale::setDefault(saved);
}

// Tests the cutter alone first, on plain and on composed characters, and then the typing preview
// that shows its cuts in a text.
TEST(AnimationPreview, TypeTextCutsAfterWholeCharactersAndNeverInsideATag)
{
    const QString html = QStringLiteral("<p>a <b>bold</b> text</p>");
    const TTypeTextCutter cut(html);
    // Spaces count and tags do not: "a bold text" has 11 characters.
    EXPECT_EQ(cut.ClusterCount(), 11);
    // A tag whose text has not been reached yet is left out altogether, so no empty b element
    // appears.
    EXPECT_EQ(cut.Cut(1), QStringLiteral("<p>a</p>"));
    // The third character lies inside the b element, so the cut has to add the closing tags
    // itself.
    EXPECT_EQ(cut.Cut(3), QStringLiteral("<p>a <b>b</b></p>"));
    EXPECT_EQ(cut.Cut(6), QStringLiteral("<p>a <b>bold</b></p>"));
    EXPECT_EQ(cut.Cut(7), QStringLiteral("<p>a <b>bold</b> </p>"));
    EXPECT_EQ(cut.Cut(11), html);
    // Every cut reads back as itself: no tag is ever cut open.
    for (int n = 0; n < 11; ++n) {
        THtDocument doc;
        doc.SetHTML(cut.Cut(n));
        EXPECT_EQ(doc.HTML(), cut.Cut(n)) << n;
    }
    // A character with a combining mark and an escaped one count as one each.
    const TTypeTextCutter marks(QStringLiteral("<p title=\"x&gt;y\">e\u0301&amp;\U0001F44D\U0001F3FD z</p>"));
    // The five are the accented e, the ampersand, the thumb with its skin tone, the space and the
    // z. The escaped character inside the title attribute belongs to the tag and does not count.
    EXPECT_EQ(marks.ClusterCount(), 5);
    EXPECT_EQ(marks.Cut(1), QStringLiteral("<p title=\"x&gt;y\">e\u0301</p>"));
    EXPECT_EQ(marks.Cut(3), QStringLiteral("<p title=\"x&gt;y\">e\u0301&amp;\U0001F44D\U0001F3FD</p>"));

    TKRVViewFixture f;
    auto* text = f.Add<TKRVText>(QRectF(100, 100, 400, 80));
    text->SetHTML(html);
    const QString before = text->HTML();
    AddItem(text, TAnimationKind::TypeText, 1.1f);
    ASSERT_TRUE(Animate(f, {{text, nullptr}}));
    TKRVPreviewAnimation* type = Preview(f, 0);
    // The animation runs over the number of characters, so its stop value is the cutter's count
    // for the same text.
    EXPECT_EQ(type->StopValue(), 11);
    EXPECT_EQ(BodyText(text), QStringLiteral("a")) << "without a delay the first character shows at once";
    At(type, 0.3); // 1 + 10 × 0.3 / 1.1 = 3.7: four characters
    EXPECT_EQ(text->Opacity(), 1);
    EXPECT_EQ(BodyText(text), QStringLiteral("a bo"));
    EXPECT_TRUE(text->HTML().contains(QStringLiteral("<b>bo</b>"))) << text->HTML().toStdString();
    // At the end the text's own HTML is put back, compared with what the control returned before
    // and not with the literal.
    At(type, 1.1);
    EXPECT_EQ(text->HTML(), before);
}

// Ten items on six objects run together, are stopped halfway, and every property they touched is
// compared with its value from before. The property values are set away from their usual ones so
// that a reset would not pass for a restore.
TEST(AnimationPreview, StoppingMidwayPutsEverySavedPropertyBack)
{
    TKRVViewFixture f;
    auto* shape = f.Add<TKRVShape>(QRectF(100, 100, 120, 80));
    shape->SetFillType(TFillType::Color);
    shape->SetFillColor(0xFF112233);
    shape->Stroke().SetKind(TBrushKind::Solid);
    shape->Stroke().SetColor(0xFF445566);
    shape->Stroke().SetThickness(3);
    shape->SetRotationAngle(10);
    shape->SetOpacity(0.9f);
    AddItem(shape, TAnimationKind::MoveBy, 1, 0)->Value1 = 200;
    // StartWithPrev on each item after the first lets all ten run in the same second, across the
    // objects too. A single time of 0.5 then puts every one of them midway.
    AddItem(shape, TAnimationKind::Rotate, 1, 1)->StartWithPrev = true;
    AddItem(shape, TAnimationKind::Scale, 1, 2)->StartWithPrev = true;
    TKRVAnimationItem* fill = AddItem(shape, TAnimationKind::FillColor, 1, 3);
    fill->StartWithPrev = true;
    fill->Value1 = 2;
    // The colour is stored as a signed number; the cast keeps its 32 bits, alpha included.
    fill->Value3 = int32_t(0xFFFF0000);
    fill->Value4 = QStringLiteral("$FF0000FF");
    TKRVAnimationItem* stroke = AddItem(shape, TAnimationKind::StrokeColor, 1, 4);
    stroke->StartWithPrev = true;
    stroke->Value1 = 2;
    stroke->Value2 = 7;
    stroke->Value3 = int32_t(0xFF00FF00);

    auto* line = f.Add<TKRVLine>(QRectF(100, 400, 200, 20));
    line->SetEndCap(TKRVLine::TLineCap::lcArrow);
    line->Stroke().SetKind(TBrushKind::Solid);
    line->Stroke().SetThickness(2);
    AddItem(line, TAnimationKind::Stroke, 1, 5)->StartWithPrev = true;

    auto* spot = f.Add<TKRVSpotlight>(QRectF(500, 300, 300, 200));
    spot->SetSpotlightCenter(QPointF(100, 90));
    // Read back and not set by the test, because the move must leave the size as it was.
    const QPointF spotSize = spot->SpotlightSize();
    TKRVAnimationItem* move = AddItem(spot, TAnimationKind::SpotlightMove, 1, 6);
    move->StartWithPrev = true;
    move->Value1 = 50;

    auto* audio = f.Add<TKRVAudio>(QRectF(700, 100, 40, 40));
    audio->SetDuration(10);
    // A position other than 0 is needed here, since the preview plays from 0 and has to return to
    // 3.5 afterwards.
    audio->SetCurrentPosition(3.5f);
    AddItem(audio, TAnimationKind::Play, 1, 7)->StartWithPrev = true;

    auto* text = f.Add<TKRVText>(QRectF(100, 600, 300, 60));
    text->SetHTML(QStringLiteral("<p style=\"color:#123456\">coloured</p>"));
    const QString textHtml = text->HTML();
    TKRVAnimationItem* textColor = AddItem(text, TAnimationKind::TextColor, 1, 8);
    textColor->StartWithPrev = true;
    textColor->Value3 = int32_t(0xFFFF0000);

    auto* svg = f.Add<TKRVSvgImage>(QRectF(500, 600, 100, 100));
    ASSERT_TRUE(svg->LoadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                                  "<rect x=\"10\" y=\"10\" width=\"80\" height=\"80\" stroke=\"#000000\"/></svg>",
                                  QStringLiteral("a.svg")));
    // A copy of the lines, because SVGDoc() gives a pointer to the document that the preview
    // changes.
    const QStringList svgLines = *svg->SVGDoc();
    TKRVAnimationItem* svgStroke = AddItem(svg, TAnimationKind::StrokeColor, 1, 9);
    svgStroke->StartWithPrev = true;
    svgStroke->Value1 = 1;
    svgStroke->Value2 = 4;
    svgStroke->Value3 = int32_t(0xFFFF0000);

    // Just the shape is selected although the preview covers six objects, so the check at the end
    // can tell that the selection was kept and not replaced by the played objects.
    f.Select({shape});
    std::vector<TKRVSelection::TPreviewEntry> list;
    for (TKRVObject* o : {static_cast<TKRVObject*>(shape), static_cast<TKRVObject*>(line),
                          static_cast<TKRVObject*>(spot), static_cast<TKRVObject*>(audio),
                          static_cast<TKRVObject*>(text), static_cast<TKRVObject*>(svg)})
        for (TKRVAnimationItem* item : o->AnimationStack())
            list.push_back({nullptr, item});
    ASSERT_TRUE(f.sel->AnimateSelection(list));
    // Each animation keeps its own time and has to be set by itself. None reaches its end at 0.5,
    // so the preview stays alive through the loop.
    for (const auto& p : f.sel->Previews())
        At(dynamic_cast<TKRVPreviewAnimation*>(p.get()), 0.5);

    // Midway every object shows the preview.
    EXPECT_FALSE(Near(shape->Position(), QPointF(100, 100)));
    EXPECT_LT(shape->Scale().x(), 1);
    EXPECT_EQ(shape->FillType(), TFillType::GradientLinear);
    EXPECT_EQ(shape->Stroke().Dash(), TStrokeDash::Dash);
    EXPECT_EQ(line->EndCap(), TKRVLine::TLineCap::lcNone);
    // The centre moves by 50 from x = 100, so halfway it stands at 125.
    EXPECT_NEAR(spot->SpotlightCenter().x(), 125, 0.5);
    EXPECT_TRUE(audio->Playing());
    EXPECT_EQ(audio->CurrentPosition(), 0);
    EXPECT_NE(text->HTML(), textHtml);

    // Stops with all ten unfinished, so the restoring cannot depend on an animation having reached
    // its end.
    f.sel->StopAnimations();
    EXPECT_FALSE(f.sel->IsAnimating());
    EXPECT_EQ(f.Actions(saAnimationFinished), 1);
    EXPECT_TRUE(Near(shape->Position(), QPointF(100, 100)));
    EXPECT_TRUE(Near(shape->Scale(), QPointF(1, 1)));
    EXPECT_EQ(shape->RotationAngle(), 10);
    EXPECT_EQ(shape->Opacity(), 0.9f);
    EXPECT_EQ(shape->FillType(), TFillType::Color);
    EXPECT_EQ(shape->FillColor(), 0xFF112233u);
    EXPECT_EQ(shape->Stroke().Kind(), TBrushKind::Solid);
    EXPECT_EQ(shape->Stroke().Color(), 0xFF445566u);
    EXPECT_EQ(shape->Stroke().Thickness(), 3);
    EXPECT_EQ(shape->Stroke().Dash(), TStrokeDash::Solid);
    EXPECT_EQ(line->EndCap(), TKRVLine::TLineCap::lcArrow);
    EXPECT_EQ(line->Stroke().Thickness(), 2);
    EXPECT_EQ(line->Stroke().Dash(), TStrokeDash::Solid);
    EXPECT_TRUE(Near(spot->SpotlightCenter(), QPointF(100, 90)));
    EXPECT_TRUE(Near(spot->SpotlightSize(), spotSize));
    EXPECT_FALSE(audio->Playing());
    EXPECT_EQ(audio->CurrentPosition(), 3.5f);
    EXPECT_EQ(text->HTML(), textHtml);
    EXPECT_EQ(*svg->SVGDoc(), svgLines);
    for (TKRVObject* o : {static_cast<TKRVObject*>(shape), static_cast<TKRVObject*>(line),
                          static_cast<TKRVObject*>(text), static_cast<TKRVObject*>(svg)})
        EXPECT_FALSE(o->Animating()) << o->Name().toStdString();
    EXPECT_TRUE(f.sel->Visible());
    EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{shape});

    // A second AnimateSelection during a preview stops it instead.
    ASSERT_TRUE(Animate(f, {{shape, nullptr}}));
    // The refused call has the same effect as StopAnimations: it counts as a second finish and
    // starts nothing new.
    EXPECT_FALSE(Animate(f, {{shape, nullptr}}));
    EXPECT_FALSE(f.sel->IsAnimating());
    EXPECT_EQ(f.Actions(saAnimationFinished), 2);
    // Nothing to play: no preview, no action.
    auto* plain = f.Add<TTestBox>(QRectF(0, 0, 10, 10));
    EXPECT_FALSE(Animate(f, {{plain, nullptr}}));
    // Still the two previews that really started; neither the refused call nor the one for the
    // plain box adds to it.
    EXPECT_EQ(f.Actions(saAnimationStarting), 2);
    EXPECT_TRUE(f.sel->Visible());
}

// Two ways for a preview to end while its own code is still at work: a handler stopping it from
// inside a time change, and the view going away halfway through.
TEST(AnimationPreview, AProgressHandlerThatStopsThePreviewAndDestroyingTheViewReturn)
{
    {
        TKRVViewFixture f;
        auto* box = f.Add<TTestBox>(QRectF(100, 100, 50, 50));
        AddItem(box, TAnimationKind::MoveBy, 1, 0)->Value1 = 100;
        AddItem(box, TAnimationKind::Rotate, 1, 1)->StartWithPrev = true;
        ASSERT_TRUE(Animate(f, {{nullptr, box->AnimationStack()[0]}, {nullptr, box->AnimationStack()[1]}}));
        // Connected after the start, so the handler sees just the progress that At causes below.
        QObject::connect(f.view.get(), &TfrmVIEW::selectionAction, [&](int action, QPoint data) {
            if (action == saAnimationProgress && data.x() >= 400)
                f.sel->StopAnimations();
        });
        // Reports 500, which passes the handler's limit of 400. StopAnimations then runs inside
        // setCurrentTime, so the animation has to survive until that call returns.
        At(Preview(f, 0), 0.5);
        EXPECT_FALSE(f.sel->IsAnimating());
        EXPECT_TRUE(Near(box->Position(), QPointF(100, 100)));
        EXPECT_EQ(box->RotationAngle(), 0);
        // One finish, although the stop came from within the progress report.
        EXPECT_EQ(f.Actions(saAnimationFinished), 1);
    }
    {
        TKRVViewFixture f;
        auto* pointer = f.Add<TKRVCursor>(QRectF(300, 200, 32, 32));
        AddItem(pointer, TAnimationKind::CursorDragMarquee, 1.0f);
        auto* text = f.Add<TKRVText>(QRectF(100, 100, 300, 80));
        text->SetHTML(QStringLiteral("<p>typed</p>"));
        AddItem(text, TAnimationKind::TypeText, 1.0f)->StartWithPrev = true;
        ASSERT_TRUE(Animate(f, {{pointer, nullptr}, {text, nullptr}}));
        At(Preview(f, 0), 0.5);
        EXPECT_TRUE(Preview(f, 0)->CursorMarquee()->Visible());
        // Destroys the view with the marquee showing and the text half typed. The pointers pointer
        // and text must not be used after this.
        f.view.reset();
    }
    // Lets deletions that were put off to the event loop run now, with both views already gone.
    QCoreApplication::processEvents();
}
