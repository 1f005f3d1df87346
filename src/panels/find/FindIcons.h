#pragma once
// The find window's seven row pictures, drawn by us, and which one a kind of
// element shows.
#include <QImage>

class TKRVObject;

enum class TFindIcon { Shape, Callout, Step, Line, Picture, Text, WebFrame };
inline constexpr int kFindIconCount = 7;

// The picture of an element's kind: step callouts, callouts, lines, web
// frames, pictures (cursors and SVG pictures too), texts (tables and curved
// text too), and the hexagon for every other kind (shapes, groups, markers,
// spotlights, links, audio). The first match in that order wins.
TFindIcon FindIconOf(const TKRVObject& object);
// The picture, 64 x 64 pixels with a transparent background, made once.
const QImage& FindIconImage(TFindIcon icon);
