#pragma once
// The files of the insert gallery: its document, made at build time into the
// program's data folder, with the step icons beside it, and the user's
// favourites document in the settings folder.
#include <QString>
#include <QStringList>

inline QString GalleryDocumentName() { return QStringLiteral("Pictova_Resources.pictx"); }
inline QString GalleryStepIconFolder() { return QStringLiteral("StepIcons"); }
inline QString FavoritesDocumentName() { return QStringLiteral("Favorites.pictx"); }

// The step icons' names (each with ".png" in the icon folder), in the order
// of the step templates: the n-th step template shows the n-th icon.
inline QStringList GalleryStepIconNames()
{
    QStringList names;
    for (const char* form : {"stepDrop", "stepEye", "stepCircle", "stepRect"})
        for (const char* numbering : {"1-", "A-", "Al-"})
            names << QLatin1String(form) + QLatin1String(numbering);
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("step_text%1-").arg(i);
    return names;
}
