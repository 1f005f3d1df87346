#pragma once
// The class data of object elements (used by ObjectXml.cpp): line ends,
// callout pointers, spotlights, text margins, inner shapes and fills, text,
// pictures, cursors, SVG pictures and audio. Each block writes or reads
// only when the object is of its class.
#include <QByteArray>
#include <QPointF>
#include <QString>
#include <optional>
#include <pugixml.hpp>

class TKRVObject;
class TKRVReader;
class TKRVWriter;
class TPictureDecodeQueue;
class TZipReader;

// ObjectXmlClassesShapes.cpp: lines, spotlights, shapes and text.
void WriteLineBlock(TKRVObject* o, pugi::xml_node e);
void WriteCalloutBlock(TKRVObject* o, pugi::xml_node e);
void WriteStepTypeBlock(TKRVObject* o, pugi::xml_node e);
void WriteSpotlightBlock(TKRVObject* o, pugi::xml_node e);
void WriteMarginsBlock(TKRVObject* o, pugi::xml_node e);
void WriteFillBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e);
void WriteTextBlock(TKRVObject* o, pugi::xml_node e);
void ReadLineBlock(TKRVObject* o, pugi::xml_node e);
void ReadCalloutBlock(TKRVObject* o, pugi::xml_node e);
void ReadStepTypeBlock(TKRVObject* o, pugi::xml_node e);
void ReadSpotlightBlock(TKRVObject* o, pugi::xml_node e);
void ReadMarginsBlock(TKRVObject* o, pugi::xml_node e);
void ReadFillBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e);
void ReadTextBlock(TKRVReader& reader, TKRVObject* o, pugi::xml_node e);

// ObjectXmlClassesMedia.cpp: pictures, cursors, SVG pictures and audio.
void WritePictureBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e);
void WriteCursorBlock(TKRVObject* o, pugi::xml_node e);
void WriteSvgBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e);
void WriteAudioBlock(TKRVWriter& writer, TKRVObject* o, pugi::xml_node e);
void ReadPictureBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e);
void ReadCursorBlock(TKRVObject* o, pugi::xml_node e);
void ReadSvgBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e);
void ReadAudioBlock(TKRVReader& reader, TZipReader& archive, TKRVObject* o, pugi::xml_node e);

// "point(x,y)" with both numbers as the document XML writes them.
QString PointText(QPointF p);

// The bytes of a picture or media entry: "images/" followed by Name when
// the container lists it; for raster pictures of documents up to version
// 102 with a ".jpg", ".jpeg" or ".gif" name, decoded and encoded again in
// the format of the name. Nothing for an empty name or a missing entry.
std::optional<QByteArray> ReadPictureEntry(TKRVReader& reader, TZipReader& archive, const QString& name,
                                           bool reencodeOld);
// The bytes of a "data" child (Base64), for elements without "src".
std::optional<QByteArray> ReadEmbeddedData(pugi::xml_node e);
// Reads the bytes of the pictures of the object elements below ObjectsNode
// and starts decoding them on the queue; ReadPictureBlock takes each there.
void DecodePicturesAhead(TKRVReader& reader, TZipReader& archive, pugi::xml_node objectsNode,
                         TPictureDecodeQueue& queue);
// Registers the bytes with the writer and writes their entry name into the
// attribute; nothing at all for empty bytes (an object without its picture).
void WriteMediaSource(TKRVWriter& writer, pugi::xml_node e, const char* attribute, const QString& name,
                      const QByteArray& data);
// Reports a picture or media that did not load (the element's other data
// is still read).
void ReportLoadFailure(TKRVReader& reader, pugi::xml_node e, const QString& reason);
// Text with every "NAN" replaced by "0" (older writers stored such numbers).
QString ZeroNans(const QString& text);
