#pragma once
// Where the picture panel's crop-shape list takes its shapes from: the
// insert gallery's basic shapes, paper edges and symbols, in this order,
// each with its preview and its template. Without a gallery the list is
// empty. Asks the gallery for its pictures, which it paints on first need:
// call it when the list is first shown.
#include <QImage>
#include <vector>

class TKRVObject;
struct TPanelContext;

struct TCropShapeItem {
    QImage preview;
    TKRVObject* templ = nullptr; // owned by the gallery
};

std::vector<TCropShapeItem> GalleryCropShapes(const TPanelContext& context);
