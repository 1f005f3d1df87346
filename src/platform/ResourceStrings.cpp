#include "platform/ResourceStrings.h"

#include <QCoreApplication>
#include <cstring>

namespace {
struct Entry {
    const char* name;
    const char* text;
};

// Keep sorted by subsystem; texts are the source language (English).
const Entry kStrings[] = {
    // Document model
    {"crFrameTitle", QT_TRANSLATE_NOOP("Pictova", "Slide %d")},
    {"crDefaultTitle", QT_TRANSLATE_NOOP("Pictova", "Presentation title")},
    {"crImagePlaceholderText",
     QT_TRANSLATE_NOOP("Pictova", "Placeholder\r\nDouble-click to select picture\r\n(or delete if not needed)")},
    {"crDefaultDescription",
     QT_TRANSLATE_NOOP("Pictova", "A short description of this file. When you share it on social media sites, this "
                                  "text will describe the link.")},
    // Editing view
    {"dlgPictureResized", QT_TRANSLATE_NOOP("Pictova", "Picture has been physically resized to fit.")},
    {"crCouldNotOpenImage", QT_TRANSLATE_NOOP("Pictova", "Could not open image file %1")},
};
} // namespace

QString ResStr(const char* name)
{
    for (const Entry& e : kStrings)
        if (std::strcmp(e.name, name) == 0)
            return QCoreApplication::translate("Pictova", e.text);
    return QString::fromLatin1(name);
}

bool HasResStr(const char* name)
{
    for (const Entry& e : kStrings)
        if (std::strcmp(e.name, name) == 0)
            return true;
    return false;
}
