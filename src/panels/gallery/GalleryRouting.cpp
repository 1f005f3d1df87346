/*
 * Holds the gallery's rules as plain functions over names, numbers and enum values, with no state
 * kept between calls. Template names are routed to lists through an ordered prefix table, and list
 * sizes are computed from item counts. Key moves work on a snapshot of the lists and return the
 * new selection, which the caller has to apply.
 */
#include "panels/gallery/GalleryRouting.h"

#include <algorithm>
#include <iterator>

namespace {

struct TRoute {
    const char* key;
    TGalleryListId list;
};
// In this order: the first key that matches decides.
const TRoute kRoutes[] = {
    {"BASIC", TGalleryListId::ShapeBasic},  {"ARROW", TGalleryListId::ShapeArrows},
    {"PAPER", TGalleryListId::ShapePaper},  {"MISC", TGalleryListId::ShapeArrows},
    {"FC", TGalleryListId::Flowchart},      {"CTEXT", TGalleryListId::CurvedText},
    {"XMARKER", TGalleryListId::Markers},   {"CURSOR", TGalleryListId::ShapeArrows},
    {"CALLOUT", TGalleryListId::Callouts},  {"STEP", TGalleryListId::StepCallouts},
    {"LINE", TGalleryListId::Lines},
};

// The nearest list in the direction that is visible and has items.
int Neighbour(const std::vector<TPopupList>& lists, int from, int direction)
{
    // Starts one past the given list, so that list is never its own neighbour; folded and empty
    // ones are stepped over.
    for (int i = from + direction; i >= 0 && i < int(lists.size()); i += direction)
        if (lists[size_t(i)].visible && lists[size_t(i)].count > 0)
            return i;
    return -1;
}

} // namespace

// The names follow the order of TGalleryListId, which indexes them directly. A new or moved enum
// value needs the same change here and in the titles below.
QString GalleryListName(TGalleryListId list)
{
    static const char* const names[] = {"lbShapeBasic", "lbCallouts",     "lbMarkers",     "lbLines",    "lbStepCallouts",
                                        "lbShapePaper", "lbShapeArrows", "lbFlowchart", "lbCurvedText"};
    return QString::fromLatin1(names[int(list)]);
}

const char* GallerySectionTitle(TGalleryListId list)
{
    static const char* const titles[] = {"crGalleryBasicShapes", "crGalleryCallouts",    "crGalleryMarkers",
                                         "crGalleryLines",       "crGallerySteps",       "crGalleryPaper",
                                         "crGallerySymbols",     "crGalleryFlowchart",   "crGalleryCurvedText"};
    return titles[int(list)];
}

// The key need only begin the name: "arrow_left" matches ARROW and goes to ShapeArrows. When
// nothing matches, list is left as it was.
bool GalleryListFor(const QString& templateName, TGalleryListId& list)
{
    for (const TRoute& r : kRoutes)
        if (templateName.startsWith(QLatin1String(r.key), Qt::CaseInsensitive)) {
            list = r.list;
            return true;
        }
    return false;
}

int GalleryListWidth(int perRow, int itemSize) { return perRow * itemSize + 8; }

int GalleryListHeight(int count, int perRow, int itemSize)
{
    // Rounds up to whole rows: 13 items at 12 to a row make 2 rows, 60 pixels high for 28-pixel
    // items. An empty list still gets one row.
    const int rows = count > 0 ? (count - 1) / std::max(1, perRow) + 1 : 1;
    return itemSize * rows + 4;
}

int FavoritesPerRow(int count) { return std::clamp(count, 3, 8); }

TPopupKeyResult PopupKeyMove(int key, Qt::KeyboardModifiers modifiers, const std::vector<TPopupList>& lists)
{
    TPopupKeyResult r;
    if (lists.empty())
        return r;
    // Other modifier bits, such as the keypad one, are dropped so that they do not block a key.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const bool altDown = key == Qt::Key_Down && mods == Qt::AltModifier;
    if (!altDown && key != Qt::Key_Escape && key != Qt::Key_Home && key != Qt::Key_End && mods != Qt::NoModifier)
        return r;
    // From here on the key counts as consumed, even one without a case below, which just keeps the
    // selection.
    r.handled = true;

    int current = 0;
    for (int i = int(lists.size()) - 1; i >= 0; --i)
        if (lists[size_t(i)].index >= 0) {
            current = i;
            break;
        }
    const TPopupList& l = lists[size_t(current)];
    r.list = current;
    r.index = l.index;
    const int last = l.count - 1;
    const int w = std::max(1, l.perRow);
    // Moves the result into the neighbouring list, or returns false and leaves it alone when there
    // is none. A column of -1 means a single step. Going up in column 1 into 14 items at 12 to a
    // row gives 13 / 12 * 12 + 1 = 13; column 5 would give 17 and is cut to 13.
    auto cross = [&](int direction, int column) {
        const int n = Neighbour(lists, current, direction);
        if (n < 0)
            return false;
        const TPopupList& other = lists[size_t(n)];
        r.list = n;
        if (column < 0) // a single step: the far end
            r.index = direction < 0 ? other.count - 1 : 0;
        else if (direction < 0) // the last row, same column
            r.index = std::min(other.count - 1, (other.count - 1) / std::max(1, other.perRow) * other.perRow + column);
        else
            r.index = std::min(other.count - 1, column);
        return true;
    };

    switch (key) {
    case Qt::Key_Escape:
        r.close = true;
        break;
    case Qt::Key_Home:
        r.index = l.count > 0 ? 0 : -1;
        break;
    // For an empty list last is -1, which again means no selection.
    case Qt::Key_End:
        r.index = last;
        break;
    case Qt::Key_Left:
        if (l.index > 0)
            r.index = l.index - 1;
        else if (!cross(-1, -1))
            r.index = l.count > 0 ? 0 : -1;
        break;
    // Without a selection the index is -1, so a list with items moves to its first one.
    case Qt::Key_Right:
        if (l.index < last)
            r.index = l.index + 1;
        else if (!cross(1, -1))
            r.index = last;
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (l.index < 0)
            r.index = l.count > 0 ? 0 : -1;
        else if (l.index - w >= 0)
            r.index = l.index - w;
        else if (!cross(-1, l.index % w))
            r.index = 0;
        break;
    // With 14 items at 12 to a row, index 1 goes to 13. Index 5 would reach 17, but a shorter row
    // lies below, so it also lands on 13. From 13 the move crosses into the next list at column 1,
    // or stays if there is none.
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (l.index < 0)
            r.index = l.count > 0 ? 0 : -1;
        else if (l.index + w <= last)
            r.index = l.index + w;
        else if (l.index / w < last / w)
            r.index = last; // into the shorter last row
        else if (!cross(1, l.index % w))
            r.index = last;
        break;
    default:
        break;
    }
    return r;
}
