#pragma once
// Object snapshots: a compact little-endian record of chosen groups of one
// document object's properties, written before and after an editing step
// and applied back on undo and redo; and the picture-effect list, also the
// picture editor's clipboard form.
#include "model/KRVImageEffect.h"

#include <cstdint>
#include <stdexcept>

class QByteArray;
class QIODevice;
class TKRVObject;

// The property groups of a snapshot, one bit each (the set is stored as one
// byte).
enum TKRVWriteProperty : uint8_t {
    pPosition = 1, // parent, place, size, scale, rotation, order, slide index, flags, class geometry
    pStroke = 2,   // outline
    pFill = 4,     // no group of its own: fills travel with pData
    pShadow = 8,   // opacity and shadow
    pData = 16,    // class content: line style, shape and fill, text, picture settings, media
    pMeta = 32,    // object type, classes, data attributes, slide settings, link, animations
    pBitmap = 64,  // embedded picture data of pictures and picture fills
    pAll = 128,    // every group, picture data included
};
using TKRVWriteProperties = uint8_t;

// A snapshot or effect list that ends early or holds impossible values.
class ESnapshotReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends the snapshot at the stream's position. The record is built whole
// before it is written, so a stream that fails leaves no partial record;
// answers False then. Nothing is written for the canvas (or null).
bool WriteObjectSnapshot(QIODevice& stream, TKRVObject* object, TKRVWriteProperties props);
// The same record appended to the end of Record, for callers that build a
// larger record around it (the undo log): no buffer of its own, no copy.
void AppendObjectSnapshot(QByteArray& record, TKRVObject* object, TKRVWriteProperties props);
// Reads one snapshot at the stream's position and applies it to the object
// it was taken from. With pPosition an empty parent name puts the object
// back on the canvas. Raises ESnapshotReadError when the record ends early;
// the fields read before stay applied.
void ReadObjectSnapshot(QIODevice& stream, TKRVObject* object);

// The effect list: int32 tag, int32 count, 38 bytes per effect. False when
// the stream did not take it all.
bool WriteImageEffects(QIODevice& stream, const TKRVImageEffectList& effects, int32_t tag);
// Appends the effects read to the list. A count larger than the remaining
// bytes can hold, or a short stream, raises ESnapshotReadError and appends
// nothing.
void ReadImageEffects(QIODevice& stream, TKRVImageEffectList& effects, int32_t& tag);
