#pragma once
// The insert gallery's document: every template on one slide "SHAPES",
// named by group (BASIC, CALLOUT, XMARKER, LINE, STEP, PAPER, ARROW, MISC,
// CURSOR, FC, CTEXT) so that sorting the names ignoring case gives the order
// in which the gallery lists them.
#include <QString>
#include <QStringList>

class TKRVCanvas;

// Builds the slide with the templates into an empty canvas.
void BuildGalleryDocument(TKRVCanvas& canvas);
