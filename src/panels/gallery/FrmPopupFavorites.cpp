// The favourites: reading their document when it changed, the list (newest
// first, default styles left out), reordering by drops, and saving.
#include "panels/gallery/FrmPopup.h"

#include "panels/gallery/GalleryList.h"

#include "files/GalleryFiles.h"
#include "files/KRVReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "platform/ResourceStrings.h"
#include "shell/Helpers.h"
#include "shell/MainWindow.h"
#include "shell/Userdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {
// The test is case-sensitive and looks only at the start of the name.
bool IsDefaultStyle(const TKRVObject* o) { return o->Name().startsWith(QLatin1String("DEFAULTSTYLE_PICTOVA_")); }
} // namespace

// No name and no such file both give the default age of -1 and -1, which LoadFavorites reads as
// "no document".
TFrmPopup::TFileAge TFrmPopup::AgeOf(const QString& fileName)
{
    TFileAge age;
    if (fileName.isEmpty())
        return age;
    const QFileInfo info(fileName);
    if (!info.exists())
        return age;
    age.modified = info.lastModified().toMSecsSinceEpoch();
    age.size = info.size();
    return age;
}

// The favourites lie in the folder of the settings file. Without a window the name is empty, and
// LoadFavorites then ends up with an empty canvas.
QString TFrmPopup::FavoritesFileName() const
{
    if (!window_)
        return QString();
    return QFileInfo(window_->Settings().ConfigFile()).absoluteDir().filePath(FavoritesDocumentName());
}

void TFrmPopup::LoadFavorites()
{
    const QString fileName = FavoritesFileName();
    const TFileAge age = AgeOf(fileName);
    // Path, time and size must all be unchanged to skip the read. They are recorded before the
    // read below, so an unreadable document is reported once and not tried again until one of them
    // changes.
    if (favLoaded_ && fileName == favFile_ && age == favAge_)
        return;
    favLoaded_ = true;
    favFile_ = fileName;
    favAge_ = age;
    if (age.modified < 0) {
        favCanvas_ = std::make_unique<TKRVCanvas>();
        favUnreadable_ = false;
    } else {
        // Read into a canvas of its own: the favourites are replaced only by
        // a document that was read.
        ++favReads_;
        auto fresh = std::make_unique<TKRVCanvas>();
        QFile file(fileName);
        QString error;
        bool read = file.open(QIODevice::ReadOnly);
        if (!read) {
            error = file.errorString();
        } else {
            TKRVReader reader(fresh.get());
            read = reader.LoadFromStream(file);
            error = reader.ErrorString();
        }
        favUnreadable_ = !read;
        if (read)
            favCanvas_ = std::move(fresh);
        else
            Report(ResStr("crFavoritesUnreadable").arg(QDir::toNativeSeparators(fileName), error));
    }
    // The list items hold bare pointers into the canvas just replaced, so the list has to be
    // rebuilt before anything reads a template from it.
    UpdateFavorites();
}

void TFrmPopup::UpdateFavorites()
{
    lbFavorites_->clear();
    const std::vector<TControl*> children = favCanvas_->Controls();
    // Newest first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* o = dynamic_cast<TKRVObject*>(*it);
        // Default styles stay in the document though they get no row, so a row number cannot be
        // turned into a document index by counting.
        if (!o || IsDefaultStyle(o))
            continue;
        QListWidgetItem* item = lbFavorites_->AddTemplate(o);
        item->setToolTip(o->Name());
    }
    // Two favourites still get 3 columns, 5 get 5 and 20 get 8. An empty list keeps its former
    // size, which leaves room for the information text.
    if (lbFavorites_->count() > 0)
        ArrangeFavorites(FavoritesPerRow(lbFavorites_->count()));
    if (PopupVisible() && content_ == pnlFavorites_) {
        EnsurePreviews();
        ShowFavoritesState();
        PopupControl()->adjustSize();
    }
}

// The list is sized first because the button and the information text copy its measurements, and
// the panel then shrinks or grows around all of them.
void TFrmPopup::ArrangeFavorites(int perRow)
{
    lbFavorites_->Arrange(perRow);
    btnManageFavorites_->setFixedWidth(lbFavorites_->width());
    lbNoFavoritesInfo_->setGeometry(lbFavorites_->rect());
    pnlFavorites_->adjustSize();
}

void TFrmPopup::ShowFavoritesState()
{
    lbNoFavoritesInfo_->setGeometry(lbFavorites_->rect());
    lbNoFavoritesInfo_->setVisible(lbFavorites_->count() == 0);
    btnManageFavorites_->setEnabled(bool(OnManageFavorites));
}

bool TFrmPopup::SaveFavorites()
{
    // A document that exists but could not be read is never written over.
    if (favUnreadable_)
        return false;
    TBusyCursor busy;
    return InsertGallery::SaveFavorites();
}

void TFrmPopup::ReorderFavorites(int from, int onto)
{
    if (from < 0 || onto < 0 || from >= lbFavorites_->count() || onto >= lbFavorites_->count() || from == onto)
        return;
    TKRVObject* dragged = TGalleryList::TemplateOf(lbFavorites_->item(from));
    TKRVObject* target = TGalleryList::TemplateOf(lbFavorites_->item(onto));
    if (!dragged || !target)
        return;
    // Read from the document rather than from the row, since the list is reversed and leaves
    // objects out.
    const int documentIndex = dragged->Index();
    // Taking the item out first makes the insertion row right both ways. With A B C D, from 3 onto
    // 1 gives A C D B, and from 1 onto 3 gives A D B C.
    lbFavorites_->insertItem(from, lbFavorites_->takeItem(onto));
    target->SetIndex(documentIndex);
    if (!SaveFavorites())
        Report(ResStr("crSaveFailed").arg(QDir::toNativeSeparators(favFile_)));
}
