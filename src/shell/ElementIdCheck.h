#pragma once
// The rules for an element id (its component name) typed by the user, in the
// position dialog or the find window. Ids become SVG ids and animation
// trigger keys, so only identifiers of ASCII letters, digits and "_" pass.
#include <QString>

class TKRVObject;

enum class TElementIdVerdict {
    Keep,   // blank entry, or the id the element already has: no rename
    Accept, // rename the element to Name
    Refuse  // Message says why; the caller applies nothing
};

struct TElementIdCheck {
    TElementIdVerdict verdict = TElementIdVerdict::Keep;
    QString name;    // the trimmed entry
    QString message; // the refusal, for an error box
};

// Checks the entry for a new id of the object (which belongs to a canvas):
// trimmed; blank keeps the id; a leading digit, a character other than
// A..Z, a..z, 0..9 and "_", the prefix "zto" in any case, or a name another
// component of the canvas has in any case is refused. A change of letter
// case only is accepted.
TElementIdCheck CheckElementId(const TKRVObject& object, const QString& entry);
