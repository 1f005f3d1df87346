#include "panels/picture/CropShapeSource.h"

std::vector<TCropShapeItem> GalleryCropShapes(const TPanelContext& /*context*/)
{
    // No gallery lists are built into this program yet.
    return {};
}
