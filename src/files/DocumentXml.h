#pragma once
// The document level of "image.xml": parsing and writing the XML text, typed
// attribute readers and writers, and the root, settings, theme, style sheet,
// script, template and slide-list elements. The object elements are in
// ObjectXml.h.
#include "files/KRVReader.h"
#include "files/XmlKeywords.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

class TFmxObject;
class TKRVCanvas;
class TKRVCanvasColorScheme;
class TKRVObject;
class TKRVWriter;
class TZipReader;

// A document that must not be read further: past a size limit of the
// container. Raised through the per-object error handling, which reports
// other failures and goes on; the load fails with its message.
class EDocumentRejected : public std::runtime_error {
public:
    explicit EDocumentRejected(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The canvas that owns a reader or writer; raises EInvalidOperation
// ("Instance of "<ClassName>" not created") for any other owner.
TKRVCanvas* RequireCanvasOwner(TComponent* owner, const char* className);

// --- XML text (DocumentXml.cpp) ----------------------------------------------

// Parses the XML text. No DTD is processed: a document type declaration is
// skipped, no entity it declares is expanded and nothing outside the text is
// fetched; only the five XML entities and numeric character references are
// decoded. False with the parser's reason in Error for text that is not
// well-formed or has no root element.
bool ParseXml(pugi::xml_document& doc, const QByteArray& text, QString* error);
// The document as indented UTF-8 XML with a declaration.
QByteArray SerializeXml(const pugi::xml_document& doc);

// --- writing values ------------------------------------------------------------
// Texts are written without the characters XML 1.0 does not allow (control
// characters other than tab, line feed and carriage return, and the
// non-characters U+FFFE and U+FFFF).

void WriteText(pugi::xml_node node, const char* name, const QString& value);
void WriteNumber(pugi::xml_node node, const char* name, float value);   // FloatToXML
void WriteInteger(pugi::xml_node node, const char* name, int64_t value);
void WriteBool(pugi::xml_node node, const char* name, bool value);      // "true" / "false"
void WriteColor(pugi::xml_node node, const char* name, TAlphaColor value); // "#RRGGBB" / "#AARRGGBB"
void WriteKeyword(pugi::xml_node node, const char* name, TKeywordTable table, int index);
void WriteElementText(pugi::xml_node node, const QString& text);

// --- reading values ------------------------------------------------------------

bool HasAttribute(pugi::xml_node node, const char* name);
QString ReadText(pugi::xml_node node, const char* name, const QString& defaultValue = QString());
float ReadNumber(pugi::xml_node node, const char* name, float defaultValue);

// The limits of what the model can draw: numbers read from documents are
// brought into them before they reach the model, where they would end in
// conversions to whole numbers (pixels, font sizes, blur radii).
inline constexpr float MaxCoordinate = 1'000'000.0f;
inline constexpr float MaxStrokeWidth = 1000.0f;
inline constexpr float MaxShadowSoftness = 100.0f;
// V brought into [Low, High]; Fallback when it is no finite number.
float ClampNumber(float v, float low, float high, float fallback);
// A number of the attribute, brought into [Low, High] (DefaultValue when it
// is missing, damaged or no finite number).
float ReadClamped(pugi::xml_node node, const char* name, float defaultValue, float low, float high);
// A coordinate or offset: within +-MaxCoordinate.
float ReadCoordinate(pugi::xml_node node, const char* name, float defaultValue);
QPointF ClampPoint(const QPointF& p);
QRectF ClampRect(const QRectF& r);
int32_t ReadInteger(pugi::xml_node node, const char* name, int32_t defaultValue);
int64_t ReadInteger64(pugi::xml_node node, const char* name, int64_t defaultValue);
bool ReadBool(pugi::xml_node node, const char* name, bool defaultValue);
// HtmlToColor of the value: an empty value or one that is no colour gives 0.
TAlphaColor ReadColor(pugi::xml_node node, const char* name);
// KeywordIndex of the value: unknown names give the table's first entry.
int ReadKeyword(pugi::xml_node node, const char* name, TKeywordTable table);
QString ElementText(pugi::xml_node node);
bool NameIs(pugi::xml_node node, const char* name); // ignoring case
QString NodeName(pugi::xml_node node);

// --- string lists ----------------------------------------------------------------

// The lines of a text as a string list reads them: split at CR LF, CR or LF;
// a final line break ends the last line and adds no empty one.
QStringList TextToLines(const QString& text);
// The lines as a string list writes them: each followed by a line feed.
QString LinesToText(const QStringList& lines);
// Name=value lines: the name is the text before the first "=".
QString LineName(const QString& line);
QString LineValue(const QString& line);
// Sets the value of the first line with this name (ignoring case) or appends
// a line; an empty value removes the line.
void SetLineValue(QStringList& lines, const QString& name, const QString& value);

// --- object lists ------------------------------------------------------------------

// The children of a container that are document objects, in order.
std::vector<TKRVObject*> ObjectChildren(const TFmxObject& container);

// --- picture entries ---------------------------------------------------------------

// The bytes of the entry "images/" followed by Name, when the container
// lists it under a name that stays inside that folder; nothing otherwise. A
// damaged entry gives the bytes read before the damage. Raises
// EDocumentRejected past the size limits.
std::optional<QByteArray> ReadImageEntry(TZipReader& archive, const QString& name);

// --- document level (DocumentXmlSettings.cpp) ---------------------------------------

// The root attributes of the document form: size, slide layout, background.
void WriteRootAttributes(TKRVWriter& writer, pugi::xml_node root);
// Reads the root attributes and, when Background is in the reader's
// ReadProps, the background picture and audio.
void ReadRootAttributes(TKRVReader& reader, TZipReader& archive, pugi::xml_node root);
// Appends "config", "playervariables", both "style" elements and "script".
void WriteConfig(TKRVWriter& writer, pugi::xml_node root);
// Reads what WriteConfig writes.
bool ReadConfig(TKRVReader& reader, pugi::xml_node root);

// --- theme and style sheet (DocumentXmlTheme.cpp) -----------------------------------

void WriteColorScheme(pugi::xml_node style, const TKRVCanvasColorScheme& scheme);
void ReadColorScheme(pugi::xml_node style, TKRVCanvasColorScheme& scheme, int32_t version);
// Appends "style" "colors" and "style" "main".
void WriteStyles(const TKRVCanvas& canvas, pugi::xml_node root);
// Reads every "style" child of the root.
void ReadStyles(TKRVReader& reader, pugi::xml_node root);

// --- templates and slide list (DocumentXmlFrames.cpp) ------------------------------

// Appends "objects" with the canvas' children and "templates" with its templates.
void WriteDocumentObjects(TKRVWriter& writer, pugi::xml_node root);
// Frees the canvas' templates: clearing the canvas keeps them, a document
// that brings templates replaces them.
void RemoveTemplates(TKRVCanvas& canvas);
// Reads the root's "templates" into the canvas' template container. True
// when there is none.
bool ReadTemplates(TKRVReader& reader, TZipReader& archive, pugi::xml_node root);
// Appends "frames": every slide of the canvas, or only those in the list.
void WriteFrames(const TKRVCanvas& canvas, pugi::xml_node root, const std::vector<TKRVObject*>* objectList);
// Applies the slide list (nothing without "frames" or with NoFrames).
void ReadFrames(TKRVReader& reader, pugi::xml_node root);
