#pragma once
// A shown main window with the real insert gallery, its data folder pointing
// at the build's gallery document (or at a folder of the test's own), and
// the settings and favourites in a temporary folder.
#include "../shell/ShellTestSupport.h"

#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"

#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "shell/DataPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

inline QString GalleryDataDir() { return QStringLiteral(PICTOVA_DATA_DIR); }

struct TGalleryFixture : TWindowFixture {
    TFrmPopup* gallery = nullptr;
    TfrmMAIN* w = nullptr;

    explicit TGalleryFixture(const QString& dataFolder = GalleryDataDir())
    {
        SetDataFolder(dataFolder);
        auto g = std::make_unique<TFrmPopup>();
        gallery = g.get();
        services.gallery = std::move(g);
    }
    ~TGalleryFixture()
    {
        if (w)
            for (TfrmVIEW* v : w->Views())
                v->SetAnyChanges(false);
        SetDataFolder(QString());
    }
    TfrmMAIN& Start()
    {
        w = &Shown(1100, 760);
        return *w;
    }
    QString FavoritesFile() const { return dir.filePath(QStringLiteral("config/Favorites.pictx")); }
    void Trigger(const char* action) const
    {
        QAction* a = w->Actions()[action];
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    TGalleryList* List(TGalleryListId id) const { return gallery->List(id); }
    // The template of a list's item by its name.
    TKRVObject* Template(TGalleryListId id, const QString& name) const
    {
        TGalleryList* list = List(id);
        for (int i = 0; i < list->count(); ++i)
            if (TKRVObject* t = TGalleryList::TemplateOf(list->item(i)); t && t->Name() == name)
                return t;
        return nullptr;
    }
};

// Writes a document of the given objects (made by make on its canvas, on a
// slide or at the top) to a file.
template <class Make> bool WriteDocument(const QString& fileName, bool withSlide, Make make)
{
    TKRVCanvas canvas;
    canvas.SetSize(800, 600);
    TKRVObject* parent = nullptr;
    if (withSlide) {
        auto* slide = new TKRVFrame(&canvas);
        slide->SetBoundsRect(QRectF(0, 0, 800, 600));
        slide->SetIsFrame(true);
        parent = slide;
    }
    make(canvas, parent);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    TKRVWriter writer(&canvas);
    return writer.SaveToFile(fileName);
}
