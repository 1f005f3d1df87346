// Every command of the main window can be reached: the real window with the
// panels' services installed is walked through the states a user meets, and
// each command of the command table must be enabled in at least one of them.
#include "../shell/DocumentTabsSupport.h"
#include "GallerySupport.h"

#include "panels/PanelServices.h"

#include "shell/DataPaths.h"
#include "shell/MainActions.h"

#include "editing/KRVSelection.h"
#include "model/KRVShape.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Commands whose dialog, panel or gallery is not part of the program yet.
// Each leaves this list when its part lands; the test fails for a listed
// command that has become reachable, so the list cannot go stale.
const QStringList kAwaitingParts = {};

struct DataFolderScope {
    explicit DataFolderScope(const QString& folder) { SetDataFolder(folder); }
    ~DataFolderScope() { SetDataFolder(QString()); }
};

struct TReachFixture : TWindowFixture {
    QTemporaryDir data;
    std::unique_ptr<DataFolderScope> dataScope;
    TfrmMAIN* w = nullptr;
    QSet<QString> enabledSomewhere;

    TReachFixture()
    {
        // Installed language modules offer the language items.
        QDir().mkpath(data.filePath(QStringLiteral("translations")));
        for (const char* code : {"de", "fr"})
            WriteBytes(data.filePath(QStringLiteral("translations/pictova_%1.qm").arg(QLatin1String(code))), "qm");
        dataScope = std::make_unique<DataFolderScope>(data.path());
        // A stored favourite, which Manage Favorites needs.
        EXPECT_TRUE(WriteDocument(dir.filePath(QStringLiteral("config/Favorites.pictx")), false,
                                  [](TKRVCanvas& canvas, TKRVObject*) {
                                      auto* s = new TKRVShape(&canvas);
                                      s->SetName(QStringLiteral("Kept"));
                                      s->SetBoundsRect(QRectF(0, 0, 60, 40));
                                  }));
        InstallPanelServices(services);
        // Messages go to the list instead of message boxes.
        auto p = std::make_unique<TScriptedPrompts>();
        prompts = p.get();
        services.prompts = std::move(p);
        settings.SetCheckClipboardOnNew(false);
        w = &Shown(1000, 700);
    }
    ~TReachFixture()
    {
        // The picture put on the clipboard would be offered to every later New.
        QGuiApplication::clipboard()->clear();
        if (w)
            for (TfrmVIEW* v : w->Views())
                v->SetAnyChanges(false);
        window.reset();
    }
    // Notes every command enabled in the state the window is in now.
    void Note()
    {
        w->UpdateControls(1);
        QCoreApplication::processEvents();
        for (const auto& [name, action] : w->Actions().All())
            if (action->isEnabled())
                enabledSomewhere.insert(name);
    }
    TKRVSelection& Selection() const { return *static_cast<TKRVSelection*>(w->CurrentView()->Selector()); }
    void Select(std::initializer_list<TKRVObject*> objects)
    {
        Selection().ClearSelection(true);
        for (TKRVObject* o : objects)
            Selection().AddOrRemoveObject(o, false);
        Selection().DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    }
    TKRVShape* Shape(TKRVObject* slide, double x, double y)
    {
        auto* s = new TKRVShape(w->CurrentView()->CNV());
        s->SetParent(slide);
        s->SetPosition(QPointF(x, y));
        s->SetSize(80, 60);
        return s;
    }
};

} // namespace

TEST(CommandReach, EveryCommandIsEnabledInSomeStateOfTheWindow)
{
    TReachFixture f;
    // No document.
    f.Note();

    // A document opened from a file (it also fills the recent files), with
    // a picture on the clipboard.
    const QString file = f.dir.filePath(QStringLiteral("shot.pictx"));
    ASSERT_TRUE(WriteDocument(file));
    ASSERT_TRUE(f.w->OpenFile(file));
    QGuiApplication::clipboard()->setImage(QImage::fromData(PngBytes()));
    f.Note();

    // Its picture selected.
    auto* picture = dynamic_cast<TKRVObject*>(f.w->CurrentView()->CNV()->FindComponent(QStringLiteral("Shot")));
    ASSERT_TRUE(picture);
    f.Select({picture});
    f.Note();

    // A new document with several shapes selected between two others.
    TKRVObject* slide = nullptr;
    ASSERT_TRUE(TWindowFixture::NewEmptyDocument(*f.w, slide));
    f.Shape(slide, 10, 10);
    TKRVShape* a = f.Shape(slide, 40, 40);
    TKRVShape* b = f.Shape(slide, 60, 50);
    TKRVShape* c = f.Shape(slide, 80, 60);
    f.Shape(slide, 100, 70);
    f.Select({a, b, c});
    f.Note();

    // Grouped: one group selected; then the step undone, so it can be redone.
    f.w->Actions()["actGroupObjects"]->trigger();
    ASSERT_EQ(f.Selection().ObjectCount(), 1);
    f.Note();
    f.w->Actions()["actUndo"]->trigger();
    f.Note();

    // One shape selected, then edited in place.
    f.Select({a});
    f.Note();
    f.Selection().StartEdit(0, 0);
    ASSERT_TRUE(f.Selection().IsEditing());
    f.Note();
    f.Selection().EndEdit(false);

    QStringList unreachable, listedButReachable;
    for (const auto& [name, action] : f.w->Actions().All()) {
        const bool reached = f.enabledSomewhere.contains(name);
        const bool listed = kAwaitingParts.contains(name);
        if (!reached && !listed)
            unreachable << name;
        if (reached && listed)
            listedButReachable << name;
    }
    EXPECT_TRUE(unreachable.isEmpty()) << "never enabled: " << unreachable.join(u' ').toStdString();
    EXPECT_TRUE(listedButReachable.isEmpty())
        << "reachable now, take them off the list: " << listedButReachable.join(u' ').toStdString();
    for (const QString& name : kAwaitingParts)
        EXPECT_TRUE(f.w->Actions().Action(name)) << "no such command: " << name.toStdString();
}
