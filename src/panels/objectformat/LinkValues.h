#pragma once
// How the object panel shows and writes an object's link: the kind of an
// address, the target choices and the cursor choices.
#include <QString>
#include <cstdint>

// 0 none, 1 a place in the document ("#..."), 2 a script ("javascript:"),
// 3 a web address.
int LinkKindFromHref(const QString& href);
// "" 0 (same window), "_top" 1, "_blank" 2, "_lightbox" 3 (any case);
// anything else 255 (no entry).
int TargetIndexFromTarget(const QString& target);
// The target of an entry; "" for anything but 1 to 3.
QString TargetFromTargetIndex(int index);
// The cursor entry of a cursor code (0 default, -21 pointer, -20 help,
// 3 grab, 4 zoom-in, 5 zoom-out); -1 for any other code.
int CursorIndexFromCursor(int32_t cursor);
int32_t CursorFromCursorIndex(int index);
