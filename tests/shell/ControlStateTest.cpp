/*
 * Checks what the main window enables and displays for a given document state: actions, side
 * panel, status text and zoom controls. The tests drive the fixture's view through selections,
 * locks, modes and zoom, then read the resulting widgets. A selection changed object by object is
 * followed by DisplaySelection, and a changed favorites path by UpdateControls, before the
 * controls are read. Two helpers supply a gallery that only names a file and a picture with
 * fractional bounds.
 */
#include "CommandsSupport.h"

#include "shell/InsertGallery.h"
#include "shell/ToolsPane.h"

#include "model/KRVImage.h"

#include <QImage>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Only FavFile carries information here; there is no canvas to return and the popup calls do
// nothing, so the tests need no gallery window or resources.
class TFavoritesGallery : public InsertGallery {
public:
    QString file;
    TKRVCanvas* FavCanvas() override { return nullptr; }
    QString FavFile() const override { return file; }
    void LoadResources(bool) override {}
    void ShowPopup(QWidget*, TGalleryPopup) override {}
    void HidePopup() override {}
};

TKRVImage* Picture(TCommandsFixture& f, int width, int height)
{
    auto* p = new TKRVImage(f.view->CNV());
    p->SetParent(f.slide);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    p->Bitmap().Assign(image);
    // The fractions are chosen for the status text, which shows a picture in whole pixels: 10.4
    // becomes 10, 20.6 becomes 21 and 80.5 becomes 80.
    p->SetPosition(QPointF(10.4, 20.6));
    p->SetSize(80.5, 60);
    return p;
}

} // namespace

TEST(ControlState, EnablingFollowsViewSelectionAndLock)
{
    TCommandsFixture f(false);
    // No document: the tools pane is gone and the zoom shows 100 %.
    EXPECT_TRUE(f.w->ToolsPane()->Pane()->isHidden());
    EXPECT_EQ(f.w->ToolsPane()->ZoomButton()->text(), QStringLiteral("100% \u25BC"));
    for (const char* name : {"actSave", "actSaveAs", "actUndo", "actZoomIn", "actAutosize", "actFormatPainter"})
        EXPECT_FALSE(f.Action(name)->isEnabled()) << name;
    // Creating a document needs no open view, so this one stays available.
    EXPECT_TRUE(f.Action("actNew")->isEnabled());

    f.NewDocument();
    EXPECT_FALSE(f.w->ToolsPane()->Pane()->isHidden());
    TKRVShape* a = f.Shape(0, 0, 10, 10);
    TKRVShape* b = f.Shape(20, 0, 10, 10);
    TKRVShape* c = f.Shape(40, 0, 10, 10);

    struct Row {
        int count;
        bool locked;
        // Expected: position, align, spaced align, flip, group, painter.
        bool position, align, spaced, flip, group, painter;
    };
    // The last row has two objects selected but only the first locked: one locked object is enough
    // to turn off positioning, aligning and flipping, while grouping stays on.
    const Row rows[] = {
        {0, false, false, false, false, false, false, false},
        {1, false, true, false, false, true, false, true},
        {2, false, true, true, false, true, true, false},
        {3, false, true, true, true, true, true, false},
        {2, true, false, false, false, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.count << (r.locked ? " locked" : ""));
        // Assigned on every pass, so a row without a lock also resets it. It has to come before
        // DisplaySelection, the last refresh ahead of the checks.
        a->SetLocked(r.locked);
        const std::vector<TKRVObject*> all{a, b, c};
        // Takes the first r.count objects; a count of 0 gives an empty selection.
        const std::vector<TKRVObject*> chosen(all.begin(), all.begin() + r.count);
        f.Selection().ClearSelection(true);
        for (TKRVObject* o : chosen)
            f.Selection().AddOrRemoveObject(o, false);
        f.Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        EXPECT_EQ(f.Action("actPositionSize")->isEnabled(), r.position);
        EXPECT_EQ(f.Action("actCenterObjects")->isEnabled(), r.position);
        EXPECT_EQ(f.Action("actAlignTop")->isEnabled(), r.align);
        EXPECT_EQ(f.Action("actAlignSeqHorzSpace")->isEnabled(), r.spaced);
        EXPECT_EQ(f.Action("actFlipHorz")->isEnabled(), r.flip);
        EXPECT_EQ(f.Action("actGroupObjects")->isEnabled(), r.group);
        EXPECT_EQ(f.Action("actFormatPainter")->isEnabled(), r.painter);
        // Delete and zoom do not depend on the row: they stay on with nothing selected and with a
        // locked object.
        EXPECT_TRUE(f.Action("actSelectDelete")->isEnabled());
        EXPECT_TRUE(f.Action("actZoomIn")->isEnabled());
    }
    // Unlocked again, so that the picture menu below is hidden because of the kind of object and
    // not because of a lock.
    a->SetLocked(false);

    // One picture offers the picture commands' menu.
    TKRVImage* picture = Picture(f, 4, 3);
    f.Select({picture});
    EXPECT_TRUE(f.w->Actions().Menu(QStringLiteral("mnuEditPicture"))->menuAction()->isVisible());
    f.Select({a});
    EXPECT_FALSE(f.w->Actions().Menu(QStringLiteral("mnuEditPicture"))->menuAction()->isVisible());
}

TEST(ControlState, FavoritesDocumentDisablesItsOwnCommands)
{
    auto gallery = std::make_unique<TFavoritesGallery>();
    // The raw pointer is taken before the move; afterwards the services own the gallery, and g is
    // good for as long as f lives.
    TFavoritesGallery* g = gallery.get();
    // Starts without a document, so the gallery is in place before the first view exists.
    TCommandsFixture f(false);
    f.services.gallery = std::move(gallery);
    f.NewDocument();
    g->file = f.view->Filename();
    // Setting the plain field tells nobody, so the controls have to be refreshed by hand.
    f.w->UpdateControls(1);
    // Reads the inputs directly as well, which separates recognizing the favorites document from
    // disabling its actions.
    const TControlInputs in = ReadControlInputs(f.view, g->FavFile());
    EXPECT_TRUE(in.isFavoritesDoc);
    EXPECT_FALSE(f.Action("btnInsertFav")->isEnabled());
    EXPECT_FALSE(f.Action("mnuFileManageFavorites")->isEnabled());
    EXPECT_FALSE(f.Action("actAddToFavorites")->isEnabled());
}

TEST(ControlState, SidePanelSequence)
{
    TCommandsFixture f;
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::Slide);
    TKRVShape* a = f.Shape(0, 0, 10, 10);
    f.Select({a});
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::Object);
    // The animation mode keeps its panel while objects are selected.
    f.Run("actAnimate");
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::Animation);
    f.Select({a});
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::Animation);
    f.Selection().ClearSelection(true);
    f.Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::Animation);
    // Switching the mode off with nothing selected falls back to the slide panel, not to the
    // object panel shown earlier.
    f.Run("actAnimate");
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::Slide);

    // No view: nothing shows.
    f.view->SetAnyChanges(false);
    f.Run("actClose");
    EXPECT_EQ(f.panes->Last(), TFormatPaneKind::None);
    EXPECT_TRUE(f.w->ToolsPane()->Pane()->isHidden());
}

TEST(ControlState, StatusTexts)
{
    TCommandsFixture f;
    TKRVShape* a = f.Shape(10.5, 20, 100, 50.3);
    a->SetName(QStringLiteral("Box"));
    // A shape's numbers keep at most one decimal: 12.34 shows as 12.3, and 20 has no decimal at
    // all.
    a->SetRotationAngle(12.34f);
    f.Select({a});
    EXPECT_EQ(f.w->Controls().StatusLabel()->Text(),
              QStringLiteral("Box, X=10.5px  Y=20px  W=100px  H=50.3px  Rotation=12.3\u00B0"));

    // For a picture the text adds the bitmap's own 640 x 480 pixels, independent of the 80.5 by 60
    // it takes up on the slide.
    TKRVImage* picture = Picture(f, 640, 480);
    picture->SetName(QStringLiteral("Shot"));
    f.Select({picture});
    EXPECT_EQ(f.w->Controls().StatusLabel()->Text(),
              QStringLiteral("Shot, X=10px  Y=21px  W=80px  H=60px (Physical size: 640 x 480)  Rotation=0\u00B0"));

    // With several objects only their number is shown, even when their kinds differ.
    f.Select({a, picture, f.Shape(0, 0, 5, 5)});
    EXPECT_EQ(f.w->Controls().StatusLabel()->Text(), QStringLiteral("3 objects selected"));
    f.Selection().ClearSelection(true);
    f.Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    EXPECT_TRUE(f.w->Controls().StatusLabel()->Text().isEmpty());
}

TEST(ControlState, StatusLabelPaintsItsBacking)
{
    TCommandsFixture f;
    TStatusLabel* label = f.w->Controls().StatusLabel();
    label->SetText(QStringLiteral("3 objects selected"));
    for (bool dark : {false, true}) {
        label->SetDark(dark);
        QImage shot(label->size(), QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency, any alpha found later was painted by render().
        shot.fill(Qt::transparent);
        label->render(&shot);
        const QRect backing = label->BackingRect();
        ASSERT_FALSE(backing.isEmpty());
        EXPECT_LT(backing.width(), label->width());
        // Half-transparent backing inside, nothing past the text.
        const QColor inside = shot.pixelColor(backing.right() - 2, backing.center().y());
        EXPECT_NEAR(inside.alpha(), 128, 3);
        EXPECT_EQ(inside.lightness() > 128, !dark);
        EXPECT_EQ(shot.pixelColor(backing.right() + 4, backing.center().y()).alpha(), 0);
    }
}

TEST(ControlState, ZoomDisplayAndInverseSlider)
{
    // The scale has two slopes: above 1, (2 - 1) / 9 * 100 = 11.1; below 1, (0.5 - 1) / 0.98 * 100
    // = -51.0.
    EXPECT_NEAR(SliderFromZoom(2), 11.1, 0.05);
    EXPECT_NEAR(SliderFromZoom(0.5), -51.0, 0.05);
    EXPECT_EQ(SliderFromZoom(1), 0);
    // The values stay away from 0, because sliders close to it snap to zoom 1 (0.4 does) and could
    // not be recovered.
    for (double v : {-100.0, -37.0, 20.0, 100.0})
        EXPECT_NEAR(SliderFromZoom(ZoomFromSlider(v)), v, 1e-9);
    EXPECT_EQ(ZoomButtonText(2), QStringLiteral("200% \u25BC"));

    TCommandsFixture f;
    f.view->SetZoom(2, 0);
    EXPECT_EQ(f.w->ToolsPane()->ZoomButton()->text(), QStringLiteral("200% \u25BC"));
    EXPECT_EQ(f.w->ToolsPane()->ZoomButton()->toolTip(), QStringLiteral("Zoom 200%"));
    // The slider holds integers, so 11.1 is shown as 11.
    EXPECT_EQ(f.w->ToolsPane()->ZoomSlider()->value(), 11);
    // Setting the slider from the zoom ran no zoom command.
    EXPECT_FLOAT_EQ(f.view->GetZoom(), 2);
}
