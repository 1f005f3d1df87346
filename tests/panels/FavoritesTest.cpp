// The favourites on a real main window: the list and its rows, default
// styles kept apart, reading only after a change, reordering by drops, a
// favourites document that cannot be read kept as it is, and favourites kept
// as they look at rest.
#include "EventWaits.h"
#include "GallerySupport.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "files/KRVReader.h"
#include "model/AnimationItem.h"
#include "model/KRVShape.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

// A favourites document of shapes with the given names, in document order.
bool WriteFavorites(const QString& file, const QStringList& names)
{
    return WriteDocument(file, false, [&](TKRVCanvas& canvas, TKRVObject*) {
        float y = 0;
        for (const QString& name : names) {
            auto* s = new TKRVShape(&canvas);
            s->SetName(name);
            s->SetBoundsRect(QRectF(0, y, 60, 40));
            y += 40;
        }
    });
}

QStringList ListedNames(const TGalleryList* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << TGalleryList::TemplateOf(list->item(i))->Name();
    return names;
}

QStringList DocumentNames(const TKRVCanvas& canvas)
{
    QStringList names;
    for (TControl* c : canvas.Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            names << o->Name();
    return names;
}

QStringList FileNames(const QString& file)
{
    TKRVCanvas canvas;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    TKRVReader reader(&canvas);
    return reader.LoadFromStream(f) ? DocumentNames(canvas) : QStringList{QStringLiteral("<unreadable>")};
}

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window with a new document, the favourites panel opened from the
// toolbar.
struct TFavoritesWindow : TGalleryFixture {
    TfrmVIEW* view = nullptr;
    TKRVObject* slide = nullptr;
    void Open()
    {
        Start();
        view = NewEmptyDocument(*w, slide);
        w->UpdateControls(1);
        Trigger("btnInsertFav");
    }
};

} // namespace

TEST(Favorites, RowsFollowTheCount)
{
    const std::pair<int, int> cases[] = {{1, 3}, {2, 3}, {5, 5}, {20, 8}};
    for (const auto& [count, perRow] : cases) {
        TFavoritesWindow f;
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("Fav%1").arg(i);
        ASSERT_TRUE(WriteFavorites(f.FavoritesFile(), names));
        f.Open();
        TGalleryList* list = f.gallery->Favorites();
        ASSERT_EQ(list->count(), count);
        EXPECT_EQ(list->PerRow(), perRow) << count;
        EXPECT_EQ(list->width(), perRow * 64 + 8) << count;
        EXPECT_EQ(list->height(), 64 * ((count - 1) / perRow + 1) + 4) << count;
        // Newest first, with the name as hint.
        EXPECT_EQ(TGalleryList::TemplateOf(list->item(0))->Name(), names.back());
        EXPECT_EQ(list->item(0)->toolTip(), names.back());
        EXPECT_FALSE(f.gallery->NoFavoritesInfo()->isVisible());
        EXPECT_TRUE(f.gallery->ManageButton()->isEnabled());
        f.gallery->HidePopup();
    }
}

TEST(Favorites, DefaultStylesAreCountedButNotListed)
{
    TFavoritesWindow f;
    ASSERT_TRUE(WriteFavorites(f.FavoritesFile(), {QStringLiteral("DEFAULTSTYLE_PICTOVA_SHAPE"),
                                                   QStringLiteral("DEFAULTSTYLE_PICTOVA_LINE")}));
    f.Open();
    EXPECT_EQ(f.gallery->Favorites()->count(), 0);
    EXPECT_EQ(f.gallery->FavCount(), 2);
    EXPECT_TRUE(f.gallery->NoFavoritesInfo()->isVisible());
    EXPECT_FALSE(f.gallery->OnInsertObjectClick);
    // The document of default styles can still be managed.
    EXPECT_TRUE(f.gallery->ManageButton()->isEnabled());
    f.gallery->HidePopup();
    f.w->UpdateControls(1);
    EXPECT_TRUE(f.w->Actions()["mnuFileManageFavorites"]->isEnabled());

    // A name that only looks like one, in other letter case, is a favourite.
    TFavoritesWindow g;
    ASSERT_TRUE(WriteFavorites(g.FavoritesFile(), {QStringLiteral("defaultstyle_pictova_x"),
                                                   QStringLiteral("DEFAULTSTYLE_PICTOVA_SHAPE")}));
    g.Open();
    EXPECT_EQ(ListedNames(g.gallery->Favorites()), QStringList{QStringLiteral("defaultstyle_pictova_x")});
    EXPECT_FALSE(g.gallery->NoFavoritesInfo()->isVisible());
    g.gallery->HidePopup();
}

TEST(Favorites, TheDocumentIsReadAgainOnlyAfterAChange)
{
    TFavoritesWindow f;
    ASSERT_TRUE(WriteFavorites(f.FavoritesFile(), {QStringLiteral("A"), QStringLiteral("B")}));
    f.Open();
    const int reads = f.gallery->FavoritesReads();
    EXPECT_EQ(reads, 1);
    f.gallery->HidePopup();
    f.Trigger("btnInsertFav");
    EXPECT_EQ(f.gallery->FavoritesReads(), reads);
    f.gallery->HidePopup();

    // Add a favourite: it is saved, and read at the next opening.
    auto* shape = new TKRVShape(f.view->CNV());
    shape->SetParent(f.slide);
    shape->SetBoundsRect(QRectF(10, 10, 50, 50));
    f.view->Selector()->AddOrRemoveObject(shape, false);
    f.w->UpdateControls(1);
    f.Trigger("actAddToFavorites");
    EXPECT_EQ(FileNames(f.FavoritesFile()).size(), 3);
    f.Trigger("btnInsertFav");
    EXPECT_EQ(f.gallery->FavoritesReads(), reads + 1);
    EXPECT_EQ(f.gallery->Favorites()->count(), 3);
    f.gallery->HidePopup();
}

TEST(Favorites, DroppingTheFirstOntoTheThirdReordersListDocumentAndFile)
{
    TFavoritesWindow f;
    ASSERT_TRUE(WriteFavorites(f.FavoritesFile(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    f.Open();
    TGalleryList* list = f.gallery->Favorites();
    ASSERT_EQ(ListedNames(list), (QStringList{"C", "B", "A"}));
    // The drop onto the third item, as the list takes it.
    f.gallery->ReorderFavorites(0, 2);
    EXPECT_EQ(ListedNames(list), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(DocumentNames(*f.gallery->FavCanvas()), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(FileNames(f.FavoritesFile()), (QStringList{"B", "C", "A"}));
    f.gallery->HidePopup();
    // Read again, the list shows the same order.
    f.Trigger("btnInsertFav");
    EXPECT_EQ(ListedNames(list), (QStringList{"A", "C", "B"}));
    f.gallery->HidePopup();
}

TEST(Favorites, AnUnreadableDocumentIsReportedAndKeepsItsBytes)
{
    TFavoritesWindow f;
    ASSERT_TRUE(WriteFavorites(f.FavoritesFile(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    {
        QFile file(f.FavoritesFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(file.size() / 2);
    }
    const QByteArray truncated = Bytes(f.FavoritesFile());
    f.Open();
    WaitFor([&] { return f.prompts->messages.size() == 1; });
    ASSERT_EQ(f.prompts->messages.size(), 1);
    EXPECT_TRUE(f.prompts->messages.front().contains(QDir::toNativeSeparators(f.FavoritesFile())));
    EXPECT_EQ(f.gallery->Favorites()->count(), 0);
    f.gallery->HidePopup();
    // Opening again without a change reports nothing more.
    f.Trigger("btnInsertFav");
    f.gallery->HidePopup();
    EXPECT_EQ(f.prompts->messages.size(), 1);

    // Add to Favorites cannot save, and says so; the file keeps its bytes.
    for (float x : {10.f, 100.f}) {
        auto* shape = new TKRVShape(f.view->CNV());
        shape->SetParent(f.slide);
        shape->SetBoundsRect(QRectF(x, 10, 50, 50));
        f.view->Selector()->AddOrRemoveObject(shape, false);
    }
    f.w->UpdateControls(1);
    f.Trigger("actAddToFavorites");
    EXPECT_EQ(f.prompts->messages.size(), 2);
    EXPECT_EQ(Bytes(f.FavoritesFile()), truncated);
    // Nor does a reorder write; it says so too.
    f.gallery->UpdateFavorites();
    ASSERT_EQ(f.gallery->Favorites()->count(), 2);
    f.gallery->ReorderFavorites(0, 1);
    EXPECT_EQ(f.prompts->messages.size(), 3);
    EXPECT_EQ(Bytes(f.FavoritesFile()), truncated);
}

TEST(Favorites, AnObjectHiddenByItsShowAnimationIsStoredAsItLooksAtRest)
{
    TFavoritesWindow f;
    f.Open();
    f.gallery->HidePopup();
    // A filled shape and a group with a filled member, each hidden until its
    // "Show" animation plays, as adding that animation leaves them.
    auto hiddenShape = [&](QRectF bounds) {
        auto* shape = new TKRVShape(f.view->CNV());
        shape->SetParent(f.slide);
        shape->SetBoundsRect(bounds);
        shape->SetFillType(TFillType::Color);
        shape->SetFillColor(0xFF2060C0);
        auto* show = new TKRVAnimationItem;
        show->Kind = TAnimationKind::Show;
        shape->AddAnimationItem(show);
        shape->SetDisplay(false);
        return shape;
    };
    TKRVShape* single = hiddenShape(QRectF(10, 10, 60, 40));
    std::vector<TKRVObject*> members{hiddenShape(QRectF(100, 10, 60, 40)), hiddenShape(QRectF(100, 80, 60, 40))};
    f.view->CNV()->GroupObjects(members);
    TKRVObject* group = members.front();
    group->SetDisplay(false);
    for (TKRVObject* o : {static_cast<TKRVObject*>(single), group}) {
        f.view->Selector()->ClearSelection(true);
        f.view->Selector()->AddOrRemoveObject(o, false);
        f.w->UpdateControls(1);
        f.Trigger("actAddToFavorites");
    }
    // The document keeps their animations and shows them.
    TKRVCanvas stored;
    {
        QFile file(f.FavoritesFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TKRVReader reader(&stored);
        ASSERT_TRUE(reader.LoadFromStream(file));
    }
    int objects = 0;
    std::function<void(TControl&)> check = [&](TControl& c) {
        if (auto* o = dynamic_cast<TKRVObject*>(&c)) {
            ++objects;
            EXPECT_TRUE(o->Display()) << o->Name().toStdString();
        }
        for (TControl* child : c.Controls())
            check(*child);
    };
    for (TControl* c : stored.Controls())
        check(*c);
    EXPECT_EQ(objects, 4);
    // Both previews show their fill.
    f.Trigger("btnInsertFav");
    TGalleryList* list = f.gallery->Favorites();
    ASSERT_EQ(list->count(), 2);
    for (int i = 0; i < list->count(); ++i) {
        const QImage preview = TGalleryList::PreviewOf(list->item(i));
        int filled = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                filled += qAlpha(preview.pixel(x, y)) > 200 && qBlue(preview.pixel(x, y)) > 150;
        EXPECT_GT(filled, preview.width() * preview.height() / 10) << i;
    }
    f.gallery->HidePopup();
    // The objects in the document stay as they were.
    EXPECT_FALSE(single->Display());
    EXPECT_FALSE(group->Display());
}
