#pragma once
// The slide panel's pictures, drawn by us: the padlock of the ratio lock and
// the icons of the common sizes menu's groups.
#include <QIcon>
#include <QString>

// The padlock, closed or open.
QIcon PadlockIcon();
// A group icon by its name in CommonSizeGroups ("instagram", "pinterest",
// "tiktok", "facebook", "linkedin", "x"); a plain frame for others.
QIcon SizeGroupIcon(const QString& name);
