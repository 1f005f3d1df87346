#pragma once
// The slide and the picture a new document starts with.
#include <QString>

class QIODevice;
class TKRVCanvas;
class TKRVFrame;
class TKRVImage;
class TKRVObject;

// Adds a slide of W x H at (X, Y), named crNewFrame followed by its number
// among the slides (made unique). With AfterIndex from 0 to the slide count
// minus 3 it is moved behind that slide; a slide after the first takes the
// previous slide's placement and animation speed.
TKRVFrame* AddSlide(TKRVCanvas& canvas, int afterIndex, float x, float y, float w, float h);

// Adds a picture object to the slide, named Name (made unique) with the file
// name FileName ("*": that name with ".png"), read from Stream when given
// (and reduced to the largest picture size). A picture read takes its pixel
// size at (0, 0); without one it stands at a tenth of the slide's width, eight
// tenths wide and as high as the slide. ObjectType "clipart" when empty.
TKRVImage* AddSlidePicture(TKRVObject& slide, const QString& name, const QString& fileName, QIODevice* stream,
                           const QString& objectType);
