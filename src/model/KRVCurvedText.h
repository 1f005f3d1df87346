#pragma once
// Curved text: one line of text running along the object's path.
//
// The text is kept, formatted and edited like any text object's, in the
// HTML panel, but the panel sits in a hidden layout and is never drawn.
// Instead every change builds a small SVG document with the text on the
// path (the same construction the SVG export writes) and hands it to a
// picture control that draws the text along the path with the text-on-path
// layout of TextOnPath.h. The object's own painting draws the curve itself
// with its fill and stroke when they are visible.
#include "model/KRVTextShape.h"
#include "model/TextOnPath.h"

// The picture of a curved text: the SVG document it shows and the glyphs of
// that document's text laid along its path (in the document's coordinates,
// which are the control's own). Not hit-testable.
class TCurvedTextImage : public TControl {
public:
    explicit TCurvedTextImage(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCurvedTextImage"); }

    const QString& Source() const { return source_; }
    const TTextOnPath& TextLayout() const { return layout_; }
    TAlphaColor TextColor() const { return color_; }
    void SetContent(const QString& source, TTextOnPath layout, TAlphaColor color);

protected:
    void Paint(TCanvas& canvas) override;

private:
    QString source_;
    TTextOnPath layout_;
    TAlphaColor color_ = 0xFF000000;
};

class TKRVCurvedText : public TKRVTextShape {
public:
    explicit TKRVCurvedText(TComponent* owner = nullptr);
    ~TKRVCurvedText() override;
    QString ClassName() const override { return QStringLiteral("TKRVCurvedText"); }

    // The invisible layout that holds the HTML panel.
    TControl* HiddenLayout() const { return hiddenLayout_; }
    // The picture that draws the text; hidden while the object is edited.
    TCurvedTextImage* SvgImage() const { return svgImage_; }
    // The SVG document of the text on the path, as last built.
    QString SvgSource() const { return svgImage_ ? svgImage_->Source() : QString(); }
    // Builds the SVG document and the glyph layout anew from the text, its
    // format, the path and the size.
    void BuildCurvedTextSvg();
    // True when the whole text lies on the curve: glyphs beyond its ends are
    // not drawn, here as in a browser showing the exported SVG.
    bool TextFits() const;
    // Widens the object (height and position kept) until its text fits its
    // curve, for a new object whose sample text would otherwise be cut.
    void FitWidthToText();

    void Changed(TComponent* sender) override;
    // The height never goes below twice the stroke thickness.
    bool DoSetSize(float newWidth, float newHeight) override;
    // Adds the text, which may stand out of the object.
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;
    // The whole rectangle hits, wherever the curve runs.
    bool PointInObjectLocal(float AX, float AY) const override;
    void SetEditing(bool value) override;
    float GetBorderWidth() const override { return 0; }
    bool CanEditFill(bool) const override { return false; }
    // The text always sits in the middle: the value is ignored.
    void SetVAlign(TVerticalAlign) override { vAlign_ = TVerticalAlign::vaMiddle; }

private:
    TControl* hiddenLayout_ = nullptr;
    TCurvedTextImage* svgImage_ = nullptr;
};
