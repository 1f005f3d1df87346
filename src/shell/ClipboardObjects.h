#pragma once
// Objects on the clipboard: the selection written as an object-list
// container, and such a container pasted into a view as one undo step.
#include "files/KRVReader.h"

#include <QByteArray>
#include <vector>

class TfrmVIEW;
class TKRVObject;

// The selected objects (a selected group once, without its selected
// members) as the object format; empty when nothing is selected or the
// writer failed.
QByteArray CopySelectedObjects(TfrmVIEW& view);

// Reads the object format into the view's canvas without slides: objects
// copied from this canvas's first slide (or from the canvas, when it has no
// slides) land 10 units right of and below their originals, all others keep
// their places; with slides, everything lands in the first slide. Step
// callouts continue the numbering of their new siblings. The pasted objects
// become the selection and one uAdd step; the view is marked changed.
// Answers the pasted objects (none when the data did not read).
std::vector<TKRVObject*> PasteObjects(TfrmVIEW& view, const QByteArray& data);

// Readies a pasted object and its children: unlocked, visible, not aligned
// to the parent, children unclipped, no slide-entry or slide-exit
// animations. A trigger naming an object read in the same paste takes the
// name that object received; a trigger naming an object that was not
// pasted along is cleared ("*" and the empty trigger stay).
void PreparePastedObject(TKRVObject* object, const TKRVReader::TNameConversionList& names);
