/*
 * Keeps a colour row without duplicates and within its capacity, by erasing and dropping before it
 * inserts.
 */
#include "shell/ColorRow.h"

#include <algorithm>

int AddToColorRow(std::vector<TAlphaColor>& row, TAlphaColor color, int index)
{
    // Going backwards, an erase leaves the indices still to visit unchanged.
    for (int i = int(row.size()) - 1; i >= 0; --i)
        if (row[size_t(i)] == color) {
            row.erase(row.begin() + i);
            // Putting A at 2 in A B C gives B A C and answers 1.
            if (i < index)
                --index;
        }
    if (int(row.size()) >= CustomColorRowCapacity && !row.empty()) {
        const int last = int(row.size()) - 1;
        row.pop_back();
        if (index > last)
            --index;
    }
    index = std::clamp(index, 0, int(row.size()));
    row.insert(row.begin() + index, color);
    return index;
}

std::vector<TAlphaColor> ColorRowOf(const std::vector<TAlphaColor>& colors)
{
    std::vector<TAlphaColor> row;
    row.reserve(size_t(CustomColorRowCapacity));
    for (size_t i = 0; i < colors.size(); ++i)
        AddToColorRow(row, colors[i], int(std::min(i, size_t(CustomColorRowCapacity))));
    return row;
}
