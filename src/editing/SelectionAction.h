#pragma once
// The numbered notifications of the selection layer (OnSelectionAction),
// carried with a point-sized value. The view acts on saShowSelection itself,
// on saDrawingChanged when the value's X is not 0 and on
// saBackgroundRestored; it passes everything else to the main window.
#include <cstdint>

enum TSelectionAction : uint16_t {
    saContextMenu = 1,          // (x, y) the point, whole pixels
    saEditStarting = 2,         // (0, 0)
    saEditStarted = 3,          // (0, 0) the in-place editor exists
    saEditEnding = 4,           // (accepted, editor holds changes)
    saEditEnded = 5,            // (0, 0) the editor is gone
    saInsertEnded = 6,          // (-1, 0) placed, (0, 0) cancelled
    saShowSelection = 7,        // (0, 0) bring the selection into view
    saObjectsChanged = 20,      // (0, 0); (1, 1) after a keyboard move
    saDrawingChanged = 21,      // (0, 0) passed on; (1, ms) restart the slide-preview timer
    saBackgroundRestored = 23,  // (0, 0)
    saStylesRestored = 24,      // (0, 0)
    saTextFormatChanged = 25,   // (0, 0)
    saAnimationFinished = 26,   // (0, 0)
    saPictureEmpty = 27,        // (0, 0) a picture without pixels was to be edited
    saPictureEditorChanged = 28, // (0, 0)
    saPictureEditorMenu = 29,   // (x, y) the point, whole pixels
    saTextEditorMenu = 30,      // (x, y) the point, whole pixels
    saNoEditor = 32,            // (0, 0) no in-place editor handles the object
    saAnimationStarting = 33,   // (0, 0)
    saAnimationProgress = 34,   // (elapsed milliseconds, 0)
};
