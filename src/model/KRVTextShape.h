#pragma once
// The base of every document object that carries rich text: a custom shape
// with a rich-text display panel laid inside it. The HTML is the object's
// content; the panel parses, lays out and draws it as a child control, so the
// shape itself draws only its outline and fill.
//
// A text object is rich (IsHTML: any markup the editor produces) or plain
// (one paragraph whose whole text carries one format). The code is split by
// concern: placement, sizes and the object's life here (KRVTextShape.cpp),
// plain text (KRVTextPlain.cpp), reading and applying text formats
// (KRVTextFormats.cpp).
#include "model/KRVCustomShape.h"
#include "model/KRVTextFormat.h"
#include "platform/richtext/HtNode.h"

#include <QMarginsF>
#include <QString>
#include <QStringList>

class THtPanel;

// The style sheet put in front of every text panel's own style sheet (and
// read by the SVG exporter). The application empties it at start-up.
QString& DefaultBodyCSS();
// The text it starts with.
QString BuiltInBodyCSS();
// The same setting under the name the editing side knows it by.
inline QString& DefaultTextShapeCSS() { return DefaultBodyCSS(); }

class TKRVTextShape;

// The first text element at or after AStart in document order; from the
// shape's document body when AStart is null. Null when there is none.
THtNode* FindTextElement(const TKRVTextShape* AShape, THtNode* AStart);
// Fills the fields of AFormat that are still not set from ANode and then its
// subtree in document order, so the first value met wins: the line style and
// alignment from the first paragraph, heading, pre or list item, the font,
// size, styles and colour from the first text element.
void CollectTextFormat(TKRVTextFormat& AFormat, const THtNode* ANode);

class TKRVTextShape : public TKRVCustomShape {
public:
    enum class TTextKind { tkText, tkTitle, tkCtrTitle, tkSubTitle, tkList, tkDateTime, tkSlideNum };
    enum class TVerticalAlign { vaTop, vaMiddle, vaBottom };

    ~TKRVTextShape() override;
    QString ClassName() const override { return QStringLiteral("TKRVTextShape"); }

    // --- the panel ----------------------------------------------------------
    // The display panel (a child control, freed with the shape). The in-place
    // editor puts its own editor here while it edits and the panel back
    // afterwards; the shape never frees what it is given.
    THtPanel* HtPanel() const { return htPanel_; }
    void SetHtPanel(THtPanel* APanel) { htPanel_ = APanel; }

    // --- properties -----------------------------------------------------------
    TTextKind TextKind() const { return textKind_; }
    void SetTextKind(TTextKind AValue) { textKind_ = AValue; }
    // Left, top, right and bottom text margins in pixels. Only the left and
    // right ones move the text; all four are stored.
    QMarginsF Margins() const { return margins_; }
    void SetMargins(const QMarginsF& AValue);
    TVerticalAlign VAlign() const { return GetVAlign(); }
    bool AutoSize() const { return autoSize_; }
    bool IsHTML() const { return isHTML_; }
    void SetIsHTML(bool AValue) { isHTML_ = AValue; }

    // Switching it on also puts the text at the top and clears the margins.
    virtual void SetAutoSize(bool AValue);
    virtual TVerticalAlign GetVAlign() const { return vAlign_; }
    virtual void SetVAlign(TVerticalAlign AValue);

    // --- content ----------------------------------------------------------------
    // The HTML of a new text: ADefaultText (markup, not encoded; a no-break
    // space when empty) in one paragraph, centred unless AutoSize is on.
    QString DefaultHTML(const QString& ADefaultText) const;
    QString HTML() const { return GetHTML(); }
    QString GetHTML() const;
    // Replaces the content (the default paragraph for an empty value) and
    // refreshes PlainText.
    void SetHTML(const QString& AValue);
    // The markup inside the body element.
    QString BodyHTML() const;
    // Empties the panel; no change notification.
    void Clear();
    // The first characters of the text as one line, as of the last SetHTML.
    QString PlainText() const { return plainText_; }
    // Gives the first run of text the value and removes everything after it,
    // so the text keeps the first run's format. Neither refreshes PlainText
    // nor notifies: the plain-text editor does what follows.
    void SetPlainText(const QString& AValue);

    // --- plain text ---------------------------------------------------------------
    // The text without markup, blocks and line breaks as blanks, trimmed. The
    // walk stops after the element that takes the text beyond AMaxLen
    // characters (0: no limit); the text is not cut.
    QString GetPlainText(int32_t AMaxLen) const { return GetPlainTextRaw(AMaxLen, false); }
    // With ARawText blocks and line breaks give CR LF and no-break spaces stay.
    QString GetPlainTextRaw(int32_t AMaxLen, bool ARawText) const;
    // The text in its laid-out lines, one entry per visual line, with list
    // numbers and bullets; from ABodyElement (its subtree) when given, else
    // from the body. Answers whether any non-blank text was found.
    bool SplitPlainText(QStringList& ALines, const THtNode* ABodyElement) const;

    // --- text formats -------------------------------------------------------------
    void GetTextFormat(TKRVTextFormat& AFormat) const;
    // The format of the first text element (from ABodyElement, or the body):
    // its first font family, size, styles and colour, its block's path and
    // alignment; 32 px Arial, black, "p", centred when there is no text.
    void GetPlainTextFormat(TKRVTextFormat& AFormat, THtNode* ABodyElement) const;
    // Applies every field that is set to the whole text.
    virtual void SetTextFormat(const TKRVTextFormat& AFormat);
    // Rewrites the plain text in one paragraph with the format, taking the
    // current format for what AFormat leaves unset.
    void SetPlainTextFormat(const TKRVTextFormat& AFormat);
    // The markup of ANode rebuilt with the format applied to it and to every
    // node below. Links, pictures, sup, sub, br and h4-h6 stay with their
    // attributes; attribute values and texts are escaped.
    QString SetTextFormatAll(const THtNode* ANode, const TKRVTextFormat& AFormat) const;

    // --- hit testing ----------------------------------------------------------------
    // The outline alone (the text that overflows it does not count).
    bool PointInTextLocal(float AX, float AY) const;

    // --- overrides --------------------------------------------------------------
    bool DoSetSize(float ANewWidth, float ANewHeight) override;
    bool PointInObjectLocal(float AX, float AY) const override;
    float GetMinWidth() const override;
    float GetMinHeight() const override;
    void StrokeBrushChanged() override;
    void StyleChanged(const TKRVCanvasColorScheme& ANewStyle) override;
    void CopyFrom(TKRVObject* ASource, TCopyAttributes AAttributes) override;
    void Changed(TComponent* ASender) override;
    // Adds the panel's bounds while the size does not follow the text.
    QRectF PaintRect(float ARotationAngle, bool AIncludeEffects) const override;

protected:
    TKRVTextShape(TComponent* AOwner, const QString& AClassName);

    void HandleSizeChanged() override;
    // Places the panel for a shape of AWidth x AHeight: its width between the
    // side margins, vertically by VAlign.
    void PlacePanel(float AWidth, float AHeight);
    // The panel's style sheet for the canvas's CSS and the given theme.
    QString PanelStyles(const TKRVCanvasColorScheme& AScheme) const;

    // Descendants that pin these (tables, curved text) store them directly.
    TVerticalAlign vAlign_ = TVerticalAlign::vaMiddle;
    bool autoSize_ = false;
    bool fittingHeight_ = false; // inside Changed's auto-size step

private:
    THtPanel* htPanel_ = nullptr;
    TTextKind textKind_ = TTextKind::tkText;
    QMarginsF margins_;
    bool isHTML_ = true;
    QString plainText_;
};
