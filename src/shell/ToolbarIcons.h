#pragma once
// The toolbar's pictures, drawn by code so that they follow the light or dark
// appearance and stay sharp at any scale.
#include <QIcon>
#include <QString>

// Icon names: "undo", "redo", "select", "favorites", "shape", "text",
// "picture", "more", "animate", "format", "share". An unknown name gives an
// empty icon.
QIcon ToolbarIcon(const QString& name, bool dark);
