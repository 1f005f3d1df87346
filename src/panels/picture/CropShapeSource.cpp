/*
 * Gathers the crop shapes by walking three gallery lists in a fixed order and pairing each item's
 * preview with its template pointer. The result does not keep the templates alive.
 */
#include "panels/picture/CropShapeSource.h"

#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"
#include "panels/kit/FormatPanel.h"
#include "shell/ShellServices.h"

std::vector<TCropShapeItem> GalleryCropShapes(const TPanelContext& context)
{
    std::vector<TCropShapeItem> shapes;
    auto* gallery = context.services ? dynamic_cast<TFrmPopup*>(context.services->gallery.get()) : nullptr;
    if (!gallery)
        return shapes;
    // The first crop shape is a first need of the gallery's pictures.
    gallery->EnsurePreviews();
    for (const TGalleryListId id : {TGalleryListId::ShapeBasic, TGalleryListId::ShapePaper, TGalleryListId::ShapeArrows}) {
        const TGalleryList* list = gallery->List(id);
        // A list the gallery does not have is skipped, as is an item without a template.
        for (int i = 0; list && i < list->count(); ++i)
            if (TKRVObject* templ = TGalleryList::TemplateOf(list->item(i)))
                shapes.push_back({TGalleryList::PreviewOf(list->item(i)), templ});
    }
    return shapes;
}
