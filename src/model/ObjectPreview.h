#pragma once
// A picture of one document object on its own, fitted into a square: the
// insert gallery's previews and the step icons are made with it.
#include <QImage>

class TKRVObject;

// The object's painted area (effects included) turned by its rotation angle
// and fitted, centred and with its aspect kept, into a transparent square
// of side pixels (ARGB32 premultiplied). Nothing of the editing marks is
// drawn. A null picture for a side below 1.
//
// shownSide is the side, in pixels, at which the picture will be shown (0:
// its own): a stroke that would come out thinner than one of those pixels
// is drawn that wide. An effect region (blur, pixelate, magnify) shows a
// sample of what it does beneath what it makes of what lies below it.
QImage RenderObjectPreview(TKRVObject& object, int side, int shownSide = 0);
