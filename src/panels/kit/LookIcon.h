#pragma once
// Icons of the panels that are drawn by us whenever they are shown, in the
// colours of the application's palette at that moment, so that they follow
// a change between the light and the dark look.
#include <QColor>
#include <QIcon>
#include <functional>

class QPainter;

// Draws the picture into a square of the designed side (the painter is
// scaled to the size asked for), in ink: the palette's window text colour,
// its disabled one for the disabled mode. state tells a checked button's
// picture (On) from an unchecked one's.
using TLookIconDraw = std::function<void(QPainter& painter, const QColor& ink, QIcon::State state)>;

QIcon LookIcon(int designedSide, TLookIconDraw draw);
