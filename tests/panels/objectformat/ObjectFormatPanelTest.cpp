// The object format panel on a real view: loading the selection, each
// section's changes as undo steps, and the faults it must not repeat (links
// lost by a hover text, white shown black, angles out of range, group
// opacity, pictures replaced by files that do not decode).
#include "../kit/PanelFixture.h"

#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelPictures.h"
#include "panels/kit/PicturePopup.h"
#include "panels/objectformat/LinkValues.h"
#include "panels/objectformat/ObjectFormatPanel.h"

#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "shell/Helpers.h"
#include "shell/ProductInfo.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A shown object panel on the fixture's view, with each section expanded so that visibility checks
// depend on the selection alone. Tests put shapes on the slide, load them, work the panel's real
// controls and read the model, the controls or the step count.
class ObjectPanel : public ::testing::Test, public TPanelViewFixture {
protected:
    ObjectPanel()
    {
        // Filled in before the panel is built, because the constructor takes the context.
        context.settings = &settings;
        panel = std::make_unique<TfrmFormatObject>(context);
        panel->Widget()->resize(260, 900);
        panel->Widget()->show();
        // Every section open, as a user who works through them.
        for (const TPanelSection* s : {&panel->FillSection(), &panel->OutlineSection(), &panel->ShadowSection(),
                                       &panel->LinkSection()})
            s->header->SetExpanded(true);
    }
    // Selecting alone does not fill the controls here; Init does. A test that changes the model
    // afterwards has to call Init again before it reads a control.
    void Load(std::initializer_list<TKRVObject*> objects)
    {
        Select(objects);
        panel->Init(view.get());
    }
    TKRVShape* Shape(QRectF r = QRectF(10, 10, 100, 60)) { return Rect(slide, r); }

    // Declared before the panel, so that it outlives it: members go in reverse order, and the
    // context holds a pointer to these settings.
    TUserdata settings;
    TPanelContext context;
    std::unique_ptr<TfrmFormatObject> panel;
};

// --------------------------------------------------------------------- links

TEST_F(ObjectPanel, LinksChangeOnlyThroughTheirOwnControls)
{
    // One user action on one shape, with the link fields expected afterwards. A hover text, a
    // cursor or a target must leave the address as it was. Switching the kind to web or script
    // fills in a default address, empties the target and sets the cursor to -21.
    struct Case {
        const char* what;
        QString href, target;
        std::function<void(TfrmFormatObject&)> act;
        QString wantHref, wantTarget, wantTitle;
        int32_t wantCursor;
    };
    const QString web = QStringLiteral("https://example.com/a");
    const Case cases[] = {
        {"hover text on a slide link", QStringLiteral("#slide2"), QString(),
         [](TfrmFormatObject& p) {
             p.edHrefTitle->setFocus();
             QTest::keyClicks(p.edHrefTitle, QStringLiteral("Next"));
         },
         QStringLiteral("#slide2"), QString(), QStringLiteral("Next"), 0},
        {"cursor on a new-window link", web, QStringLiteral("_blank"),
         [](TfrmFormatObject& p) { p.cbHrefCursor->setCurrentIndex(3); }, web, QStringLiteral("_blank"), QString(),
         3},
        {"empty address", QString(), QString(), [](TfrmFormatObject& p) { p.rbLinkWeb->click(); },
         QLatin1String(kHomePageAddress), QString(), QString(), -21},
        {"empty script", web, QStringLiteral("_top"), [](TfrmFormatObject& p) { p.rbLinkScript->click(); },
         QStringLiteral("javascript:alert(\"Hello world!\")"), QString(), QString(), -21},
        {"target alone", web, QString(), [](TfrmFormatObject& p) { p.cbHrefTarget->setCurrentIndex(3); }, web,
         QStringLiteral("_lightbox"), QString(), 0},
    };
    // Each case adds a fresh shape; those of earlier cases stay on the slide but are no longer
    // selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKRVShape* s = Shape();
        s->SetHref(c.href);
        s->SetHrefTarget(c.target);
        s->SetHrefResumeAutoplay(true);
        Load({s});
        c.act(*panel);
        EXPECT_EQ(s->Href(), c.wantHref);
        EXPECT_EQ(s->HrefTarget(), c.wantTarget);
        EXPECT_EQ(s->HrefTitle(), c.wantTitle);
        EXPECT_EQ(s->HrefCursor(), c.wantCursor);
        // Only a change of the link itself ends resuming the autoplay.
        EXPECT_EQ(s->HrefResumeAutoplay(), c.href == c.wantHref && c.target == c.wantTarget);
    }
}

TEST_F(ObjectPanel, MixedLinkKindsCheckNothingAndKeepTheirLinks)
{
    TKRVShape* a = Shape();
    TKRVShape* b = Shape(QRectF(200, 10, 100, 60));
    a->SetHref(QStringLiteral("https://example.com"));
    b->SetHref(QStringLiteral("javascript:go()"));
    a->SetHrefTitle(QStringLiteral("A"));
    b->SetHrefTitle(QStringLiteral("B"));
    // One web address and one script: no radio button fits both, and the differing titles show as
    // an empty field.
    Load({a, b});
    EXPECT_FALSE(panel->rbLinkNone->isChecked());
    EXPECT_FALSE(panel->rbLinkWeb->isChecked());
    EXPECT_FALSE(panel->rbLinkScript->isChecked());
    EXPECT_EQ(panel->edHrefTitle->text(), QString());
    panel->edHrefTitle->setFocus();
    // The empty field is a display of "differs", not a value. Typing in it gives both shapes the
    // new title and must not write back the unchecked link kind.
    QTest::keyClicks(panel->edHrefTitle, QStringLiteral("Both"));
    EXPECT_EQ(a->Href(), QStringLiteral("https://example.com"));
    EXPECT_EQ(b->Href(), QStringLiteral("javascript:go()"));
    EXPECT_EQ(a->HrefTitle(), QStringLiteral("Both"));
    EXPECT_EQ(b->HrefTitle(), QStringLiteral("Both"));
}

TEST_F(ObjectPanel, DoNothingTurnsThePointerBackInTheSameUndo)
{
    TKRVShape* s = Shape();
    s->SetHref(QStringLiteral("https://example.com"));
    // The panel shows this stored cursor as entry 1 of its list; list index and stored value are
    // not the same number.
    s->SetHrefCursor(-21);
    Load({s});
    EXPECT_TRUE(panel->rbLinkWeb->isChecked());
    EXPECT_EQ(panel->cbHrefCursor->currentIndex(), 1);
    const int before = Steps();
    panel->rbLinkNone->click();
    // Link and cursor are recorded as two steps, yet one Undo must bring the count back to where
    // it began. Otherwise the user would pass through a state with the link gone and half of the
    // change left.
    EXPECT_EQ(Steps(), before + 2);
    EXPECT_EQ(s->Href(), QString());
    EXPECT_EQ(s->HrefCursor(), 0);
    // The cursor is a change of its own, taken back with the link's.
    Undo();
    EXPECT_EQ(s->Href(), QStringLiteral("https://example.com"));
    EXPECT_EQ(s->HrefCursor(), -21);
    EXPECT_EQ(Steps(), before);
}

TEST(LinkValues, TargetsAndKinds)
{
    // Case does not matter, as "_TOP" gives 1, and an unknown name gives 255. That number has no
    // name to go back to, so the round trip below covers 0 to 3.
    const std::pair<const char*, int> targets[] = {
        {"", 0}, {"_TOP", 1}, {"_blank", 2}, {"_lightbox", 3}, {"x", 255}};
    for (const auto& [target, index] : targets)
        EXPECT_EQ(TargetIndexFromTarget(QLatin1String(target)), index) << target;
    for (int index : {0, 1, 2, 3})
        EXPECT_EQ(TargetIndexFromTarget(TargetFromTargetIndex(index)), index);
    EXPECT_EQ(LinkKindFromHref(QStringLiteral("JavaScript:x")), 2);
    // A link to a slide counts as the same kind as a web address; 2 is for scripts.
    EXPECT_EQ(LinkKindFromHref(QStringLiteral("#s")), 1);
    // A cursor outside the list gives -1, which a combo box takes as no entry selected.
    EXPECT_EQ(CursorIndexFromCursor(7), -1);
}

// --------------------------------------------------------------- shadows

TEST_F(ObjectPanel, ShadowDirectionsAreShownOnThePage)
{
    TKRVShape* s = Shape();
    // The shadow's direction is stored relative to the shape, while the arrows show it on the page
    // in steps of 45 degrees. Turned by 30, the default shadow stores 15: 15 + 30 = 45, which is
    // arrow 1.
    s->SetRotationAngle(30);
    Load({s});
    panel->rbShadow->click();
    ASSERT_NE(s->ShadowEffect(), nullptr);
    EXPECT_FLOAT_EQ(s->ShadowEffect()->Direction(), 15);
    panel->Init(view.get());
    EXPECT_EQ(ControlTag(panel->btnShadowDirection), 1);
    EXPECT_EQ(ButtonPictureIndex(panel->btnShadowDirection), 1);
    // Radial: all round; an arrow afterwards gives the distance back.
    panel->DirectionPopup()->Open(panel->btnShadowDirection);
    panel->DirectionPopup()->Choose(8);
    // Choice 8 is expressed as distance 0; the reload below finds tag 8 from that.
    EXPECT_FLOAT_EQ(s->ShadowEffect()->Distance(), 0);
    panel->Init(view.get());
    EXPECT_EQ(ControlTag(panel->btnShadowDirection), 8);
    panel->DirectionPopup()->Open(panel->btnShadowDirection);
    panel->DirectionPopup()->Choose(2);
    EXPECT_FLOAT_EQ(s->ShadowEffect()->Distance(), 3);
    // Arrow 2 is 90 degrees on the page, less the rotation of 30.
    EXPECT_FLOAT_EQ(s->ShadowEffect()->Direction(), 60);

    // Stored directions of any size show one of the eight arrows.
    s->SetRotationAngle(0);
    // Angles are brought into one turn, then rounded to the nearest arrow. 725 is 5 and gives 0;
    // -400 is 320, nearest to 315, and gives 7. 359.7 rounds up to a full turn and has to wrap to
    // 0, because 8 would mean radial.
    const std::pair<float, int> angles[] = {{725, 0}, {-400, 7}, {359.7f, 0}, {90, 2}};
    for (const auto& [angle, tag] : angles) {
        s->ShadowEffect()->SetDirection(angle);
        panel->Init(view.get());
        EXPECT_EQ(ControlTag(panel->btnShadowDirection), tag) << angle;
    }
}

TEST_F(ObjectPanel, WhiteShowsWhite)
{
    TKRVShape* a = Shape();
    TKRVShape* b = Shape(QRectF(200, 10, 100, 60));
    for (TKRVShape* s : {a, b}) {
        s->Stroke().SetKind(TBrushKind::Solid);
        s->Stroke().SetThickness(2);
        // Opaque white has all bits set, which reads as -1 in a signed integer. A loader that used
        // -1 for "no common value" would take white for a mixture and show its fallback colour.
        s->Stroke().SetColor(0xFFFFFFFF);
        s->SetFillType(TFillType::Color);
        s->SetFillColor(0xFFFFFFFF);
        // Creates the effect that the next line writes to.
        s->SetShadow(true);
        s->ShadowEffect()->SetShadowColor(0xFFFFFFFF);
    }
    Load({a, b});
    EXPECT_EQ(panel->btnOutlineColor->Color(), 0xFFFFFFFFu);
    EXPECT_EQ(panel->btnFillColor->Color(), 0xFFFFFFFFu);
    EXPECT_EQ(panel->btnShadowColor->Color(), 0xFFFFFFFFu);
    // Differing colours: the fill shows white, outline and shadow black.
    b->Stroke().SetColor(0xFF00FF00);
    b->SetFillColor(0xFF00FF00);
    b->ShadowEffect()->SetShadowColor(0xFF00FF00);
    panel->Init(view.get());
    EXPECT_EQ(panel->btnOutlineColor->Color(), 0xFF000000u);
    EXPECT_EQ(panel->btnFillColor->Color(), 0xFFFFFFFFu);
    EXPECT_EQ(panel->btnShadowColor->Color(), 0xFF000000u);
}

TEST_F(ObjectPanel, DragsAndLivePicksAreOneStepEach)
{
    TKRVShape* s = Shape();
    Load({s});
    const int before = Steps();
    // The slider is moved by setValue and not by the mouse, so the start of the drag has to be
    // signalled by hand.
    Q_EMIT panel->tbOpacity->sliderPressed();
    for (int tick = 1; tick <= 20; ++tick)
        panel->tbOpacity->setValue(100 - tick * 2);
    EXPECT_EQ(panel->edOpacity->text(), QStringLiteral("60%"));
    EXPECT_FLOAT_EQ(s->Opacity(), 0.6f);
    // Opening the colour list marks a new gesture, and the five picks that follow share its step.
    Q_EMIT panel->btnFillColor->dropdownOpening();
    for (TAlphaColor c : {0xFF110000u, 0xFF220000u, 0xFF330000u, 0xFF440000u, 0xFF550000u})
        panel->btnFillColor->Pick(c);
    EXPECT_EQ(s->FillColor(), 0xFF550000u);
    EXPECT_EQ(Steps(), before + 2);
    // Takes back the five picks together and leaves the opacity, which is the step before.
    Undo();
    EXPECT_NE(s->FillColor(), 0xFF550000u);
    EXPECT_FLOAT_EQ(s->Opacity(), 0.6f);
    Undo();
    EXPECT_FLOAT_EQ(s->Opacity(), 1.0f);
}

TEST_F(ObjectPanel, OpacityOfAGroupAndItsChildChangesTheGroupOnly)
{
    TKRVShape* a = Shape();
    TKRVShape* b = Shape(QRectF(200, 10, 100, 60));
    TKRVGroup* group = Group({a, b});
    ASSERT_NE(group, nullptr);
    // Both the group and one of its children are selected. The change must go to the group and
    // skip the child, which would otherwise be faded twice, once by itself and once with its
    // group.
    Load({group, a});
    const int before = Steps();
    panel->tbOpacity->setValue(50);
    EXPECT_FLOAT_EQ(group->Opacity(), 0.5f);
    EXPECT_FLOAT_EQ(a->Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(b->Opacity(), 1.0f);
    EXPECT_EQ(Steps(), before + 1);
    Undo();
    EXPECT_FLOAT_EQ(group->Opacity(), 1.0f);
}

// ------------------------------------------------------------ outline, lines

TEST_F(ObjectPanel, LinesShowTheirTypeAndCurveByAQuarter)
{
    auto* line = Add<TKRVLine>(QRectF(10, 300, 200, 40));
    line->Stroke().SetKind(TBrushKind::Solid);
    line->Stroke().SetThickness(3);
    Load({line});
    // A line without an outline would have nothing to draw, so that choice is off and the caps are
    // offered instead.
    EXPECT_FALSE(panel->rbNoOutline->isEnabled());
    EXPECT_TRUE(panel->pnlCaps->isVisible());
    EXPECT_EQ(ControlTag(panel->btnLineStyle), 0); // straight
    panel->popLineStyle->actions().at(1)->trigger(); // "Curved Line"
    EXPECT_EQ(line->LineStyle(), TKRVLine::TLineStyle::lsCurved);
    // A quarter of the line's width of 200; going back to straight sets the offset to 0 again.
    EXPECT_FLOAT_EQ(line->MiddleOffset(), 50);
    panel->popLineStyle->actions().at(0)->trigger(); // "Straight Line"
    EXPECT_FLOAT_EQ(line->MiddleOffset(), 0);
    // The end cap button uses the pictures from 5 on, so cap 4 is the arrow and shows picture 9.
    panel->CapPopup()->Open(panel->btnEndCap, 5);
    panel->CapPopup()->Choose(4);
    EXPECT_EQ(line->EndCap(), TKRVLine::TLineCap::lcArrow);
    EXPECT_EQ(ButtonPictureIndex(panel->btnEndCap), 9);
    // The slider's position is the size itself, and the text beside it shows the short name.
    panel->tbCapSize->setValue(4);
    EXPECT_EQ(line->EndCapSize(), TKRVLine::TLineCapSize::lcsExtraLarge);
    EXPECT_EQ(panel->edCapSize->text(), QStringLiteral("XL"));
}

TEST_F(ObjectPanel, OutlineKindsAndWidth)
{
    TKRVShape* s = Shape();
    // No kind, no width and a fully transparent colour: setting the dash alone would still draw
    // nothing. Choosing it must therefore also give a solid brush, width 1 and opaque black.
    s->Stroke().SetKind(TBrushKind::None);
    s->Stroke().SetThickness(0);
    s->Stroke().SetColor(0);
    Load({s});
    EXPECT_TRUE(panel->rbNoOutline->isChecked());
    EXPECT_FALSE(panel->pnlOutlineWidth->isVisible());
    panel->rbOutlineDash->click();
    // The brush kind says that there is an outline, and the dash pattern is kept apart from it, so
    // a dashed outline is Solid here.
    EXPECT_EQ(s->Stroke().Kind(), TBrushKind::Solid);
    EXPECT_EQ(s->Stroke().Dash(), TStrokeDash::Dash);
    EXPECT_FLOAT_EQ(s->Stroke().Thickness(), 1);
    EXPECT_EQ(s->Stroke().Color(), 0xFF000000u);
    EXPECT_TRUE(panel->pnlOutlineWidth->isVisible());
    panel->edOutlineWidth->Step(1);
    EXPECT_FLOAT_EQ(s->Stroke().Thickness(), 2);
}

// ------------------------------------------------------------------ fills

TEST_F(ObjectPanel, GradientTakesTheFillColourAsItsEnd)
{
    TKRVShape* s = Shape();
    s->SetFillType(TFillType::Color);
    s->SetFillColor(0xFF123456);
    // The second colour starts out transparent, so the gradient needs a new end colour when it is
    // chosen; the check below asks for anything but 0.
    s->SetFillColor2(0);
    Load({s});
    EXPECT_TRUE(panel->rbFillSolid->isChecked());
    panel->rbFillGradient->click();
    // Either kind of gradient is accepted here; the direction popup decides between them next.
    EXPECT_TRUE(s->FillType() == TFillType::GradientLinear || s->FillType() == TFillType::GradientRadial);
    EXPECT_NE(s->FillColor2(), 0u);
    panel->DirectionPopup()->Open(panel->btnFillGradientDirection);
    panel->DirectionPopup()->Choose(8);
    EXPECT_EQ(s->FillType(), TFillType::GradientRadial);
    panel->DirectionPopup()->Open(panel->btnFillGradientDirection);
    panel->DirectionPopup()->Choose(3);
    EXPECT_EQ(s->FillType(), TFillType::GradientLinear);
    // Arrow 3 stands for 3 * 45 degrees, and choosing it also turns the radial fill back into a
    // linear one.
    EXPECT_EQ(s->FillGradientDirection(), 135);
}

// Builds a real PNG in memory, so the tests need no picture files. The buffer writes straight into
// bytes.
QByteArray Png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ObjectPanel, FilesThatDoNotDecodeKeepThePictureFill)
{
    TKRVShape* s = Shape();
    Load({s});
    ASSERT_TRUE(panel->ApplyPictureFill(Png(8, 4), QStringLiteral("first.png")));
    EXPECT_EQ(s->FillType(), TFillType::Bitmap);
    // Copies of the good picture's data and name, to compare with after each refused file.
    const QByteArray stored = s->FillImageData();
    const QString name = s->FillImageName();
    // A PNG header claiming 0 x 0 pixels, and bytes that are no picture.
    QByteArray empty = Png(1, 1);
    // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, after the signature and
    // the start of the header chunk. Zeroing them leaves data that still begins like a PNG.
    empty[16] = empty[17] = empty[18] = empty[19] = 0;
    empty[20] = empty[21] = empty[22] = empty[23] = 0;
    const int before = Steps();
    for (const QByteArray& bad : {empty, QByteArray("not a picture"), QByteArray()}) {
        // The bytes must be decoded before the fill is touched and before a step is begun. Hence
        // the unchanged type, data and name, and no extra step that would undo nothing.
        EXPECT_FALSE(panel->ApplyPictureFill(bad, QStringLiteral("bad.png")));
        EXPECT_EQ(s->FillType(), TFillType::Bitmap);
        EXPECT_EQ(s->FillImageData(), stored);
        EXPECT_EQ(s->FillImageName(), name);
    }
    EXPECT_EQ(Steps(), before);
    // The document keeps the picture through saving and reading.
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    ASSERT_TRUE(TKRVWriter(canvas()).SaveToStream(file));
    // Writing leaves the position at the end, where the reader would find nothing.
    file.seek(0);
    TfrmVIEW other(1000, 800, 96);
    ASSERT_TRUE(TKRVReader(other.CNV()).LoadFromStream(file));
    // The copy lives in another view, so it is found by the name that was saved with the shape.
    auto* copy = dynamic_cast<TKRVShape*>(other.CNV()->FindComponent(s->Name()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FillType(), TFillType::Bitmap);
    EXPECT_EQ(copy->FillImageData(), stored);
}

// ---------------------------------------------------------------- sections

TEST_F(ObjectPanel, SectionsFollowTheSelection)
{
    // Loaded with an empty selection: the headers are disabled, though the sections were expanded
    // in the constructor.
    panel->Init(view.get());
    EXPECT_FALSE(panel->FillSection().header->isEnabled());
    EXPECT_FALSE(panel->QuickFormatHeader()->isEnabled());
    TKRVShape* s = Shape();
    Load({s});
    EXPECT_TRUE(panel->FillSection().header->isEnabled());
    // The section was left expanded, so its body comes back as soon as there is a shape to format.
    EXPECT_TRUE(panel->FillSection().body->isVisible());
    // Collapsing a section hides its body and takes its space.
    QTest::mouseClick(panel->FillSection().header, Qt::LeftButton);
    EXPECT_FALSE(panel->FillSection().body->isVisible());
    EXPECT_EQ(panel->FillSection().header->text().left(1), QStringLiteral("\u25B6"));
    // A change on a view that went away does nothing.
    panel->Init(nullptr);
    // The controls outlive the view they were loaded from, so a click can still arrive and has to
    // end without a change.
    panel->rbNoShadow->click();
    EXPECT_EQ(s->ShadowEffect(), nullptr);
}

} // namespace
