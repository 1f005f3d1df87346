#pragma once
// The insert gallery's rules that need no widgets: which list a template
// goes to, how big a list of items is, and where the popup's keys move.
#include <QString>
#include <Qt>
#include <vector>

// The gallery's lists in the order the shapes panel stacks them; CurvedText
// is filled but shown by no panel.
enum class TGalleryListId { ShapeBasic, Callouts, Markers, Lines, StepCallouts, ShapePaper, ShapeArrows, Flowchart, CurvedText };
inline constexpr int kGalleryListCount = 9;
// The shown sections (all lists but CurvedText).
inline constexpr int kGallerySectionCount = 8;

// The list object's name ("lbShapeBasic", ...): stored in the settings
// (ShapeGalleriesHidden), so it is part of their format.
QString GalleryListName(TGalleryListId list);
// The section heading's resource string name.
const char* GallerySectionTitle(TGalleryListId list);

// The list of a template by the beginning of its name, letter case ignored:
// the keys BASIC, ARROW, PAPER, MISC, FC, CTEXT, XMARKER, CURSOR, CALLOUT,
// STEP and LINE are tried in that order and the first that matches decides.
// False when none matches (the template is left out).
bool GalleryListFor(const QString& templateName, TGalleryListId& list);

// A list's size for count items of itemSize pixels, perRow to a row: the
// width holds the row and 8 pixels; the height one row at least, and 4.
int GalleryListWidth(int perRow, int itemSize);
int GalleryListHeight(int count, int perRow, int itemSize);
// Items per row of the favourites list: the count kept within 3 to 8.
int FavoritesPerRow(int count);

// What the popup's keys act on: each list of the panel in order.
struct TPopupList {
    int count = 0;
    int perRow = 1;
    bool visible = true;
    int index = -1; // the selected item, -1 for none
};
struct TPopupKeyResult {
    bool handled = false; // the key is consumed
    bool close = false;   // Escape
    int list = -1;        // the list that has the selection afterwards
    int index = -1;       // its selected item
};
// The move a key makes: the list acted on is the last one with a selected
// item (the first without any). Home and End go to the list's ends, the
// arrows step by one item or one row and cross into the nearest visible,
// non-empty list before or after at the list's ends, keeping the column on
// row moves; Down and Up without a selection select the first item. Keys
// with Shift, Ctrl or Meta (Alt except with Down) are left alone, unless
// Escape, Home or End.
TPopupKeyResult PopupKeyMove(int key, Qt::KeyboardModifiers modifiers, const std::vector<TPopupList>& lists);
