#pragma once
// The reading of the program's own editable SVG back into objects: one
// session per load, with the style scanner, the transform reader and the
// readers of strokes, fills, shapes, texts, pictures and shadows that the
// object walk calls. The safe-path and link helpers are free functions so
// that they can be tested on their own.
#include "files/PictureDecodeQueue.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <pugixml.hpp>

class TKRVCanvas;
class TKRVCustomImage;
class TKRVObject;
class TKRVReader;
class TKRVSvgImage;
class TKRVTextShape;
class TFmxObject;

// The value of one property of a style text: the first occurrence of Name
// anywhere in the text (letter case ignored, also inside a longer name),
// then everything after its colon up to a semicolon outside double quotes;
// quotes and colons are dropped. DefaultValue when the name does not occur
// or the value is empty.
QString GetCSSValue(const QString& style, const QString& name, const QString& defaultValue = QString());

// One function of the node's "transform" attribute: its first number as X
// (and as Y for "scale"), its second as Y. DefaultValue without numbers.
QPointF ReadTransformFunction(pugi::xml_node node, const char* funcName, QPointF defaultValue);

// A picture path of an SVG file made absolute against the SVG file's folder;
// a "%NAME%\..." or "<%NAME%>\..." placeholder path is kept as it stands.
QString ResolveRelativePath(const QString& baseFile, const QString& path);

// The file a picture reference of an SVG file may be read from: a relative
// path without "..", scheme, placeholder or backslash, with a picture
// extension, that lies inside the SVG file's folder after symbolic links
// are resolved. Empty, with the reason, for anything else.
QString SafePicturePath(const QString& baseFile, const QString& path, QString& reason);

// The bytes of a "data:" URI when its type is a picture type within the
// first 20 characters followed by "base64,"; Extension receives ".png",
// ".jpg" or ".gif" (or stays empty for another type). False, with the
// reason, for anything else or for more than the picture cap.
bool DecodePictureDataUri(const QString& source, QByteArray& bytes, QString& extension, QString& reason);

// The link of an "onclick" text as the SVG writer writes it: Href and
// Target from the string literals of "window.location.href=",
// "window.open(" and "ztoShowLightbox(", "javascript:" and the text for
// any other script; the toggle calls the writer adds are dropped.
void ParseOnClick(const QString& onclick, QString& href, QString& target);

// Reads the object groups below a node into a parent; the element readers.
class TSvgReadSession {
public:
    // The most nested object groups read; deeper ones are skipped and
    // reported.
    static constexpr int MaxObjectNesting = 256;

    TSvgReadSession(TKRVReader& reader, pugi::xml_node root, const QString& fileName);

    // Starts decoding the data URI pictures of the definitions' symbols on
    // worker threads; LoadImageFromHref takes them from there.
    void DecodePicturesAhead();

    void ReadSVGElement(pugi::xml_node node, TFmxObject* parent, int depth = 0);
    void ReadSVGAnimations(TKRVObject* obj, const QString& text);

    pugi::xml_node FindDef(const char* elementName, const QString& id) const;
    void ReadStroke(TKRVObject* obj, pugi::xml_node node);
    void ReadFill(TKRVObject* obj, pugi::xml_node node);
    void ReadShape(TKRVObject* obj, pugi::xml_node node);
    void ReadSVGText(TKRVTextShape* obj, pugi::xml_node group);
    void ReadPicture(TKRVCustomImage* obj, pugi::xml_node group, const QString& style);
    void LoadImageFromHref(TKRVCustomImage* obj, const QString& href);
    void ReadSvgPicture(TKRVSvgImage* obj, pugi::xml_node svgNode);
    void ReadShadow(TKRVObject* obj, pugi::xml_node group);

private:
    void ReadObject(pugi::xml_node group, TFmxObject* parent, int depth);
    void ReadKindData(TKRVObject* obj, pugi::xml_node group, const QString& style);
    // The picture bytes of an image source (a data URI or a safe path);
    // empty, reported, when it is refused or does not decode.
    QByteArray PictureBytes(const QString& source, QString& name, const QString& objectId);
    void Report(const QString& id, const QString& reason);

    TKRVReader& reader_;
    TKRVCanvas* canvas_;
    pugi::xml_node root_;
    QString fileName_;
    TPictureDecodeQueue picturesAhead_;
};

// True when the name of an element equals Name, ignoring letter case.
bool SvgNameIs(pugi::xml_node node, const char* name);
// The first element of that name below the node, each child tested before
// its own descendants; object groups ("g" of class "ztoitem ...") below the
// node are not entered.
pugi::xml_node FindBelow(pugi::xml_node node, const char* name);
// The direct child element of that name.
pugi::xml_node ChildNamed(pugi::xml_node node, const char* name);
QString Attr(pugi::xml_node node, const char* name);
