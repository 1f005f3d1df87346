#pragma once
// The document object that shows a raster picture: screenshots, photos,
// cursor pictures and video posters. It keeps the picture's encoded file
// data (registered with the canvas under the picture's file name) and
// derives from it the bitmap it draws: the decoded picture with the picture
// effects burnt in, cropped, cut to a clip outline and warped by four corner
// insets (skew).
//
// Files: KRVCustomImage.cpp (data, loading and the rebuild steps),
// KRVCustomImageGeometry.cpp (outline, mirroring, fitting, size limit),
// KRVCustomImagePaint.cpp (drawing and the placeholder).
#include "model/KRVImageEffect.h"
#include "model/KRVObject.h"
#include "platform/Bitmap.h"
#include "platform/PathData.h"

#include <QByteArray>
#include <QRect>
#include <QRectF>
#include <array>
#include <memory>

class QFile;
class QIODevice;

// Where point p of a W x H rectangle lands when the rectangle's corners move
// to the quadrilateral TL, TR, BR, BL, by the perspective that keeps
// straight lines straight (the vanishing points of the quadrilateral's
// opposite edges). Equal coordinates that would divide by zero are nudged by
// 0.001 first.
QPointF MapPointToQuad(double W, double H, QPointF TL, QPointF TR, QPointF BR, QPointF BL, const QPointF& p);

// The largest rectangle with the proportions of size, centred in into; an
// empty rectangle at into's centre when either has no area.
QRectF FitSizeCentred(const QSizeF& size, const QRectF& into);

// Loading helpers of the media objects: the whole content of a stream from
// its beginning, and a file opened for reading (null, with the reason in
// error, when it cannot be).
QByteArray ReadWholeStream(QIODevice& stream);
std::unique_ptr<QFile> OpenFileForReading(const QString& fileName, QString& error);

// Drops the leading move-tos that another move-to follows, keeping the last
// move of such a run.
void TrimLeadingMoveTo(TPathData& path);

class TKRVCustomImage : public TKRVGraphicObject {
public:
    // Pictures larger than this are reduced by ReduceBitmap.
    static constexpr int MaxPictureWidth = 3000;
    static constexpr int MaxPictureHeight = 2000;
    enum TSkewCorner { SkewTopLeftIndex, SkewTopRightIndex, SkewBottomRightIndex, SkewBottomLeftIndex };

    ~TKRVCustomImage() override;
    QString ClassName() const override { return QStringLiteral("TKRVCustomImage"); }

    // --- picture --------------------------------------------------------------
    // The picture's name in the canvas registry: the file name with its
    // extension; empty until a picture is loaded.
    QString ImageName() const { return imageName_; }
    // The encoded picture file; null until a picture is loaded. The canvas
    // registry holds this very array.
    const QByteArray* ImageData() const { return imageData_.get(); }
    // The displayed bitmap (empty without picture).
    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }
    // (0, 0, width, height) of the stored picture, as left, top, right,
    // bottom (see RectLTRB).
    QRect OrgBitmapRect() const { return orgBitmapRect_; }
    TKRVImageEffectList& ImageEffects() { return imageEffects_; }
    const TKRVImageEffectList& ImageEffects() const { return imageEffects_; }
    // Corner radius kept and written with the picture; drawing uses the
    // clip outline.
    int32_t ImageBorderRadius() const { return imageBorderRadius_; }
    void SetImageBorderRadius(int32_t v) { imageBorderRadius_ = v; }

    // Crop rectangle in pixels of the stored picture; the empty rectangle
    // means no crop. The setter stores the empty rectangle while the bitmap
    // is empty and calls Changed when the value differs.
    QRectF ImageCliprect() const { return imageCliprect_; }
    void SetImageCliprect(const QRectF& value);
    // Clip outline in any coordinates (only its shape counts); empty means
    // none. The setter copies the outline (null clears it) and does not call
    // Changed: callers follow with UpdateCliprect.
    const TPathData& ImageClipShape() const { return imageClipShape_; }
    void SetImageClipShape(const TPathData* value);

    // Corner insets in per cent, in the order of TSkewCorner: X inward of the
    // width, Y inward of the height. The setter stores (0, 0) while the
    // bitmap is empty and non-finite values as 0; it does not redraw:
    // callers follow with UpdateSkewPoints.
    QPointF GetSkewPoint(int index) const;
    void SetSkewPoint(int index, const QPointF& value);
    QPointF SkewTopLeft() const { return GetSkewPoint(SkewTopLeftIndex); }
    void SetSkewTopLeft(const QPointF& v) { SetSkewPoint(SkewTopLeftIndex, v); }
    QPointF SkewTopRight() const { return GetSkewPoint(SkewTopRightIndex); }
    void SetSkewTopRight(const QPointF& v) { SetSkewPoint(SkewTopRightIndex, v); }
    QPointF SkewBottomRight() const { return GetSkewPoint(SkewBottomRightIndex); }
    void SetSkewBottomRight(const QPointF& v) { SetSkewPoint(SkewBottomRightIndex, v); }
    QPointF SkewBottomLeft() const { return GetSkewPoint(SkewBottomLeftIndex); }
    void SetSkewBottomLeft(const QPointF& v) { SetSkewPoint(SkewBottomLeftIndex, v); }
    bool SkewZero() const;
    // A clip outline or a skew without border: the picture needs
    // transparency when exported.
    bool RequirePNG() const;

    // --- loading --------------------------------------------------------------
    // Replaces the picture by the encoded picture in the stream (read whole,
    // from its beginning) or in the bytes; the file name gives the picture's
    // name (its folder is dropped). A ".webp" picture is stored as PNG data
    // under the name with ".png". Answers False, with LoadError() saying why,
    // when the data is not a picture that can be decoded; the object then
    // keeps the picture it had.
    virtual bool LoadFromStream(QIODevice& stream, const QString& fileName);
    bool LoadFromData(const QByteArray& data, const QString& fileName);
    // The two halves of LoadFromData, so that readers can decode many
    // pictures on worker threads and attach them on the main thread in
    // their order. DecodeData is pure work on the bytes (decoding, a WebP
    // picture encoded as PNG): it touches no document object and may run on
    // any thread. LoadDecoded attaches its outcome; every load ends here.
    struct TDecodedData {
        QByteArray stored; // the bytes kept as the picture
        QString name;      // the picture's name
        TBitmap bitmap;
        QString error;     // why it cannot be loaded; empty when it can
    };
    static TDecodedData DecodeData(const QByteArray& data, const QString& fileName);
    virtual bool LoadDecoded(const TDecodedData& decoded);
    // The same from a file; False when it cannot be read.
    virtual bool LoadFromFile(const QString& fileName);
    // Stores the encoded picture with the bitmap already decoded from it
    // (a photo turned upright keeps the pixels of that decode, not those of
    // a second one). An empty bitmap keeps the picture as its bytes only:
    // saved again as it is, not drawn.
    void AssignData(const QByteArray& data, const QString& fileName, const TBitmap& decoded);
    QString LoadError() const { return loadError_; }

    // --- rebuilding the displayed bitmap ------------------------------------
    // The steps in their order: effects, then crop and clip, then skew. Each
    // works on the bitmap as it is, or first decodes the stored picture
    // again when reload is set.
    void UpdateImageEffects(bool reload);
    virtual void UpdateCliprect(bool reload);
    void UpdateSkewPoints(bool reload);
    // All three from the stored picture.
    void RebuildBitmap();
    // Frees every effect; repaint has no effect.
    void ClearImageEffects(bool repaint = false);

    // The picture's outline in local coordinates, or null when it has
    // neither clip outline nor skew.
    std::unique_ptr<TPathData> GetImagePath() const;

    // Reduces a stored picture larger than MaxPictureWidth x
    // MaxPictureHeight to fit (keeping its proportions), encodes it again in
    // its own format, scales the crop rectangle and the effect settings with
    // it and rebuilds the bitmap. Answers whether it reduced.
    bool ReduceBitmap();
    // --- physical resize (the shell's picture commands) ---
    // Scales the stored picture to width x height pixels in the same way:
    // encoded again in its own format, crop rectangle and effect settings
    // following the new size, the bitmap rebuilt. False, changing nothing,
    // for a size below 1 or a picture that cannot be decoded or encoded.
    bool ScaleStoredPicture(int width, int height);
    // --- end of physical resize ---

    // --- overrides ------------------------------------------------------------
    float GetMinWidth() const override;
    float GetMinHeight() const override;
    bool GetSizeProportional() const override { return true; }
    bool GetIsContainer() const override { return true; }
    bool CanCopyFrom() const override { return true; }
    void DrawObject(TCanvas& canvas) override;
    void Flip(bool horz, bool vert, bool changeRotation) override;
    bool FitObjectToFrame(TAlignLayout align) override;

protected:
    TKRVCustomImage(TComponent* owner, const QString& className);

    // The empty picture: the dimmed placeholder, the border and, on screen,
    // the placeholder text.
    void DrawPlaceholder(TCanvas& canvas);
    // Sets the crop rectangle without Changed.
    void StoreImageCliprect(const QRectF& value) { imageCliprect_ = value; }

private:
    void RegisterData();
    void UnregisterData();
    // Decodes the stored picture into the bitmap (kept when that fails).
    void ReloadBitmap();
    // The clip outline normalised to w x h; empty without clip outline.
    TPathData ClipOutline(double w, double h) const;
    // The name whose extension picks the encoder when the stored picture is
    // encoded again, and the quality for JPEG.
    QString EncodingName() const;
    int EncodingQuality() const;
    // Replaces the stored data by the picture encoded again; False (data
    // unchanged) when encoding fails.
    bool StoreEncoded(const TBitmap& picture);

    TKRVImageEffectList imageEffects_;
    QString imageName_;
    std::unique_ptr<QByteArray> imageData_;
    TBitmap bitmap_;
    QRect orgBitmapRect_ = RectLTRB(0, 0, 0, 0);
    QRectF imageCliprect_;
    TPathData imageClipShape_;
    int32_t imageBorderRadius_ = 0;
    std::array<QPointF, 4> skewPoints_{};
    QString loadError_;
};
