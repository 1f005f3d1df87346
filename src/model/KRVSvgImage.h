#pragma once
// The document object that shows an SVG file as a picture. A child control
// that fills the object holds the SVG text, parses it and draws it through
// the SVG renderer; the object keeps the file's bytes beside it, registers
// the text with the canvas, keeps its own proportions to the drawing's,
// draws its border, and answers the document's bounds and longest outline.
// Colour animations are previewed by restyling the parsed document
// (KRVSvgImageAnimation.cpp), never the text.
#include "model/KRVObject.h"
#include "model/KRVSvgImageDocument.h"
#include "platform/Bitmap.h"
#include "platform/SvgRenderer.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

class QIODevice;

// Parses and draws the document of an SVG picture: a child of the picture
// object, aligned to fill it, not hit-testable.
class TSvgImageControl : public TControl {
public:
    // The longer side of Bitmap() at most.
    static constexpr int MaxBitmapSide = 4096;

    explicit TSvgImageControl(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TSvgImageControl"); }

    // The SVG text, one entry per line: what the canvas registry holds.
    const QStringList& Svg() const { return svg_; }
    // Replaces the text and parses it; False (with ParseError()) when it is
    // not an SVG document that can be drawn, which leaves nothing parsed.
    bool SetSvg(const QStringList& lines);
    bool IsParsed() const { return renderer_.IsLoaded(); }
    QString ParseError() const { return parseError_; }
    // The parsed element tree; null when nothing is parsed or the document
    // declares entities (it is then drawn but never restyled).
    TSvgNode* Document() const { return document_.get(); }
    // Draws the element tree from now on, after it was changed.
    bool ApplyDocument();
    const TSvgRenderer& Renderer() const { return renderer_; }

    // The drawing's own size in whole pixels; empty when the document gives
    // none.
    QSize RenderSize() const { return renderSize_; }
    // The drawing rendered at RenderSize(), reduced to MaxBitmapSide on the
    // longer side; empty without one.
    const TBitmap& Bitmap() const;
    // Space kept free on every side (the object's border).
    void SetInset(float v);

    // The text as UTF-8 bytes with the XML declaration's encoding made UTF-8.
    static QByteArray SvgBytes(const QStringList& lines);
    // The text lines of SVG file data: a byte-order mark selects the
    // encoding, UTF-8 without one.
    static QStringList SvgLines(const QByteArray& data);

protected:
    void Paint(TCanvas& canvas) override;

private:
    void Clear();

    QStringList svg_;
    std::unique_ptr<TSvgNode> document_;
    TSvgRenderer renderer_;
    QSize renderSize_;
    mutable TBitmap bitmap_;
    mutable bool bitmapValid_ = false;
    float inset_ = 0;
    QString parseError_;
};

class TKRVSvgImage : public TKRVGraphicObject {
public:
    explicit TKRVSvgImage(TComponent* owner = nullptr);
    ~TKRVSvgImage() override;
    QString ClassName() const override { return QStringLiteral("TKRVSvgImage"); }

    // The SVG file's bytes as last loaded.
    const QByteArray& Source() const { return source_; }
    // The name the SVG text is registered under: the file name with its
    // extension; empty until loaded.
    QString ImageName() const { return imageName_; }
    TSvgImageControl* SVGImage() const { return svgImage_; }
    const TBitmap* Bitmap() const { return svgImage_ ? &svgImage_->Bitmap() : nullptr; }

    // Replaces the SVG by the file in the stream (read whole, from its
    // beginning) or in the bytes, under the file-name part of fileName.
    // Answers False, with LoadError() saying why, when it is not an SVG
    // document that can be drawn; the object then keeps what it showed.
    bool LoadFromStream(QIODevice& stream, const QString& fileName);
    bool LoadFromData(const QByteArray& data, const QString& fileName);
    bool LoadFromFile(const QString& fileName);
    QString LoadError() const { return loadError_; }

    // The SVG text lines: the object registered with the canvas.
    const QStringList* SVGDoc() const { return svgImage_ ? &svgImage_->Svg() : nullptr; }
    // The document's own extent: its width and height when both have
    // absolute units (em counted as 20 pixels), else its view box, else the
    // object's rectangle.
    QRectF SVGDocBounds() const;
    bool SVGDocHasViewbox() const;
    // The text lines as UTF-8, one line break after each.
    void SVGDocSaveToStream(QIODevice& stream) const;
    // Replaces the text lines by the stream's and parses them; nothing else.
    void SVGDocLoadFromStream(QIODevice& stream);

    // Restyles the parsed document for a stroke, fill or text colour
    // animation and redraws; the text and Source stay as they are.
    void ChangeSvgAnimation(const TKRVAnimationItem& ani);
    // The length of the longest single outline in the document; 0 when
    // nothing is parsed.
    double CalculatePathLength() override;

    bool DoSetSize(float newWidth, float newHeight) override;
    bool GetSizeProportional() const override { return true; }
    bool GetIsContainer() const override { return true; }
    bool CanCopyFrom() const override { return true; }
    void StrokeBrushChanged() override;
    void DrawObject(TCanvas& canvas) override;
    void Changed(TComponent* sender) override;

private:
    void RegisterDoc();
    void UnregisterDoc();

    QByteArray source_;
    QString imageName_;
    TSvgImageControl* svgImage_ = nullptr; // child; freed with the children
    bool registered_ = false;
    QString loadError_;
};

// The identity number of an animation item in restyled documents (the ids
// of the gradients it adds): the same for every call with the same item.
quint64 AnimationItemIdentity(const TKRVAnimationItem& ani);
