// The picture panel driving a real picture editor: the crop page (corners,
// trim, crop shapes, permanent crop), the effect page (colour
// modifications, the region list and its menu, the selected regions'
// controls, the coalesced render) and the skew presets.
#include "EventWaits.h"
#include "PicturePanelFixture.h"

#include "TestSupport.h"
#include "editing/ImageEditorGeometry.h"

#include "model/KRVShape.h"
#include "model/ShapeControls.h"
#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"
#include "panels/kit/ColorButton.h"
#include "shell/DataPaths.h"
#include "panels/kit/NumberBox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
using K = TKRVImageEffect::TEffectKind;
using TPopupFrom = TFrmFormatImage::TPopupFrom;

// Writes to the picture's own list, so the tests call it before Edit() opens the editor. The
// bitmap is rebuilt by hand because the list is changed directly.
void AddRegion(TKRVImage* p, K kind, QRect r, int v1 = 10)
{
    p->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(kind, r, v1));
    p->RebuildBitmap();
}

// The list's entries (without "Add Effect") as kinds.
std::vector<K> Entries(const TFrmFormatImage& panel)
{
    // Each entry carries the address of its effect as a number under Qt::UserRole. The add item is
    // skipped, as it stands for no effect. The addresses are good as long as the effects are
    // alive.
    std::vector<K> kinds;
    QListWidget* list = panel.EffectList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i) != panel.AddEffectItem())
            kinds.push_back(reinterpret_cast<TKRVImageEffect*>(list->item(i)->data(Qt::UserRole).value<quintptr>())->EffectKind);
    return kinds;
}

// Clears the selection first, so that exactly the given rows end up selected. The rows must exist,
// since item() returns null for any other. Selecting raises the list's signals, so the panel
// reacts as it does to a user's pick.
void SelectEntries(TFrmFormatImage& panel, std::initializer_list<int> rows)
{
    QListWidget* list = panel.EffectList();
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

// Takes the path of the menu without opening it. The menu has to be prepared for its origin before
// an action is chosen: the same kind adds a region when it comes from the add entry and changes
// the selected one when it comes from the type button.
void AddEffect(TFrmFormatImage& panel, K kind)
{
    panel.EffectList()->clearSelection();
    panel.AddEffectItem()->setSelected(true);
    panel.PrepareEffectTypeMenu(TPopupFrom::AddEffect);
    panel.EffectTypeChosen(panel.EffectTypeAction(int(kind)));
}

TEffectSelection Selected(TKRVImageEditor* e) { return e->ImageEffectsSelected(); }
} // namespace

// --------------------------------------------------------------------- crop

TEST(PicturePanelCrop, TrimsLoadAndApply)
{
    TPicturePanelFixture f(QSize(100, 50));
    TKRVImageEditor* e = f.Edit();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(f.panel->Page(), TFrmFormatImage::PageCrop);
    EXPECT_FALSE(f.panel->PermanentCropButton()->isEnabled()) << "neither crop nor clip";
    f.panel->TrimBar()->setValue(3);
    // Compared with a tolerance, as the rectangle holds floating-point values. 3 px off each side
    // of 100 x 50 leaves 94 x 44.
    EXPECT_TRUE(Near(e->GetClipRect(), QRectF(3, 3, 94, 44), 0.01));
    EXPECT_EQ(f.panel->TrimText()->text(), QStringLiteral("3px"));
    // A trim is a crop, so there is now something the permanent crop can cut away.
    EXPECT_TRUE(f.panel->PermanentCropButton()->isEnabled());
    f.sel()->EndEdit(true);

    // Reopened it shows the trim; an unequal crop shows none.
    f.Edit();
    EXPECT_EQ(f.panel->TrimBar()->value(), 3);
    f.sel()->EndEdit(false);
    // Left, top and bottom are inset by 3 but the right side by 7, so no single trim describes
    // this crop and the slider has to show 0.
    f.picture->SetImageCliprect(QRectF(3, 3, 90, 44));
    f.Edit();
    EXPECT_EQ(f.panel->TrimBar()->value(), 0);
}

TEST(PicturePanelCrop, RoundedCornersRoundTheCropAndComeBack)
{
    TPicturePanelFixture f(QSize(200, 100));
    TKRVImageEditor* e = f.Edit();
    // The editor keeps the chosen 256 as its radius, while the outline is capped at 50, half the
    // shorter side. The two values may therefore differ.
    f.panel->RadiusBar()->setValue(256);
    EXPECT_EQ(e->BorderRadius(), 256);
    // A reference into the editor, so it is not used after the edit has ended.
    const TPathData& shape = e->GetClipShape();
    EXPECT_EQ(shape.GetBounds(), QRectF(0, 0, 200, 100)) << "no crop: the whole picture";
    EXPECT_TRUE(shape.Data().startsWith(QStringLiteral("M0,50 C0,25 "))) << "at most half the shorter side";
    // The slider takes steps of 4, so 41 becomes 40. The text and the stored radius follow the
    // rounded value.
    f.panel->RadiusBar()->setValue(41);
    EXPECT_EQ(f.panel->RadiusBar()->value(), 40) << "steps of 4";
    EXPECT_EQ(f.panel->RadiusText()->text(), QStringLiteral("40px"));
    f.sel()->EndEdit(true);
    EXPECT_EQ(f.picture->ImageBorderRadius(), 40);
    f.Edit();
    EXPECT_EQ(f.panel->RadiusBar()->value(), 40);
    // A picture that kept only its outline shows the outline's radius.
    f.sel()->EndEdit(false);
    // Clears the stored number but keeps the outline, so the 40 shown next can come only from
    // reading the outline back.
    f.picture->SetImageBorderRadius(0);
    f.Edit();
    EXPECT_EQ(f.panel->RadiusBar()->value(), 40);
}

TEST(PicturePanelCrop, CropShapesAndTheRemoveItem)
{
    TPicturePanelFixture f(QSize(200, 100));
    TKRVCanvas templates;
    auto* star = new TKRVShape(&templates);
    star->SetBounds(0, 0, 100, 100);
    star->AddShape(new TEllipse(), true);
    f.panel->AddCropShapes({{QImage(), star}});
    // Two entries: the remove item comes first, followed by the added ellipse.
    QListWidget* shapes = f.panel->CropShapeList();
    ASSERT_EQ(shapes->count(), 2);
    f.picture->SetImageCliprect(QRectF(20, 10, 100, 60));
    TKRVImageEditor* e = f.Edit();
    // A radius is set first, so that the click on a shape can be seen to clear it: rounded corners
    // and a crop shape share the one outline, and the later choice replaces the earlier.
    f.panel->RadiusBar()->setValue(20);
    ASSERT_EQ(e->BorderRadius(), 20);
    f.panel->CropShapeClick(shapes, shapes->item(1));
    EXPECT_EQ(e->BorderRadius(), 0);
    EXPECT_EQ(f.panel->RadiusBar()->value(), 0);
    // The crop is inset by 20, 10, 80 and 30 from the sides of the picture, which is no even trim,
    // so the slider reads 0 although the crop remains.
    EXPECT_EQ(f.panel->TrimBar()->value(), 0);
    EXPECT_FALSE(e->GetClipShape().IsEmpty());
    EXPECT_TRUE(Near(e->GetClipRect(), QRectF(20, 10, 100, 60), 0.01)) << "the crop stays";
    f.panel->CropShapeClick(shapes, shapes->item(0));
    EXPECT_TRUE(e->GetClipShape().IsEmpty());
    // Removing goes further than choosing another shape: the rectangle of the crop goes as well,
    // which leaves nothing for the permanent crop.
    EXPECT_TRUE(IsNoCrop(e->GetClipRect())) << "the remove item shows the whole picture";
    EXPECT_FALSE(f.panel->PermanentCropButton()->isEnabled());
}

TEST(PicturePanelCrop, TheGallerysShapesAreOfferedAndAClickedOneIsApplied)
{
    // Has to come before the gallery loads its resources, since they are read from this folder.
    SetDataFolder(QStringLiteral(PICTOVA_DATA_DIR));
    TPicturePanelFixture f;
    auto gallery = std::make_unique<TFrmPopup>();
    gallery->LoadResources(false);
    // Collected in the order in which the panel is to offer them, so the comparison below can go
    // by index.
    std::vector<TKRVObject*> expected;
    for (TGalleryListId id : {TGalleryListId::ShapeBasic, TGalleryListId::ShapePaper, TGalleryListId::ShapeArrows})
        for (int i = 0; i < gallery->List(id)->count(); ++i)
            expected.push_back(TGalleryList::TemplateOf(gallery->List(id)->item(i)));
    // Guards the comparisons below: with an empty gallery they would pass without checking
    // anything.
    ASSERT_GT(expected.size(), 12u) << "the build's gallery document is read";
    // Moving the pointer does not move the gallery, so the templates in expected stay valid. It is
    // handed over before Edit(), because the list is read right after that.
    f.services.gallery = std::move(gallery);
    TKRVImageEditor* e = f.Edit();
    QListWidget* shapes = f.panel->CropShapeList();
    ASSERT_EQ(size_t(shapes->count()), 1 + expected.size()) << "the remove item, then basic, paper and arrow shapes";
    for (size_t i = 0; i < expected.size(); ++i) {
        const QListWidgetItem* item = shapes->item(int(i) + 1);
        EXPECT_EQ(TFrmFormatImage::CropShapeTemplate(item), expected[i]) << i;
        EXPECT_FALSE(TFrmFormatImage::CropShapePreview(item).isNull()) << "the gallery's picture " << i;
    }
    // A click on a shape cuts the picture to its outline.
    QListWidgetItem* shape = shapes->item(1);
    // The click uses viewport coordinates, so the entry must be scrolled into view or the click
    // would miss it.
    shapes->scrollToItem(shape);
    QTest::mouseClick(shapes->viewport(), Qt::LeftButton, {}, shapes->visualItemRect(shape).center());
    EXPECT_FALSE(e->GetClipShape().IsEmpty());
    EXPECT_TRUE(f.panel->PermanentCropButton()->isEnabled());
    // The folder applies to the whole program, so it is put back for the tests that follow.
    SetDataFolder(QString());
}

TEST(PicturePanelCrop, PermanentCropIsOneUndo)
{
    TPicturePanelFixture f(QSize(200, 100));
    TKRVImageEditor* e = f.Edit();
    f.panel->TrimBar()->setValue(5);
    ASSERT_TRUE(f.panel->PermanentCropButton()->isEnabled());
    // With the answer No the crop must leave the edit and its editor as they were. The click is
    // then repeated with Yes, which makes two questions in all.
    f.prompts->answer = false;
    QTest::mouseClick(f.panel->PermanentCropButton(), Qt::LeftButton);
    EXPECT_EQ(f.editor(), e) << "No keeps the edit open";
    f.prompts->answer = true;
    QTest::mouseClick(f.panel->PermanentCropButton(), Qt::LeftButton);
    EXPECT_EQ(f.prompts->asked.size(), 2);
    EXPECT_EQ(f.editor(), nullptr);
    // A trim of 5 takes 10 off each dimension, so 200 x 100 becomes 190 x 90. The crop is now part
    // of the bitmap, so the crop rectangle has to be empty, or it would cut a second time.
    EXPECT_EQ(f.picture->OrgBitmapRect(), RectLTRB(0, 0, 190, 90));
    EXPECT_TRUE(f.picture->ImageCliprect().isEmpty());
    // The trim set during the edit and the permanent crop form one step. A single undo brings back
    // the full bitmap without any crop, and nothing is left to undo.
    f.view->Undo();
    EXPECT_EQ(f.picture->OrgBitmapRect(), RectLTRB(0, 0, 200, 100));
    EXPECT_TRUE(f.picture->ImageCliprect().isEmpty()) << "as before the edit";
    EXPECT_FALSE(f.view->CanUndo());
}

// ------------------------------------------------------------------ effects

TEST(PicturePanelEffects, ColourModificationsComeAndGoAtTheFront)
{
    TPicturePanelFixture f;
    AddRegion(f.picture, K::Blur, RectLTRB(10, 10, 50, 50));
    TKRVImageEditor* e = f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageEffect), Qt::LeftButton);
    ASSERT_EQ(e->ImageEditMode(), TImageEditMode::Effect);
    // Each step is 10, counted from the neutral values: saturation 100 to 90, brightness 0 to 10,
    // contrast 0 to -10.
    f.panel->SaturationBox()->Step(-1);
    f.panel->BrightnessBox()->Step(1);
    f.panel->ContrastBox()->Step(-1);
    // A reference to the editor's own list, so the later checks see the changes without fetching
    // it again.
    const auto& list = e->ImageEffects();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->EffectKind, K::Contrast);
    // Brightness and contrast share one entry, with brightness in Value1 and contrast in Value2.
    EXPECT_EQ(list[0]->Value1, 10);
    EXPECT_EQ(list[0]->Value2, -10);
    EXPECT_EQ(list[1]->EffectKind, K::Saturation);
    EXPECT_EQ(list[1]->Value1, 90);
    EXPECT_TRUE(e->AnyChanges());
    EXPECT_EQ(Entries(*f.panel), std::vector<K>{K::Blur}) << "the list shows regions only";
    // Saturation is back at 100 and its entry goes. Brightness is back at 0, but the shared entry
    // stays because contrast is still -10; only the last step removes it.
    f.panel->SaturationBox()->Step(1);
    f.panel->BrightnessBox()->Step(-1);
    EXPECT_EQ(list.size(), 2u) << "contrast still changes something";
    f.panel->ContrastBox()->Step(1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->EffectKind, K::Blur);
}

TEST(PicturePanelEffects, AddingRegionsPlacesThemAndSelectsTheNewOne)
{
    TPicturePanelFixture f(QSize(400, 200));
    TKRVImageEditor* e = f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageEffect), Qt::LeftButton);
    AddEffect(*f.panel, K::Blur);
    AddEffect(*f.panel, K::Magnify);
    const auto& list = e->ImageEffects();
    ASSERT_EQ(list.size(), 2u);
    // The first region has the default place. The second is shifted by 20 and 10 to 40, 20 and
    // made as high as it is wide, 60, so its bottom is at 80.
    EXPECT_EQ(list[0]->EffectBounds, RectLTRB(20, 10, 80, 20));
    EXPECT_EQ(list[1]->EffectBounds, RectLTRB(40, 20, 100, 80)) << "shifted by the first, square";
    EXPECT_EQ(list[1]->Value2, 8000);
    // The new region replaces the earlier selection in the editor and in the list, and the
    // controls show it at once.
    EXPECT_EQ(Selected(e), TEffectSelection{list[1].get()});
    EXPECT_TRUE(e->EffectSelection()->Visible());
    EXPECT_EQ(Entries(*f.panel), (std::vector<K>{K::Blur, K::Magnify}));
    EXPECT_TRUE(f.panel->EffectList()->item(1)->isSelected());
    EXPECT_FALSE(f.panel->AddEffectItem()->isSelected());
    EXPECT_EQ(f.panel->IntensityLabel()->text(), QStringLiteral("Magnify:"));
    EXPECT_TRUE(f.panel->EffectEditBlock()->isEnabled());
}

TEST(PicturePanelEffects, PickingEntriesSelectsRegionsWithoutAReloadLoop)
{
    TPicturePanelFixture f;
    AddRegion(f.picture, K::Blur, RectLTRB(10, 10, 50, 50));
    AddRegion(f.picture, K::Sepia, RectLTRB(60, 10, 90, 40));
    TKRVImageEditor* e = f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageEffect), Qt::LeftButton);
    // Taken after the page was switched, so that just the picks below are compared.
    const int before = f.refreshes;
    QListWidget* list = f.panel->EffectList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Selected(e), TEffectSelection{e->ImageEffects()[1].get()});
    // Ctrl adds the other entry, so a blur and a sepia are selected together. Their kinds differ,
    // which makes the type read Mixed and the label fall back to the general one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(Selected(e).size(), 2u);
    EXPECT_EQ(f.refreshes, before) << "the panel's own pick raises no reload";
    EXPECT_EQ(f.panel->TypeButton()->text(), QStringLiteral("Mixed"));
    EXPECT_EQ(f.panel->IntensityLabel()->text(), QStringLiteral("Intensity:"));
    // A pick in the editor comes back to the list.
    e->SetImageEffectsSelected({});
    // The editor reports its selection through the view's action, which the fixture counts and
    // hands to the panel's Refresh(). That is how both entries get selected in the list.
    e->SelectAll();
    EXPECT_GT(f.refreshes, before);
    EXPECT_TRUE(list->item(0)->isSelected() && list->item(1)->isSelected());
}

TEST(PicturePanelEffects, ShapeKindAndOutlineReachTheSelectedRegions)
{
    TPicturePanelFixture f(QSize(200, 100));
    AddRegion(f.picture, K::Blur, RectLTRB(10, 10, 50, 50));
    AddRegion(f.picture, K::Highlight, RectLTRB(60, 10, 90, 40), 50);
    AddRegion(f.picture, K::Highlight, RectLTRB(100, 10, 140, 40), 50);
    TKRVImageEditor* e = f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageEffect), Qt::LeftButton);
    const auto& list = e->ImageEffects();

    SelectEntries(*f.panel, {0});
    // Action 4 spreads the region over the entire image, which shows in its bounds: they become
    // the full 200 x 100.
    f.panel->EffectShapeChosen(f.panel->EffectShapeAction(4));
    f.panel->FlushRender();
    EXPECT_EQ(list[0]->EffectBounds, RectLTRB(0, 0, 200, 100));
    EXPECT_EQ(f.panel->ShapeButton()->text(), QStringLiteral("Entire Image"));
    // Loading again shows that the name is worked out from the stored region and not remembered by
    // the button. The entry is then selected anew, so the button has a region to describe.
    f.panel->Init(f.view.get());
    SelectEntries(*f.panel, {0});
    EXPECT_EQ(f.panel->ShapeButton()->text(), QStringLiteral("Entire Image")) << "reloaded so";
    // The origin is the type button, so the chosen kind replaces that of the selected region and
    // no new region is added. Its value becomes 25, the default for the new kind.
    f.panel->PrepareEffectTypeMenu(TPopupFrom::TypeButton);
    f.panel->EffectTypeChosen(f.panel->EffectTypeAction(int(K::Pixelate)));
    EXPECT_EQ(list[0]->EffectKind, K::Pixelate);
    EXPECT_EQ(list[0]->Value1, 25);
    f.panel->OutlineBox()->Step(1);
    EXPECT_EQ(list[0]->OutlineWidth, 1);

    // One Highlight's opacity and colour go to every Highlight.
    SelectEntries(*f.panel, {1});
    EXPECT_EQ(f.panel->IntensityLabel()->text(), QStringLiteral("Opacity:"));
    EXPECT_FALSE(f.panel->EffectColorButton()->isHidden());
    // One highlight is selected, yet the change must reach the other one too. The pixelated region
    // is checked at the end and keeps its 25.
    f.panel->IntensityBar()->setValue(80);
    // The picked colour is half transparent but is stored with full alpha, since the opacity of a
    // highlight is kept apart in Value1.
    f.panel->EffectColorButton()->Pick(0x8000FF00u);
    EXPECT_EQ(list[1]->Value1, 80);
    EXPECT_EQ(list[2]->Value1, 80);
    EXPECT_EQ(uint32_t(list[2]->Value2), 0xFF00FF00u);
    EXPECT_EQ(list[0]->Value1, 25);
}

TEST(PicturePanelEffects, TheTypeMenuByWhereItOpens)
{
    TPicturePanelFixture f;
    AddRegion(f.picture, K::Blur, RectLTRB(10, 10, 50, 50));
    f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageEffect), Qt::LeftButton);
    QMenu* menu = f.panel->EffectTypeMenu();
    // Reads the visibility from the actions, so the menu need not be opened, which would block the
    // test.
    auto shown = [&](int tag) { return f.panel->EffectTypeAction(tag)->isVisible(); };
    auto separator = [&] {
        // The first separator decides; without one the answer is false.
        for (QAction* a : menu->actions())
            if (a->isSeparator())
                return a->isVisible();
        return false;
    };
    // From the list's empty space the result depends on the add entry. If it is selected the types
    // are offered, otherwise just Delete. The other origins have one result each.
    const struct {
        TPopupFrom from;
        bool addSelected, types, sep, del;
    } cases[] = {
        {TPopupFrom::AddEffect, true, true, false, false},
        {TPopupFrom::List, false, false, false, true},
        {TPopupFrom::List, true, true, false, false},
        {TPopupFrom::Entry, false, true, true, true},
        {TPopupFrom::TypeButton, false, true, true, true},
    };
    for (const auto& c : cases) {
        // The selection is set before the menu is prepared, because the preparation takes it into
        // account.
        f.panel->AddEffectItem()->setSelected(c.addSelected);
        f.panel->PrepareEffectTypeMenu(c.from);
        EXPECT_EQ(shown(int(K::Blur)), c.types) << int(c.from);
        EXPECT_EQ(separator(), c.sep) << int(c.from);
        EXPECT_EQ(shown(-1), c.del) << int(c.from);
        // Highlight is not offered in any of the cases, even where the other types are.
        EXPECT_FALSE(shown(int(K::Highlight)));
    }
}

TEST(PicturePanelEffects, DeleteKeyOnEntriesButNotOnAddEffect)
{
    TPicturePanelFixture f;
    AddRegion(f.picture, K::Blur, RectLTRB(10, 10, 50, 50));
    AddRegion(f.picture, K::Sepia, RectLTRB(60, 10, 90, 40));
    TKRVImageEditor* e = f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageEffect), Qt::LeftButton);
    QListWidget* list = f.panel->EffectList();
    // The key goes to the widget with the focus and concerns the current entry, so both are set
    // first. On the add entry it must delete nothing.
    list->setFocus();
    list->setCurrentItem(f.panel->AddEffectItem());
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(e->ImageEffects().size(), 2u);
    // Entry 1 is the sepia region, so the blur must be what remains in the editor and in the list.
    list->setCurrentItem(list->item(1));
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(e->ImageEffects().size(), 1u);
    EXPECT_EQ(e->ImageEffects()[0]->EffectKind, K::Blur);
    EXPECT_EQ(Entries(*f.panel), std::vector<K>{K::Blur});
    // "Delete Effect" from the menu.
    SelectEntries(*f.panel, {0});
    f.panel->PrepareEffectTypeMenu(TPopupFrom::Entry);
    // -1 is the tag of the delete action, and it works on the selected entries.
    f.panel->EffectTypeChosen(f.panel->EffectTypeAction(-1));
    EXPECT_TRUE(e->ImageEffects().empty());
    EXPECT_TRUE(Entries(*f.panel).empty());
}

TEST(PicturePanelEffects, QueuedIntensityTicksRenderOnceForTheLastValue)
{
    TPicturePanelFixture f(QSize(200, 100));
    // The region covers the whole picture, so a render with the wrong block size would show in the
    // comparison.
    AddRegion(f.picture, K::Pixelate, RectLTRB(0, 0, 200, 100), 4);
    TKRVImageEditor* e = f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageEffect), Qt::LeftButton);
    SelectEntries(*f.panel, {0});
    // The loop does not return to the event loop, so a queued render cannot run between the ticks.
    // The value is stored with each tick, but the costly drawing waits.
    for (int v = 1; v <= 30; ++v)
        f.panel->IntensityBar()->setValue(v);
    EXPECT_EQ(e->ImageEffects()[0]->Value1, 30) << "stored at once";
    EXPECT_TRUE(f.panel->RenderPending());
    // Lets events run until the queued render is done, and stops the test if that does not happen
    // in time.
    ASSERT_TRUE(WaitFor([&] { return !f.panel->RenderPending(); })) << "!f.panel->RenderPending()";
    // A real copy is needed, because the render on the next line may draw into the same image and
    // the comparison would then be of the image with itself.
    const QImage shown = e->EditBitmap().Image().copy();
    // Renders again directly from the stored 30. An equal picture shows that the queued render
    // used the last value and not an earlier one.
    e->UpdateImageEffects(true);
    EXPECT_EQ(shown, e->EditBitmap().Image()) << "the picture of the last value";
}

// --------------------------------------------------------------------- skew

TEST(PicturePanelSkew, PresetsSetTheCorners)
{
    TPicturePanelFixture f;
    TKRVImageEditor* e = f.Edit();
    QTest::mouseClick(f.panel->ModeButton(TFrmFormatImage::PageSkew), Qt::LeftButton);
    ASSERT_EQ(e->ImageEditMode(), TImageEditMode::Skew);
    QListWidget* skew = f.panel->SkewList();
    ASSERT_EQ(skew->count(), 15);
    ASSERT_EQ(skew->item(1)->text(), QStringLiteral("Left 1"));
    f.panel->SkewItemClick(skew->item(1));
    // Left 1 moves the two corners on the right by 10 and 20. These are the numbers that
    // ParseSkewDetail() reads from the same preset.
    EXPECT_EQ(e->SkewPoint(1)->PointValue(), QPointF(0, 10));
    EXPECT_EQ(e->SkewPoint(2)->PointValue(), QPointF(0, 20));
    EXPECT_TRUE(e->AnyChanges());
    // The first entry sets all four corners back to zero, so presets replace each other and do not
    // add up.
    f.panel->SkewItemClick(skew->item(0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e->SkewPoint(i)->PointValue(), QPointF(0, 0));
    f.panel->SkewItemClick(skew->item(9));
    // Accepting the edit writes the corners to the picture, where the top left one can be read.
    f.sel()->EndEdit(true);
    EXPECT_EQ(f.picture->SkewTopLeft(), QPointF(20, 0));
}
