#pragma once
// The slide panel's pictures, drawn by us: the icons of the common sizes
// menu's groups (the ratio lock's padlock is the kit's).
#include <QIcon>
#include <QString>

// A group icon by its name in CommonSizeGroups ("instagram", "pinterest",
// "tiktok", "facebook", "linkedin", "x"); a plain frame for others.
QIcon SizeGroupIcon(const QString& name);
