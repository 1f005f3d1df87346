#pragma once
// The web player export: the SVG exporter's further operations that write a
// document as an HTML5 slide-show page for the player scripts, into a folder
// (page, pictures folder, "js" and icons), into one page with the scripts
// inline, or into a list of named byte buffers; and the replacement of text
// variables in the document's rich text.
//
// KRVWebExporter.cpp holds the layouts and the thumbnails strip,
// KRVWebExporterPage.cpp the page writer, KRVWebExporterRegistries.cpp the
// picture and media registries, KRVWebExporterObjects.cpp the object
// markup, KRVWebExporterAnimations.cpp the animation data, shadows and
// actions, KRVWebExporterDrawings.cpp the inline SVG drawings.
//
// Every export starts afresh: registries, animation flags and the layout's
// switches belong to one call; the document's settings are never changed.
#include "files/KRVExporter.h"
#include "model/AnimationItem.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TKRVCursor;
class TKRVSpotlight;
class TKRVCustomShape;
class TKRVLine;
class TKRVAudio;

// One named buffer of the stream-list layout; the list belongs to the caller.
struct TWebStream {
    QString Name;
    QByteArray Data;
};
using TWebStreamList = std::vector<TWebStream>;

class TKRVWebExporter : public TKRVExporter {
public:
    explicit TKRVWebExporter(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TKRVWebExporter"); }

    // --- layouts (never raise; False with a line in Notifications) ---------
    bool SaveToFile(const QString& fileName, bool tempPublish = false);
    bool SaveToSingleFile(const QString& fileName);
    bool SaveToStreamlist(TWebStreamList& list);
    // Only the page, with the folder and URL fields as the caller left them.
    bool SaveToStream(QIODevice& stream);
    // Replaces "<%NAME%>" references in the rich text of the document's text
    // objects by the values of ExportVariables.
    void ReplaceVariables();

    // --- registries ------------------------------------------------------------
    // Registers a picture (file data or bitmap) under a unique file name and
    // answers it; empty, registering nothing, when there is nothing to write.
    // A resource that is not shared was made by KeepStream/KeepBitmap.
    QString AddExportImage(const QString& name, TSvgResource resource, const TKRVObject* owner, bool shared);
    // "blob:<index>" with ExportMediaBlob, else the registered file name;
    // empty for empty data.
    QString AddExportMedia(const QString& name, const QByteArray* data);
    static QString MakeUrlSafeFileName(const QString& name);
    // The file-name part of a name from a document: no folder, control
    // characters as "_", Fallback for "", "." and "..".
    static QString PlainFileName(const QString& name, const QString& fallback);
    // The page URL of a file of the images folder: "./", the folder and the
    // name, each segment percent-encoded.
    QString MediaFileURL(const QString& fileName) const;
    // Writes the registered pictures (and the preview picture) into Folder or,
    // with List, into buffers named Folder + "/" + name.
    bool WriteExportImages(const QString& folder, TWebStreamList* list);
    bool WriteExportMedia(const QString& folder, TWebStreamList* list);
    // The names of the files the last export registered for the images folder.
    QStringList RegisteredPictureNames() const;
    QStringList RegisteredMediaNames() const { return exportMedia_; }

    // The slides side by side, 50 pixels high, as one PNG (empty without slides).
    QByteArray ThumbnailStrip() const;
    // One replacement of text variables: the values by name and what it
    // spent. A text stops growing at MaxVariableText characters and stops
    // expanding after MaxVariableReferences references; the references
    // after either stay as they are.
    struct TVariableExpansion {
        QHash<QString, QString> Values; // case-folded name -> escaped value
        qint64 References = 0;
        bool TooLong = false;
        bool TooMany = false;
        bool Stopped() const { return TooLong || TooMany; }
    };
    TVariableExpansion StartVariableExpansion() const;
    // Text variables of one rich text (depth counts the nesting).
    QString ReplaceTextVariables(const QString& text, int depth, TVariableExpansion& expansion) const;

    static constexpr int MaxVariableText = 4 * 1024 * 1024;
    static constexpr qint64 MaxVariableReferences = 100000;

protected:
    // The markup of Obj and its descendants.
    void WriteHtmlObject(QIODevice& out, TKRVObject* obj);

    // Animation data, shadows and actions (KRVWebExporterAnimations.cpp).
    void CalcFrameAnimationDelays(TKRVObject* frame);
    static float AnimationPlayTime(const TKRVAnimationItem& item);
    int OwningFrameIndex(const TKRVObject* obj) const;
    int FindFrameIndexByName(const QString& name) const;
    static QString EasingName(TInterpolationType type);
    static QString WaitStep(const TKRVAnimationItem& item, int frameIndex, float time);
    QString ObjectAnimationAttributes(TKRVObject* obj, int offset, float scale);
    enum class TCursorMode { Move, Flash, Marquee };
    QString CursorAnimationAttributes(TKRVCursor* cursor, const TKRVAnimationItem& item, TCursorMode mode, int offset);
    QString CursorClickMarks(TKRVCursor* cursor, int offset);
    QString SpotlightAnimations(TKRVSpotlight* spot, int offset);
    QString FrameAttributes(TKRVObject* frame, int position, int offset);
    static QPointF ShadowOffset(const TKRVObject& obj);
    static QString ShadowToCss(const TKRVObject& obj);
    static void ShadowFilterDefs(const TKRVObject& obj, QString& defs, QString& filter);
    static QString PlayButtonSvg(const TKRVWebFrame& frame);
    QString LinkText(const TKRVObject& obj, int offset) const;

    // Inline SVG drawings (KRVWebExporterDrawings.cpp).
    struct TPaint {
        QString Defs;
        QString Filter;
        QString Fill;
        QString Stroke;
    };
    TPaint PaintTexts(TKRVCustomShape& shape);
    QString ShapeDrawing(TKRVCustomShape& shape, const TPaint& paint, int offset);
    QString LineDrawing(TKRVLine& line);
    QString OutlinedPictureDrawing(TKRVCustomImage& picture, const QString& url);
    QString AudioDrawing(TKRVAudio& audio, const TPaint& paint);

    // The page (KRVWebExporterPage.cpp).
    QString OpenGraphMetaTags() const;
    QString BackgroundPictureURL();
    QString BackgroundAudioAttributes();
    QString ReadScriptText(const QString& fileName) const;
    QString ScriptPart();
    QString MediaScriptText() const;
    QString SkinFile() const;

    // Pictures written so far by the layout, and the JPEG quality of this export.
    int jpegQuality_ = 95;

private:
    struct TExportPicture {
        QString Name;
        TSvgResource Source;
        const TKRVObject* Owner = nullptr;
    };
    std::vector<TExportPicture> pictures_;
    std::vector<const QByteArray*> media_;

    void ResetExportState();
    bool PrepareFolderLayout(const QString& fileName);
    bool WriteFolderFiles(const QByteArray& page, const QByteArray& thumbs, bool singleFile);
    bool CheckImagesFolder();
    // The player scripts this page loads, read from the script source folder.
    bool ReadPlayerScripts(TWebStreamList& scripts);
    bool DeleteOldExportFiles();
    bool WriteOneFile(const QString& path, const QByteArray& data);
    QByteArray PreviewPicture() const;
    QByteArray EncodePicture(const TExportPicture& picture) const;
};
