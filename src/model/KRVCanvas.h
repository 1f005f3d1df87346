#pragma once
// The root of one document: slides and objects as children, the media
// registry, the style sheet, theme and settings, the background, the slide
// templates and the slide layout.
#include "model/KRVBase.h"
#include "model/KRVCanvasColorScheme.h"
#include "model/KRVCanvasConfig.h"
#include "platform/Bitmap.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TKRVObject;
class TKRVGroup;

enum class TKRVFrameAlign { fmNone, fmGrid, fmZigZag, fmHorizontal, fmHorizontalSpaced, fmVertical, fmVerticalSpaced,
                            fmSpiralOut, fmSpiralIn };

// The style sheet every new or cleared canvas starts with. The application
// may replace it once at start-up.
QStringList& DefaultCanvasCSS();
// The style sheet as first set: what DefaultCanvasCSS holds until replaced.
QStringList BuiltInCanvasCSS();

class TKRVCanvas : public TKRVBase {
public:
    enum class TBackgroundMode { Fill, Tile };
    enum class TBackgroundAudioPlay { Start, Slide2, Autoplay, AutoplayOnly };

    // One entry of the media registry: the name under which the data is stored
    // and the object that holds the data (not owned).
    struct TImageEntry {
        QString Name;
        const void* Data;
    };

    explicit TKRVCanvas(TComponent* owner = nullptr);
    ~TKRVCanvas() override;
    QString ClassName() const override { return QStringLiteral("TKRVCanvas"); }

    // Frees every slide and object and resets the document (templates stay).
    void Clear();
    void InitConfigDefaults() { config_.InitDefaults(); }

    int32_t ScreenDPI() const { return screenDPI_; }
    void SetScreenDPI(int32_t v);
    TKRVCanvasConfig& Config() { return config_; }
    const TKRVCanvasConfig& Config() const { return config_; }
    TKRVCanvasColorScheme& ColorScheme() { return colorScheme_; }
    const TKRVCanvasColorScheme& ColorScheme() const { return colorScheme_; }
    QStringList& CSS() { return css_; }
    const QStringList& CSS() const { return css_; }

    // Background.
    TAlphaColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TAlphaColor c) { backgroundColor_ = c; }
    QString BackgroundImageName() const { return backgroundImageName_; }
    void SetBackgroundImageName(const QString& v) { backgroundImageName_ = v; }
    TBitmap& BackgroundImage() { return backgroundImage_; }
    QByteArray& BackgroundImageData() { return backgroundImageData_; }
    // The tiled background picture, prepared by the editing view; may be null.
    TBitmap* TileBackgroundImage() const { return tileBackgroundImage_.get(); }
    void SetTileBackgroundImage(std::unique_ptr<TBitmap> b) { tileBackgroundImage_ = std::move(b); }
    TBackgroundMode BackgroundMode() const { return backgroundMode_; }
    void SetBackgroundMode(TBackgroundMode v) { backgroundMode_ = v; }
    float BackgroundSize() const { return backgroundSize_; }
    void SetBackgroundSize(float v) { backgroundSize_ = v; }
    int32_t BackgroundDistance() const { return backgroundDistance_; }
    void SetBackgroundDistance(int32_t v) { backgroundDistance_ = v; }
    float BackgroundOpacity() const { return backgroundOpacity_; }
    void SetBackgroundOpacity(float v) { backgroundOpacity_ = v; }
    QString BackgroundAudioName() const { return backgroundAudioName_; }
    void SetBackgroundAudioName(const QString& v) { backgroundAudioName_ = v; }
    QByteArray& BackgroundAudioData() { return backgroundAudioData_; }
    int32_t BackgroundAudioVolume() const { return backgroundAudioVolume_; }
    void SetBackgroundAudioVolume(int32_t v) { backgroundAudioVolume_ = v; }
    TBackgroundAudioPlay BackgroundAudioStart() const { return backgroundAudioStart_; }
    void SetBackgroundAudioStart(TBackgroundAudioPlay v) { backgroundAudioStart_ = v; }
    bool BackgroundAudioLoop() const { return backgroundAudioLoop_; }
    void SetBackgroundAudioLoop(bool v) { backgroundAudioLoop_ = v; }

    // Slides in presentation order.
    const std::vector<TKRVObject*>& Frames() const { return frames_; }
    void AddFrame(TKRVObject* obj);
    void RemoveFrame(TKRVObject* obj);
    void MoveFrame(int oldIndex, int newIndex);
    int FrameIndexOf(const TKRVObject* obj) const;

    // Media registry, sorted by name, duplicates allowed.
    const std::vector<TImageEntry>& Images() const { return images_; }
    void RegisterImage(const void* data, const QString& imageName);
    void UnregisterImage(const void* data);
    bool ImagesChanged() const { return imagesChanged_; }

    QStringList& CustomScripts() { return customScripts_; }
    // Slide templates: owned by the canvas, never among its children.
    TKRVBase* Templates() const { return templates_.get(); }

    bool PaintingPreview() const { return paintingPreview_; }
    // Renders paint faded objects at full strength.
    bool IgnoresDisabledOpacity() const override { return paintingPreview_; }
    QRectF AutoSizeRect() const { return autoSizeRect_; }
    int32_t SnapOptions() const { return snapOptions_; }
    void SetSnapOptions(int32_t v) { snapOptions_ = v; }
    int32_t SnapGridSize() const { return snapGridSize_; }
    void SetSnapGridSize(int32_t v) { snapGridSize_ = v; }
    TKRVFrameAlign FrameAlign() const { return frameAlign_; }
    void SetFrameAlign(TKRVFrameAlign v) { frameAlign_ = v; }

    // Counts drawing changes; caches of what was drawn compare against it.
    quint64 DrawingVersion() const { return drawingVersion_; }

    // Events.
    std::function<void(TComponent* sender, const QString& text)> OnCanvasMessage;
    std::function<void(TComponent* sender)> OnDrawingChanged;
    std::function<void(TComponent* sender, const QRectF& oldRect, const QRectF& newRect)> OnCanvasAutosize;

    // Slide layout, bounds and theme.
    bool DoFrameAlign(TKRVFrameAlign value);
    QRectF DoAutosize(bool adjustSize);
    void DoCalcSize();
    void DoStylesChanged(const TKRVCanvasColorScheme& newStyle);

    // Structure.
    void GroupObjects(std::vector<TKRVObject*>& list);
    void UngroupObjects(std::vector<TKRVObject*>& list, bool recursive = false);
    void ChangeParent(const std::vector<TKRVObject*>& list, TKRVBase* oldParent, TKRVBase* newParent);
    TKRVObject* FindObjectGroup(const TFmxObject* obj) const;
    // Name itself when no component holds it (or only Self, an object that
    // is being named again), else Name with the next free number.
    QString FindUniqueName(const QString& name, const TComponent* self = nullptr) const;
    // Renames obj (updating references first when asked or when a slide's
    // name changes); answers False, changing nothing, for a name that is not
    // an identifier or that another component already has.
    bool RenameObject(TKRVObject* obj, const QString& newName, bool renameAllRefs);
    void UpdateEffects(TKRVBase* obj = nullptr);
    bool HasMedia(const TKRVBase* obj = nullptr) const;

    // Editing helpers.
    void PaintBoundsRect(TCanvas& canvas, const QRectF& r) const;
    float DpiF(float value) const { return value; }
    void DoCanvasMessage(TComponent* sender, const QString& text);
    void DoDrawingChanged(TComponent* sender);

    // Renders and background (KRVCanvasRenders.cpp) ---------------------------
    // Renders paint the object tree into pictures with a preview paint
    // context; the live document keeps its geometry and parents. Objects the
    // editing view fades are drawn at full strength: their disabled opacity
    // is 1 while painting and comes back afterwards, also after a failure.
    struct TRenderItem {
        QString Name;
        TKRVObject* Object = nullptr;
    };
    using TRenderItems = std::vector<TRenderItem>;
    // Slides side by side while the strip is at most this wide.
    static constexpr int MaxStripWidth = 8000;
    // No rendered picture is larger on a side: bigger renders are scaled
    // down to fit, keeping their aspect.
    static constexpr int MaxRenderSide = 16384;
    // Slides StartFrame..EndFrame (index -1: the whole canvas at opacity 0.5),
    // W x H pixels each, encoded into resultStream (one strip, or one
    // picture per slide beyond MaxStripWidth); pictureOffsets, when given,
    // receives where each picture starts in the stream. False, writing
    // nothing, for a range that names no slide. Encoder errors raise.
    bool FetchFramesImages(int StartFrame, int EndFrame, int W, int H, TRenderItems& resultItems,
                           QIODevice& resultStream, bool SaveRawBitmap, const QString& SaveFormat,
                           std::vector<qint64>* pictureOffsets = nullptr);
    // Slide Frame at its own size, or the whole canvas at the canvas size
    // for an index that is no slide.
    bool FetchPreviewImage(int Frame, QIODevice& stream, const QString& SaveFormat);
    // The listed objects without the slides around them, one transparent
    // picture; W, H and SaveRawBitmap are not used. False for an empty list.
    bool FetchSelectedObjects(int W, int H, const std::vector<TKRVObject*>& list, QIODevice& resultStream,
                              bool SaveRawBitmap, const QString& SaveFormat);
    // All templates side by side, W x H each, as one BMP. False without templates.
    bool FetchTemplates(int W, int H, TRenderItems& resultItems, QIODevice& resultStream);
    // One slide (or the whole canvas for an index that is no slide) painted
    // into a new W x H picture, background filled as for SaveFormat; no encoding.
    TBitmap RenderFrameBitmap(int Frame, int W, int H, const QString& SaveFormat = QString());
    // Parallax placement of the background picture; False, leaving both
    // results untouched, without a background picture or for empty sizes.
    bool CalcBackground(const QSizeF& ViewportSize, const QSizeF& CanvasSize, const QPointF& CanvasCenter,
                        float CanvasScale, QPointF& BackgroundCenter, float& BackgroundScale) const;
    // Fills canvasRect with the background colour and draws the background
    // picture placed by CalcBackground's results, rotated about the centre.
    void PaintBackground(TCanvas& canvas, const QRectF& canvasRect, float CanvasScale, float BackgroundScale,
                         float RotationAngle, const QPointF& BackgroundCenter);
    friend class TKRVCanvasRenderer;
    // End of renders and background --------------------------------------

private:
    int32_t screenDPI_ = 96;
    TKRVCanvasConfig config_;
    QStringList css_;
    TKRVCanvasColorScheme colorScheme_;
    TAlphaColor backgroundColor_ = 0xFFFFFFFF;
    QString backgroundImageName_;
    TBitmap backgroundImage_;
    QByteArray backgroundImageData_;
    std::unique_ptr<TBitmap> tileBackgroundImage_;
    TBackgroundMode backgroundMode_ = TBackgroundMode::Fill;
    float backgroundSize_ = 2.0f;
    int32_t backgroundDistance_ = 40;
    float backgroundOpacity_ = 1.0f;
    QString backgroundAudioName_;
    QByteArray backgroundAudioData_;
    int32_t backgroundAudioVolume_ = 100;
    TBackgroundAudioPlay backgroundAudioStart_ = TBackgroundAudioPlay::Start;
    bool backgroundAudioLoop_ = true;
    std::vector<TKRVObject*> frames_;
    std::vector<TImageEntry> images_;
    QStringList customScripts_;
    std::unique_ptr<TKRVBase> templates_;
    bool paintingPreview_ = false;
    bool imagesChanged_ = true;
    QRectF autoSizeRect_;
    int32_t snapOptions_ = 0;
    int32_t snapGridSize_ = 0;
    TKRVFrameAlign frameAlign_ = TKRVFrameAlign::fmNone;
    quint64 drawingVersion_ = 0;
    // FindUniqueName's memory: per lower-case base name, a run of numbers
    // [first, next) whose names were all taken when NamesFreed() was
    // namesFreedSeen_ (new objects numbered from 1 would otherwise try every
    // name below theirs: quadratic in a document's objects).
    struct TTakenRun {
        qint64 first = 0;
        qint64 next = 0;
    };
    mutable QHash<QString, TTakenRun> takenRuns_;
    mutable uint64_t namesFreedSeen_ = 0;
};
