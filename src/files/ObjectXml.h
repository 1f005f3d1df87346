#pragma once
// The object elements of "image.xml": one element per document object, its
// properties as attributes, its animation items, class data and child
// objects as child elements. Element names are the class name without its
// "TKRV" prefix, in lower case ("frame", "group", "link", ...).
#include <QString>
#include <pugixml.hpp>

class TKRVBase;
class TKRVObject;
class TKRVReader;
class TKRVWriter;
class TZipReader;

// Objects nested deeper than this are not read (each such element is
// reported and skipped), so that a hostile document cannot exhaust the stack.
inline constexpr int MaxObjectNesting = 128;

// Appends the object's element to ParentNode with its attributes, animation
// items, class data and child objects. Pictures and media go through the
// writer's AddImageEntry.
void WriteObject(TKRVWriter& writer, TKRVObject* object, pugi::xml_node parentNode);

// Creates one object per child element of ObjectsNode, parented to Parent,
// renaming objects whose names are taken (each recorded in the reader's
// ObjectNameConversionList). An element that fails is reported through the
// reader and reading goes on; elements of unknown kinds are skipped. Answers
// False when ObjectsNode is missing or the progress handler stopped the
// reading. Raises EDocumentRejected when the document must not be read on.
bool ReadObjects(TKRVReader& reader, TZipReader& archive, pugi::xml_node objectsNode, TKRVBase* parent,
                 int nesting = 0);

// The object of an element name (any letter case), owned by the reader's
// canvas; null for a name that is no document class.
TKRVObject* CreateObjectForElement(TKRVReader& reader, const QString& elementName);
