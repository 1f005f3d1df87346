// The quick formats in the object format panel on a real view with its
// undo log: tiles applied as one step each (also while an editor is open),
// which tiles a selection shows, the theme list and the current theme
// across restarts and look changes, and tile pictures against our own
// drawing.
#include "../kit/PanelFixture.h"

#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"
#include "panels/kit/PanelPictures.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/themes/QuickFormats.h"

#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"
#include "shell/DataPaths.h"
#include "shell/Helpers.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Fixture for a format panel on a real view. The panel is built at the first call of Panel(), so a
// test can change the settings before that and have the panel start with them. Clicks, undo and
// selection go through the view fixture it inherits from.
class QuickFormat : public ::testing::Test, public TPanelViewFixture {
protected:
    QuickFormat()
    {
        // The data folder is set first so that it is in place when the gallery loads its
        // resources.
        SetDataFolder(QStringLiteral(PICTOVA_DATA_DIR));
        auto gallery = std::make_unique<TFrmPopup>();
        gallery->LoadResources(false);
        // The services own the gallery from here on; the context below only points to the settings
        // and services, which therefore have to outlive the panel.
        services.gallery = std::move(gallery);
        context.settings = &settings;
        context.services = &services;
    }
    ~QuickFormat() override
    {
        // The panel goes first, while the data folder, the settings and the services it was built
        // with are still there.
        panel.reset();
        SetDataFolder(QString());
    }
    TfrmFormatObject& Panel()
    {
        // After panel.reset() the next call builds a new panel from the settings, which is how a
        // test plays a restart. The layout is done at once, so tiles have their places before a
        // test clicks on them.
        if (!panel) {
            panel = std::make_unique<TfrmFormatObject>(context);
            panel->Widget()->resize(300, 900);
            panel->Widget()->show();
            q()->RelayoutNow();
        }
        return *panel;
    }
    // This does not create the panel as Panel() and List() do, so one of them has to be called
    // first.
    TQuickFormats* q() { return panel->QuickFormats(); }
    TFwhListbox* List() { return Panel().Widget()->findChild<TFwhListbox*>(QStringLiteral("quickFormatList")); }
    void Load(std::initializer_list<TKRVObject*> objects)
    {
        // The selection has to be made before Init, which sets the panel up for what is selected
        // in the view.
        Select(objects);
        Panel().Init(view.get());
    }
    // A user's click on a tile.
    void Click(int index)
    {
        // The tile is scrolled into view first, since a click outside the viewport would miss it.
        // A tile without a rectangle, such as a hidden one, fails here; the assertion leaves only
        // this method and the test goes on.
        TFwhListbox* list = List();
        list->scrollToItem(list->item(index));
        const QRect r = list->visualItemRect(list->item(index));
        ASSERT_FALSE(r.isEmpty()) << index;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    TKRVText* Text(QRectF r, bool html)
    {
        auto* text = Add<TKRVText>(r);
        text->SetIsHTML(html);
        text->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:15px;color:#000000\">hi</p></body>"));
        return text;
    }
    // The wide type keeps an opaque colour positive: 0xFF000000 stays 4278190080 and compares
    // equal to the constants in the tests.
    static int64_t TextColor(TKRVTextShape* t)
    {
        TKRVTextFormat f;
        t->GetTextFormat(f);
        return f.Color;
    }
    std::vector<int> ShownTiles(TKRVQuickformat::TKind kind)
    {
        std::vector<int> shown;
        // Tile numbers and list rows are the same, headers included, so one index serves both the
        // tile and the row's visibility.
        for (int k = 0; k < q()->TileCount(); ++k)
            if (q()->Tile(k)->Kind == kind && !List()->isRowHidden(k))
                shown.push_back(k);
        return shown;
    }

    TUserdata settings;
    TShellServices services;
    TPanelContext context;
    std::unique_ptr<TfrmFormatObject> panel;
};

} // namespace

TEST_F(QuickFormat, GalleryHoldsTheTilesInOrder)
{
    TFwhListbox* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(Panel().Widget()->findChild<QToolButton*>(QStringLiteral("themeButton")), nullptr);
    // Checked first because the fixed positions used below would otherwise reach past the end.
    ASSERT_GT(q()->TileCount(), kFirstShapeTile);
    EXPECT_EQ(list->count(), q()->TileCount());
    for (int k = 0; k < kColorTiles; ++k)
        EXPECT_EQ(q()->Tile(k)->Kind, TKRVQuickformat::TKind::Color);
    EXPECT_TRUE(list->IsHeader(kColorTiles));
    EXPECT_EQ(list->item(kColorTiles)->text(), QStringLiteral("Apply Shadow"));
    // The first shadow tile removes the shadow and has the preset -1. Preset n, counted from 1, is
    // n tiles further on.
    EXPECT_EQ(q()->Tile(kFirstShadowTile)->ShadowPreset, -1);
    EXPECT_EQ(list->item(kFirstShadowTile)->toolTip(), QStringLiteral("No shadow"));
    EXPECT_EQ(list->item(kFirstShadowTile + 5)->toolTip(), QStringLiteral("Shadow Preset 5"));
    EXPECT_EQ(list->item(kFirstShapeTile - 1)->text(), QStringLiteral("Change Shape"));
    // One shape tile per gallery item, at most 12 step callouts.
    auto* gallery = dynamic_cast<TFrmPopup*>(services.gallery.get());
    // Step callouts count for at most 12: a list of 15 would add 12, while the other lists add
    // their full count.
    int shapes = 0;
    for (int id = 0; id < kGalleryListCount; ++id) {
        const int n = gallery->List(TGalleryListId(id))->count();
        shapes += TGalleryListId(id) == TGalleryListId::StepCallouts ? std::min(n, 12) : n;
    }
    EXPECT_EQ(q()->TileCount() - kFirstShapeTile, shapes);
    // Square items: trunc((width - 20) / 6).
    EXPECT_EQ(list->ItemWidth(), (list->width() - 20) / 6);
    EXPECT_EQ(list->ItemHeight(), list->ItemWidth());
    // The first theme of the list with the default settings; hints in web form.
    EXPECT_EQ(q()->CurrentTheme(), QStringLiteral("-15511953,-22494,-4467506,-4259840,-2894893"));
    // A colour tile's index is its row times 6 plus its column. Column 1 is the first theme
    // colour: -15511953 is 0xFF134E6F, the #134E6F of the hint.
    EXPECT_EQ(list->item(1 * 6 + 1)->toolTip(), QStringLiteral("Colored fill: #134E6F, darker outline"));

    // The tile under the mouse is highlighted; a header never is.
    auto moveTo = [&](int index) {
        list->scrollToItem(list->item(index));
        const QPoint at = list->visualItemRect(list->item(index)).center();
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    };
    // Tile 8 is row 1, column 2. Exactly one selected item means the highlight moves along with
    // the mouse and does not pile up; over the header it goes away.
    moveTo(8);
    EXPECT_TRUE(list->item(8)->isSelected());
    EXPECT_EQ(list->selectedItems().size(), 1);
    moveTo(kColorTiles);
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

TEST_F(QuickFormat, ColourTilesApplyAsOneStep)
{
    Panel();
    // A shape without outline: fill, outline, thickness 0 becomes 1.
    TKRVShape* shape = Rect(slide, QRectF(10, 10, 100, 60));
    Load({shape});
    int before = Steps();
    // The gradient starts 125 lighter in each channel: 0x13, 0x4E and 0x6F plus 0x7D give 0x90,
    // 0xCB and 0xEC. It ends in the theme colour itself, which is also the outline.
    Click(3 * 6 + 1); // gradient, dark outline, first theme colour
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(shape->FillType(), TFillType::GradientLinear);
    EXPECT_EQ(shape->FillGradientDirection(), 90);
    EXPECT_EQ(shape->FillColor(), 0xFF90CBECu);
    EXPECT_EQ(shape->FillColor2(), 0xFF134E6Fu);
    EXPECT_EQ(shape->Stroke().Kind(), TBrushKind::Solid);
    EXPECT_EQ(shape->Stroke().Thickness(), 1.0f);
    EXPECT_EQ(shape->Stroke().Color(), 0xFF134E6Fu);
    // A single undo takes back fill and outline together, so the shape is again without an outline
    // as it began.
    Undo();
    EXPECT_EQ(shape->Stroke().Kind(), TBrushKind::None);

    // Text boxes take the first row only (no fill, black text): a rich text
    // on the slide and a plain text in a group get black text and keep
    // their own fill and outline; the text of a shape follows its fill.
    TKRVText* rich = Text(QRectF(10, 100, 200, 50), true);
    TKRVText* plain = Text(QRectF(10, 200, 200, 50), false);
    TKRVText* other = Text(QRectF(300, 200, 200, 50), false);
    TKRVGroup* group = Group({plain, other});
    ASSERT_NE(group, nullptr);
    for (TKRVText* t : {rich, plain}) {
        SCOPED_TRACE(t->IsHTML() ? "rich" : "plain");
        // The text is made red and checked, so that the black found after the click is known to
        // come from the tile. Rich and plain texts have their own methods for setting the format.
        TKRVTextFormat red;
        InitTextFormat(red);
        red.Color = 0xFFFF0000;
        if (t->IsHTML())
            t->SetTextFormat(red);
        else
            t->SetPlainTextFormat(red);
        ASSERT_EQ(TextColor(t), 0xFFFF0000);
        // The text is selected by itself, as the plain one sits inside a group and the group must
        // not be what the tile is applied to.
        sel->ClearSelection(true);
        sel->AddOrRemoveObject(t, false);
        Panel().Init(view.get());
        // The rows with a fill are hidden for a text box; tile 1 * 6 + 1 is the first theme colour
        // in the second row.
        EXPECT_TRUE(List()->isRowHidden(1 * 6 + 1));
        before = Steps();
        Click(0 * 6 + 1);
        EXPECT_EQ(Steps(), before + 1);
        EXPECT_EQ(TextColor(t), 0xFF000000);
        EXPECT_EQ(t->Stroke().Kind(), TBrushKind::None);
    }
    shape->SetIsHTML(false);
    shape->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:15px;color:#000000\">x</p></body>"));
    Load({shape});
    // The text colour goes by the luminance of the fill: #134E6F has about 0.067 and gets white,
    // #BBD4CE has about 0.62 and gets black.
    Click(1 * 6 + 1); // dark fill: white text
    EXPECT_EQ(TextColor(shape), 0xFFFFFFFF);
    Click(1 * 6 + 3); // $FFBBD4CE: black text
    EXPECT_EQ(TextColor(shape), 0xFF000000);

    // A drop step with an eye keeps black text on a dark fill.
    auto* step = Add<TKRVStepCallout>(QRectF(400, 10, 60, 60));
    step->SetStepType(TStepType::StepDropEye);
    Load({step});
    // The preference is taken from the selected step, and it wins over the luminance rule that
    // gave the shape above white text on the same fill.
    EXPECT_TRUE(q()->PreferTextBlack());
    Click(1 * 6 + 1);
    EXPECT_EQ(step->FillColor(), 0xFF134E6Fu);
    EXPECT_EQ(TextColor(step), 0xFF000000);
}

TEST_F(QuickFormat, ShadowTiles)
{
    Panel();
    // Index 2 is the third preset. The panel already exists, so the palette is built again to
    // bring the changed text into its tile.
    settings.SetShadowPreset(2, QStringLiteral("30,5,$FFFF0000"));
    q()->BuildPaletteList();
    TKRVShape* shape = Rect(slide, QRectF(100, 100, 100, 60));
    // The shadow's direction is kept relative to the turned shape, so the rotation is subtracted:
    // 45 - 90 = -45, which is 315. The third preset gives 30 - 90 = -60, which is 300.
    shape->SetRotationAngle(90);
    Load({shape});
    Click(kFirstShadowTile + 1); // preset 1: 45 degrees
    ASSERT_NE(shape->ShadowEffect(), nullptr);
    EXPECT_FLOAT_EQ(shape->ShadowEffect()->Direction(), 315);
    EXPECT_FLOAT_EQ(shape->ShadowEffect()->Distance(), 3);
    EXPECT_FLOAT_EQ(shape->ShadowEffect()->Softness(), 0.3f);
    // Read back into the panel, the rotation is added again: 315 + 90 is 405, or 45 degrees, so
    // the direction button shows tag 1 and not the stored 315.
    Panel().Init(view.get());
    EXPECT_EQ(ControlTag(Panel().btnShadowDirection), 1);
    // Three fields: the softness takes its default.
    Click(kFirstShadowTile + 3);
    EXPECT_FLOAT_EQ(shape->ShadowEffect()->Direction(), 300);
    EXPECT_EQ(shape->ShadowEffect()->ShadowColor(), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(shape->ShadowEffect()->Softness(), 0.3f);
    const int before = Steps();
    Click(kFirstShadowTile); // no shadow
    // The effect object itself is removed, not just made invisible, and that takes one undo step
    // like the other tiles.
    EXPECT_EQ(shape->ShadowEffect(), nullptr);
    EXPECT_EQ(Steps(), before + 1);
}

TEST_F(QuickFormat, ShapeTileAndVisibility)
{
    Panel();
    TKRVShape* shape = Rect(slide, QRectF(10, 10, 100, 60));
    auto* line = Add<TKRVLine>(QRectF(10, 300, 200, 40));
    auto* marker = Add<TKRVMarker>(QRectF(300, 300, 100, 20));
    auto* picture = Add<TKRVImage>(QRectF(400, 10, 100, 100));
    // The picture gets real pixels, so it is selected as a loaded image and not as an empty one.
    QImage pixels(20, 20, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    picture->Bitmap().Assign(pixels);

    // Each case names an object, the number of colour tiles it should show and a check for the
    // shape samples on offer. 42 is the full seven rows of six; 6 is the first row alone.
    struct Case {
        const char* what;
        TKRVObject* object;
        int colourTiles;
        std::function<bool(TKRVObject*)> sampleOk;
    };
    // The shape case compares the class name exactly, so derived classes are refused, which a
    // dynamic_cast would let through. A picture accepts derived shapes too, except callouts.
    const Case cases[] = {
        {"shape", shape, 42, [](TKRVObject* s) { return s->ClassName() == QStringLiteral("TKRVShape"); }},
        {"line", line, 6, [](TKRVObject* s) { return dynamic_cast<TKRVLine*>(s) != nullptr; }},
        {"marker", marker, 6, [](TKRVObject* s) { return dynamic_cast<TKRVMarker*>(s) != nullptr; }},
        {"picture", picture, 6,
         [](TKRVObject* s) {
             return dynamic_cast<TKRVShape*>(s) && !dynamic_cast<TKRVCalloutShape*>(s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({c.object});
        EXPECT_EQ(ShownTiles(TKRVQuickformat::TKind::Color).size(), size_t(c.colourTiles));
        // The shadow tiles do not depend on the kind of object: "no shadow" and the five presets
        // make six.
        EXPECT_EQ(ShownTiles(TKRVQuickformat::TKind::Shadow).size(), 6u);
        const std::vector<int> shapes = ShownTiles(TKRVQuickformat::TKind::Shape);
        // Without this an empty list would pass, since the loop below would have nothing to check.
        EXPECT_FALSE(shapes.empty());
        for (int k : shapes)
            EXPECT_TRUE(c.sampleOk(q()->Tile(k)->ShapeTemplate)) << q()->Tile(k)->ShapeTemplate->Name().toStdString();
    }

    // A shape tile gives the rectangle the sample's outline.
    Load({shape});
    // The sample is looked up by name because its position depends on what the gallery holds; an
    // ellipse is sure to differ from the rectangle's outline.
    int ellipse = -1;
    for (int k : ShownTiles(TKRVQuickformat::TKind::Shape))
        if (q()->Tile(k)->ShapeTemplate->Name().contains(QStringLiteral("ELLIPSE"), Qt::CaseInsensitive)
            || q()->Tile(k)->ShapeTemplate->Name().contains(QStringLiteral("CIRCLE"), Qt::CaseInsensitive)) {
            ellipse = k;
            break;
        }
    ASSERT_GE(ellipse, 0);
    // The outlines are compared as path data, which shows the change of shape and, after the undo,
    // that the rectangle is back exactly.
    const QString before = shape->PathDataFromShape(shape->Shape(), false)->Data();
    const int steps = Steps();
    Click(ellipse);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_NE(shape->PathDataFromShape(shape->Shape(), false)->Data(), before);
    Undo();
    EXPECT_EQ(shape->PathDataFromShape(shape->Shape(), false)->Data(), before);
}

TEST_F(QuickFormat, TileDuringAnEditEndsItFirst)
{
    Panel();
    TKRVText* text = Text(QRectF(10, 10, 300, 80), false);
    TKRVTextFormat red;
    InitTextFormat(red);
    red.Color = 0xFFFF0000;
    // Red text is needed so that the tile's black can be told from the colour before, both after
    // the click and after the first undo.
    text->SetPlainTextFormat(red);
    Load({text});
    const QString original = text->BodyHTML();
    const int before = Steps();
    sel->StartEdit(0, 0);
    ASSERT_NE(sel->Editor(), nullptr);
    // Control and End take the caret behind the existing text, so the typed words are added to it.
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view.get(), QStringLiteral(" more"));
    Click(0 * 6 + 1);
    EXPECT_FALSE(sel->IsEditing());
    EXPECT_TRUE(text->PlainText().contains(QStringLiteral("more")));
    EXPECT_EQ(TextColor(text), 0xFF000000);
    // Ending the edit writes the typed text as a step of its own before the tile adds the second.
    // Were the order reversed, the first undo would take back the words and leave the black text.
    EXPECT_EQ(Steps(), before + 2);
    // Undo takes back the tile, then the edit.
    Undo();
    EXPECT_EQ(TextColor(text), 0xFFFF0000);
    EXPECT_TRUE(text->PlainText().contains(QStringLiteral("more")));
    Undo();
    EXPECT_EQ(text->BodyHTML(), original);
}

TEST_F(QuickFormat, ThemeListAndCurrentTheme)
{
    // The settings are made before the panel is first asked for, so it starts with two custom
    // themes and no built-in group. The short text shows how colours that are not given are filled
    // in with -1.
    settings.CLR() = QStringList{QStringLiteral("1,2"), QStringLiteral("-65536,-65536,-65536,-65536,-65536")};
    settings.SetDefaultThemes(0);
    QListWidget* themes = Panel().QuickFormats()->ThemeList();
    // The custom group only, its texts as the list reads them.
    ASSERT_EQ(themes->count(), 3);
    EXPECT_EQ(themes->item(1)->data(kThemeTextRole).toString(), QStringLiteral("1,2,-1,-1,-1"));
    // Without a stored theme the first one is taken: the gallery reads it.
    EXPECT_EQ(q()->CurrentTheme(), QStringLiteral("1,2,-1,-1,-1"));

    // Picking the red theme from the list the button opens.
    QTest::mouseClick(Panel().ThemeButton(), Qt::LeftButton);
    TFrmPopup* popup = q()->Popup();
    ASSERT_TRUE(popup->PopupVisible());
    // The list opens with the current theme selected, here the first one below the header.
    EXPECT_EQ(themes->currentRow(), 1);
    QTest::mouseClick(themes->viewport(), Qt::LeftButton, {}, themes->visualItemRect(themes->item(2)).center());
    EXPECT_FALSE(popup->PopupVisible());
    EXPECT_EQ(Panel().ColorTheme(), QStringLiteral("-65536,-65536,-65536,-65536,-65536"));
    // Tile 1 * 6 + 2 shows the second theme colour as a solid fill, so red there means the tiles
    // were coloured anew by the pick.
    EXPECT_EQ(q()->Tile(1 * 6 + 2)->FillColor1, 0xFFFF0000u);

    // The custom entry deleted: nothing is selected, the tiles keep it.
    settings.CLR().removeLast();
    q()->BuildPaletteList();
    EXPECT_EQ(q()->CurrentTheme(), QStringLiteral("-65536,-65536,-65536,-65536,-65536"));
    q()->ShowThemeList();
    EXPECT_EQ(themes->currentRow(), -1);
    EXPECT_TRUE(themes->selectedItems().isEmpty());
    popup->HidePopup();

    // A restart reads the stored theme; a look change rebuilds the list and
    // keeps it.
    settings.SetColorTheme(*Panel().ColorTheme());
    settings.SetDefaultThemes(1);
    panel.reset();
    EXPECT_EQ(Panel().ColorTheme(), QStringLiteral("-65536,-65536,-65536,-65536,-65536"));
    // The old list was destroyed with the old panel, so the pointer has to be fetched again.
    themes = q()->ThemeList();
    // One custom header and one theme, then the Modern header and its 17 themes: 20 rows.
    EXPECT_EQ(themes->count(), 1 + 1 + 1 + 17);
    settings.SetDefaultThemes(7);
    Panel().AppearanceChanged(true);
    // With all groups on there are three built-in headers and 17 + 28 + 28 themes below the two
    // custom rows, 78 in total.
    EXPECT_EQ(themes->count(), 1 + 1 + 3 + 17 + 28 + 28);
    EXPECT_EQ(Panel().ColorTheme(), QStringLiteral("-65536,-65536,-65536,-65536,-65536"));
}

TEST_F(QuickFormat, EmptySettingsShowTheModernThemes)
{
    // With neither a custom theme nor a group there would be nothing to choose from. The list
    // falls back to the Modern group, its header and 17 themes, and the setting itself is changed
    // from 0 to 1.
    settings.CLR().clear();
    settings.SetDefaultThemes(0);
    QListWidget* themes = Panel().QuickFormats()->ThemeList();
    ASSERT_EQ(themes->count(), 18);
    EXPECT_EQ(themes->item(0)->text(), QStringLiteral("Modern Themes"));
    EXPECT_EQ(settings.DefaultThemes(), 1);
}

TEST_F(QuickFormat, TilesLookAsWeDrawThem)
{
    // The selected object is an ellipse, and TileShape below hands the same sample to the
    // reference drawing that the list uses for its tiles.
    TKRVShape* shape = Ellipse(slide, QRectF(10, 10, 120, 80));
    Load({shape});
    // Room for every colour row and the shadow tiles.
    Panel().Splitter()->setSizes({600, 200});
    // The new sizes are laid out before the picture is taken, otherwise the tiles would be grabbed
    // at their old places or cut off.
    q()->RelayoutNow();
    TFwhListbox* list = List();
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // One tile of each sort: solid fill, gradient, outline without fill, the semitransparent row
    // and a shadow.
    for (int index : {1 * 6 + 1, 3 * 6 + 2, 0 * 6 + 0, 6 * 6 + 4, kFirstShadowTile + 1}) {
        SCOPED_TRACE(index);
        const QRect r = list->visualItemRect(list->item(index));
        ASSERT_FALSE(r.isEmpty());
        QImage want(r.size(), QImage::Format_ARGB32);
        // The background is painted first because the semitransparent tile and the shadow blend
        // with it; on another colour they would come out differently.
        want.fill(list->viewport()->palette().color(QPalette::Base));
        {
            QPainter p(&want);
            // The reference is drawn at the origin in the size of the list's tile, so it can be
            // compared pixel by pixel with the part cut out of the grabbed picture.
            QuickformatItemPaint(p, *q()->Tile(index), QRect(QPoint(0, 0), r.size()), q()->TileShape());
        }
        const QImage got = shown.copy(r);
        int off = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const QColor a = got.pixelColor(x, y), b = want.pixelColor(x, y);
                // The differences of the three channels are added up and may reach 24, which
                // allows for small rounding in blending and smoothing.
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24)
                    ++off;
            }
        // Up to one pixel in fifty may be off: a tile of 40 by 40 has 1600 pixels and may have 32.
        EXPECT_LE(off, r.width() * r.height() / 50);
        // Not blank: the tile shows more than the background.
        EXPECT_NE(got.pixelColor(r.width() / 2, r.height() / 2), want.pixelColor(0, 0));
    }
}
