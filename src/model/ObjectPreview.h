#pragma once
// A picture of one document object on its own, fitted into a square: the
// insert gallery's previews and the step icons are made with it.
#include <QImage>

class TKRVObject;

// The object's painted area (effects included) turned by its rotation angle
// and fitted, centred and with its aspect kept, into a transparent square
// of side pixels (ARGB32 premultiplied). Nothing of the editing marks is
// drawn. A null picture for a side below 1.
QImage RenderObjectPreview(TKRVObject& object, int side);
