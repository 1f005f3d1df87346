#pragma once
// The SVG exporter component: writes one slide of a canvas as a
// self-contained SVG file that a web browser shows and animates (mouse-over
// and click animations as CSS transitions switched by small scripts), and
// that the document reader turns back into objects (the editing data travels
// in the "zto" namespace and in CSS custom properties named "--zto-...").
//
// The frame (declaration, root, title, desc, defs, style, body, script) is
// written here (KRVExporter.cpp), the animation list and rules in
// KRVExporterAnimations.cpp, the script functions come from resources/svg/.
// The body is written into memory first by WriteSVGObject, the one seam
// through which objects reach the file; while it runs, the body writers
// gather definitions, style rules and scripts in a TSvgDocumentParts.
//
// The web player exporter derives from this class and shares its state,
// which is therefore protected rather than private.
#include "files/KRVReader.h"
#include "platform/Component.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class TBitmap;
class TControl;
class TKRVCanvas;
class TKRVObject;
class TPathData;
struct TKRVAnimationItem;
class TKRVCustomImage;
class TKRVCustomShape;
class TKRVSvgImage;
class TKRVWebFrame;
class TKRVTextShape;
class TKRVTable;
class TKRVCurvedText;
class THtNode;
enum class TFillType;

// A picture source that an SVG file holds: the picture's file bytes or,
// when it has none, its bitmap. Not owned: the document's objects (or the
// exporter's own pictures, see TKRVExporter::KeepStream) keep it alive for
// the length of the export.
struct TSvgResource {
    const QByteArray* Data = nullptr;
    const TBitmap* Bitmap = nullptr;
};

// One picture embedded in the file, in the order of embedding; the entry at
// position i has the symbol id "image:" followed by i + 1. Key is
// "<lower-case file name>;<width>;<height>".
struct TSvgSharedPicture {
    QString Key;
    TSvgResource Source;
};

// The displayed bitmap and the stored picture of a picture object as they
// leave the program (with the regions that cover it burnt in; null when
// none does), asked for only when a writer takes them.
struct TSvgPictureSources {
    std::function<const TBitmap*()> Displayed;
    std::function<const QByteArray*()> Stored;
};

// The toggle map: under "<name>.onhover" and "<name>.onclick" (names compared
// without regard to letter case, as object names are) the run of
// ztoToggleClass calls an object of that name runs when the pointer enters
// or leaves it, or when it is clicked. Keys keep the order of first use.
class TSvgToggleMap {
public:
    // The scripts under Key; empty when there are none.
    QString Value(const QString& key) const;
    // Appends Script to the value under Key unless the value already holds it.
    void AddScript(const QString& key, const QString& script);
    bool IsEmpty() const { return entries_.isEmpty(); }
    const QList<std::pair<QString, QString>>& Entries() const { return entries_; }

private:
    QList<std::pair<QString, QString>> entries_;
};

// What the body writers of one export gather for the parts of the file that
// come before the body (Defs, Styles) or after it (Scripts). Every entry of
// Defs and Styles is one line inside "defs" and "style"; every entry of
// Scripts one line inside "script".
struct TSvgDocumentParts {
    QStringList Defs;
    // The rules the object writers generate; the frame writer puts the
    // document's style sheet (and, with RichText, the text objects' base
    // rules and the theme's) around them (SvgStyleSheet.h).
    QStringList Styles;
    bool RichText = false;
    QStringList Scripts;
    // The pictures already embedded in this file.
    std::vector<TSvgSharedPicture> SharedPictures;
    // Built before the body is written; read by the object writer.
    TSvgToggleMap ToggleMap;

    // Whether the scripts, taken as one text, contain Text.
    bool ScriptsContain(const QString& text) const;
    // An id not yet handed out in this file: Id itself the first time, then
    // Id followed by 2, 3, ... (definitions whose names could repeat).
    QString UniqueId(const QString& id);

private:
    QHash<QString, int> idUses_;
};

// The script functions a file may carry; each is written as one line of the
// "script" element, at most once per file.
enum class TSvgScript {
    ToggleClass, // ztoToggleClass(e, t): toggles the class token t on the element with id e
    InitSvg,     // initsvg(): hides "ztohideoffline" items when the file is opened from disk
    Lightbox,    // ztoHighestZindex(t, e) and ztoShowLightbox(t, e, i, n), in this order
};

class TKRVExporter : public TComponent {
public:
    // The owner must be the canvas to export; any other owner raises
    // EInvalidOperation ("Instance of "TKRVExporter" not created").
    explicit TKRVExporter(TComponent* owner);
    ~TKRVExporter() override;
    QString ClassName() const override { return QStringLiteral("TKRVExporter"); }

    // Writes slide FrameIndex of the canvas's slide list as UTF-8 SVG with a
    // byte-order mark, declaration and banner, through a temporary file that
    // replaces FileName only when everything was written. False (and
    // FileName as it was, no temporary file left) on any failure, a frame
    // index outside the list included. Never raises.
    bool SaveToSVG(const QString& fileName, int frameIndex);
    // Why the last SaveToSVG into a file failed (the system's reason, such
    // as a missing folder, no permission or a full disk); empty after success.
    QString ErrorString() const { return error_; }
    // Writes slide FrameIndex at the stream's position and answers True.
    // With WriteBOMHeader the byte-order mark, the XML declaration and the
    // banner come first; otherwise the output begins with "<svg". A frame
    // index outside the slide list raises std::out_of_range before anything
    // is written; other failures (a stream that refuses bytes, a body writer
    // that raises) pass out, and what was written stays in the stream.
    bool SaveToSVG(QIODevice& stream, int frameIndex, bool writeBOMHeader);

    TKRVCanvas* Canvas() const { return canvas_; }

    // --- settings ---------------------------------------------------------
    // No indentation and no line ends in the output.
    bool CompactXML() const { return compactXML_; }
    void SetCompactXML(bool v) { compactXML_ = v; }
    // An embedded picture is kept up to this multiple of its shown size.
    float SVGMaxImgSizeMultiplicator() const { return svgMaxImgSizeMultiplicator_; }
    void SetSVGMaxImgSizeMultiplicator(float v) { svgMaxImgSizeMultiplicator_ = v; }
    // Write drop-shadow filters (default: the canvas configuration's ExportShadows).
    bool ExportShadows() const { return exportShadows_; }
    void SetExportShadows(bool v) { exportShadows_ = v; }
    // Embed pictures as data URIs; otherwise a picture symbol names the file.
    bool ExportImagesBase64() const { return exportImagesBase64_; }
    void SetExportImagesBase64(bool v) { exportImagesBase64_ = v; }
    // Write text objects as plain SVG text instead of their HTML.
    bool ExportHtmlPlaintext() const { return exportHtmlPlaintext_; }
    void SetExportHtmlPlaintext(bool v) { exportHtmlPlaintext_ = v; }
    // The root's width becomes "100%" and it gets no height.
    bool ExportSVGFullWidth() const { return exportSVGFullWidth_; }
    void SetExportSVGFullWidth(bool v) { exportSVGFullWidth_ = v; }
    // Write the editing data (the zto namespace, "--zto-" properties and the
    // animation list) so that the file can be read back into objects.
    bool ExportKRVAttributes() const { return exportKRVAttributes_; }
    void SetExportKRVAttributes(bool v) { exportKRVAttributes_ = v; }
    // Settings of the web player export; the SVG path does not read them.
    bool EmbedSVG() const { return embedSVG_; }
    void SetEmbedSVG(bool v) { embedSVG_ = v; }
    bool ExportMediaBlob() const { return exportMediaBlob_; }
    void SetExportMediaBlob(bool v) { exportMediaBlob_ = v; }
    QString ResourceFolder() const { return resourceFolder_; }
    void SetResourceFolder(const QString& v) { resourceFolder_ = v; }
    QString PlayerSkin() const { return playerSkin_; }
    void SetPlayerSkin(const QString& v) { playerSkin_ = v; }
    QStringList& ExportVariables() { return exportVariables_; }
    const QStringList& ExportVariables() const { return exportVariables_; }

    // Messages collected during the export (a picture scaled down, an
    // animation left out), one per line, for the caller to show.
    const QStringList& Notifications() const { return notifications_; }
    void AddNotification(const QString& message) { notifications_.append(message); }

    // Kept for the web player export; the SVG path does not raise it.
    TKRVProgressEvent OnProgress;

    // --- converters and tests shared by the SVG and web writers ------------
    // " Name="Value"" with Value trimmed of blanks and control characters at
    // both ends; empty when nothing is left. Value is not escaped here.
    static QString FormatAttribute(const QString& name, const QString& value);
    // The MIME type of the file name's extension (letter case ignored), or "".
    static QString GetMimeType(const QString& fileName);
    // "data:<MimeType>;base64,<Base64 of Data>" (padded, no line breaks).
    static QString StreamToDataURI(const QByteArray& data, const QString& mimeType);
    // Byte for byte, in 4096-byte blocks; the same object is equal at once,
    // different sizes are not equal without reading.
    static bool StreamsEqual(const QByteArray* a, const QByteArray* b);
    // Two file data are compared with StreamsEqual, two bitmaps by size,
    // format and pixel rows (two empty bitmaps are equal); any other pair,
    // a data and a bitmap included, is not equal.
    static bool ResourcesEqual(const TSvgResource& a, const TSvgResource& b);
    // Path data as SVG path text: "M" x "," y " ", "L" x "," y " ", "C" and
    // three points, "Z "; numbers with at most 2 decimals.
    static QString PathDataToSvgText(const TPathData& path);
    // The CSS font-family value of a font name: the font table's row for it
    // (letter case ignored, first row wins), else the name itself, quoted
    // with single quotes when it holds a blank and does not begin with one.
    // ; { } < > " \ and control characters are dropped from the name first.
    QString CssFontFamily(const QString& fontName) const;
    // Only these triggers go into toggle scripts, selectors and the
    // animation list: an identifier (an object name), "*" or the empty text.
    static bool IsExportableTrigger(const QString& trigger);
    // The one-line text of a script function.
    static QString ScriptLine(TSvgScript script);
    // Adds the script function to Parts.Scripts unless it is there already;
    // answers whether it was added.
    static bool AddScript(TSvgDocumentParts& parts, TSvgScript script);

    // The animation list of Obj ("--zto-ani:...;", or "" without items)
    // after sorting its animation stack; adds the CSS rules of its mouse-over
    // and click items to Parts.Styles and their gradients to Parts.Defs.
    // Items whose trigger is not exportable are left out, with a notification.
    QString WriteSVGAnimationStyles(TKRVObject* obj, TSvgDocumentParts& parts);

    // Builds the toggle map from Parent's objects and their descendants, in
    // child order (controls that are no document object are skipped with
    // their children).
    void CollectToggleScripts(const TControl* parent, TSvgToggleMap& map) const;

protected:
    // --- the body ---------------------------------------------------------
    // Writes Obj into Body: for a slide, each child object in order; for any
    // other object its group with its primitives and children. Adds to the
    // lists of Parts and leaves the indentation as it found it. Defined in
    // KRVExporterObjects.cpp.
    virtual void WriteSVGObject(QIODevice& body, TKRVObject* obj, TSvgDocumentParts& parts);

    // --- writing helpers ---------------------------------------------------
    // Unless CompactXML: one tab more or less of indentation.
    void IndentMore();
    void IndentLess();
    // The current indentation, a run of tabs (empty with CompactXML).
    const QString& XMLIndent() const { return xmlIndent_; }
    // Text as UTF-8, without byte-order mark or line end. Characters that
    // XML 1.0 does not allow (control characters other than tab, line feed
    // and carriage return; unpaired surrogates; U+FFFE and U+FFFF) are
    // dropped. Raises std::runtime_error when the stream takes fewer bytes.
    static void WriteUTF8(QIODevice& stream, const QString& text);
    // WriteUTF8 of Text and CR LF (Text alone with CompactXML). Callers put
    // the indentation in front themselves.
    void WriteLine(QIODevice& stream, const QString& text) const;

    // --- pictures the exporter owns ------------------------------------------
    // Keeps data or a bitmap made during the export (a reduced picture) alive
    // until the exporter is freed, and answers where it now lives.
    const QByteArray* KeepStream(QByteArray data);
    const TBitmap* KeepBitmap(std::unique_ptr<TBitmap> bitmap);
    void FreeNonSharedImages();

    // --- pictures as they leave the program ----------------------------------
    // An object's pictures with the blur and pixelate regions that cover it
    // burnt in (CoveredPictures.h), made once per export and kept by the
    // exporter; null when no region covers the object. Every picture a
    // writer puts into its output comes through these.
    // The displayed bitmap and the stored picture of a picture object:
    const TBitmap* CoveredBitmapOf(const TKRVCustomImage& picture);
    const QByteArray* CoveredDataOf(const TKRVCustomImage& picture);
    // The stored picture of a picture fill, and an effect fill's picture:
    const QByteArray* CoveredFillDataOf(const TKRVCustomShape& shape);
    const TBitmap* CoveredEffectFillOf(const TKRVCustomShape& shape);
    TSvgPictureSources PictureSources(const TKRVCustomImage& obj);
    // Forgets them (a new export: the document may have changed).
    void ForgetCoveredPictures() { covered_.clear(); }
    // The store's entry of Obj and Kind, made by Make the first time.
    TSvgResource Covered(const TKRVObject& obj, int kind, const std::function<TSvgResource()>& make);

    // --- state shared with the web player export ----------------------------
    TKRVCanvas* canvas_ = nullptr;
    QString outputFile_;
    QString outputFolder_;
    QString imagesFolder_;
    QString imagesFolderRel_;
    QString scriptFolder_;
    QString scriptSourceFolder_;
    QString previewImageRel_;
    QString favIconRel_;
    QString thumbsRel_;
    bool hasAnimatedBackground_ = false;
    bool hasStrokeAnimation_ = false;
    bool hasTextAnimation_ = false;
    bool hasAudioAnimation_ = false;
    QStringList notifications_;
    QRectF sceneBounds_;
    QStringList exportImages_;
    struct TOwnedPicture {
        std::unique_ptr<QByteArray> Data;
        std::unique_ptr<TBitmap> Bitmap;
    };
    std::vector<TOwnedPicture> nonSharedImages_;
    // By object and kind of picture (0 to 3, in the order of the functions
    // above); a null resource when no region covers it.
    std::map<std::pair<const TKRVObject*, int>, TSvgResource> covered_;
    QStringList exportMedia_;
    // name=value rows: a font name and the CSS font-family list for it.
    QStringList fontAlternatives_;
    float maxImgSize_ = 0;
    bool convertPNGtoJPEG_ = false;
    bool exportSingleFile_ = false;
    bool compactXML_ = false;
    QString xmlIndent_;
    float svgMaxImgSizeMultiplicator_ = 2.0f;
    QStringList exportVariables_;
    bool embedSVG_ = false;
    bool exportShadows_ = false;
    bool exportMediaBlob_ = false;
    bool exportImagesBase64_ = false;
    bool exportHtmlPlaintext_ = false;
    bool exportSVGFullWidth_ = false;
    bool exportKRVAttributes_ = true;
    QString resourceFolder_;
    QString playerSkin_;

private:
    QString error_;
    void WriteFrame(QIODevice& stream, const TKRVObject& frame, bool writeBOMHeader);

protected:
    // --- object, picture and text writers ------------------------------------
    // Declared here by the files that define them.

    // --- object elements, pictures and web frames ----------------------------
    // KRVExporterObjects.cpp: the group line, links and the walk;
    // KRVExporterShapes.cpp: fills, strokes, shadows and shape primitives;
    // KRVExporterPictures.cpp: pictures and the play button;
    // KRVExporterNestedSvg.cpp: SVG pictures as nested svg elements.

    // The link, toggle and hover attributes of Obj's group (" role=... onclick=...").
    QString LinkAttributes(const TKRVObject& obj, TSvgDocumentParts& parts) const;
    // What draws Obj inside its group: picture, nested SVG, line, shape.
    void WritePrimitives(QIODevice& body, TKRVObject& obj, TSvgDocumentParts& parts);
public:
    // The type of picture file data by its first bytes: "png", "jpg",
    // "gif", "tif", "bmp", "webp", or "" when it is none of them.
    static QString PictureFileType(const QByteArray& data);
    // Text as the body of a quoted JavaScript string inside a script:
    // backslash, both quotes, CR, LF, U+2028 and U+2029 escaped, and "</"
    // written "<\/" so that it cannot end an inline script.
    static QString JavaScriptString(const QString& text);

protected:
    // The stroke attributes of Obj ("stroke="none"" when it shows none).
    static QString StrokeText(const TKRVObject& obj);
    // Adds Obj's drop-shadow filter to Defs and answers its filter
    // attribute; empty (nothing added) without shadow.
    static QString WriteDropShadowFilter(const TKRVObject& obj, TSvgDocumentParts& parts);
    // The colour part of the shadow filter; empty for an opaque black shadow.
    static QString ShadowColorTransfer(const TKRVObject& obj);
    // The SVG picture's document as a nested svg element of Obj's size,
    // without scripts; a source that cannot be copied safely is drawn into
    // a picture instead (with a notification).
    void WriteNestedSvg(QIODevice& body, const TKRVSvgImage& obj);
    // The picture of a picture, cursor or web frame: a use of its symbol.
    void WriteSVGPicture(QIODevice& body, const TKRVCustomImage& obj, TSvgDocumentParts& parts);
    // The symbol id ("image:N") of the picture, adding the symbol to Defs
    // when the file does not hold the picture yet.
    QString EmbedSVGImage(const QString& fileName, const TBitmap* bitmap, const QByteArray* stream,
                          const QRect& sourceRect, QSize shownSize, bool forcePNG, bool embed,
                          TSvgDocumentParts& parts);
    // The play button of a web frame whose classes ask for one.
    void WritePlayButton(QIODevice& body, const TKRVWebFrame& obj, TSvgDocumentParts& parts);
    // Finds, before the body is written, the largest shown size of every
    // picture of the slide, so that a picture used several times is kept
    // once at the size its largest use needs.
    void CollectPictureSizes(const TKRVObject& slide);
    struct TSvgPictureNeed {
        QString Key;
        TSvgResource Source;
        QSize Shown;
    };
    std::vector<TSvgPictureNeed> pictureNeeds_;

    // --- text, tables and curved text (KRVExporterText.cpp) -------------------
    // The text of a text shape, written after its primitives. Curved text:
    // its path (with StrokeText, the object's stroke attributes) and the text
    // on it. Plain text, or any text with ExportHtmlPlaintext: the SVG text
    // lines alone. Rich text with non-blank text: a switch holding its HTML
    // in a foreignObject (read under the rules for markup from outside) and
    // then the SVG text lines, or for a table the drawn table.
    void WriteSVGTextShape(QIODevice& body, TKRVTextShape& obj, const QString& strokeText, TSvgDocumentParts& parts);
    // One "g" of "text" lines, a tspan for each run that differs from the
    // base format (that of the first text from StartElement or the body).
    // TextRect null: the object's text area. VAlign 0 top, 1 middle, 2
    // bottom. UseLayout: each line on its laid-out baseline; otherwise the
    // lines 1.2 font sizes apart from the vertical start. StartElement (a
    // table cell) limits the text to its subtree.
    QString WriteSVGText(TKRVTextShape& obj, const QString& extraAttributes, QRectF textRect, int vAlign,
                         bool useLayout, THtNode* startElement) const;
    // The table's group: its fill, the cells' fills and texts, one border path.
    void WriteSVGTable(QIODevice& body, TKRVTable& obj, TSvgDocumentParts& parts);
    // The fill attribute of a table or cell element ("" without background);
    // a gradient goes to Defs under IdPrefix + "gradient".
    static QString CellFillToSvg(const THtNode* element, const QString& idPrefix, TSvgDocumentParts& parts);
    // The same for a fill read from an element: a colour, or a gradient
    // between the two colours (linear ones in the 45-degree sector of
    // Direction, brought into 0 to 359 first).
    static QString CellFillToSvg(TFillType type, TAlphaColor color, TAlphaColor color2, int direction,
                                 const QString& idPrefix, TSvgDocumentParts& parts);
    // The text element of a curved text on its path "<name>-path".
    QString CurvedTextToSVG(TKRVCurvedText& obj) const;
};
