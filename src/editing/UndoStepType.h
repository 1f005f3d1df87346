#pragma once
// The kind of each undo record (one byte in memory, a 32-bit integer in the log).
#include <cstdint>

enum TUndoStepType : uint8_t {
    uSelect,
    uMove,
    uAdd,
    uDelete,
    uFlipped,
    uEdited,
    uChanged,
    uCanvasSized,
    uCanvasBackground,
    uCanvasBackgroundImage,
    uCanvasBackgroundAudio,
    uCanvasStyles,
    uNameChanged,
    uStrokeChanged,
    uShadowChanged,
    uDataChanged,
    uMetaChanged,
    uPictureChanged,
    uGroup,
    uUngroup,
    uAllObjects,
};
