#pragma once
// Keyboard editing of the selection: the arrow keys move, resize or turn the
// selected objects in small steps (one undo step while a key is held), F2
// starts in-place editing, and an open editor takes every key.
#include "editing/ModifierTable.h"

class TViewSelection;

// Answers whether the key was used (the caller then drops it).
bool HandleSelectionKey(TViewSelection& selection, int key, TShiftState shift);
