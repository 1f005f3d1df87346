#pragma once
// The pictures of the quick formats' shadow tiles.
#include <QImage>
#include <QString>

// A 64 x 64 picture, half-transparent white, with a 48 x 48 white square in
// a black 1-pixel outline at (12, 12); for a preset text (not empty) the
// preset's shadow as the square's own (the direction as written); for a
// Number above 0 that number in black 22 pt, centred.
QImage RenderShadowPreview(const QString& presetText, int number);
