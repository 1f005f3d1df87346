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

// The first text element at or after start in document order; from the
// shape's document body when start is null. Null when there is none.
THtNode* FindTextElement(const TKRVTextShape* shape, THtNode* start);
// Fills the fields of format that are still not set from node and then its
// subtree in document order, so the first value met wins: the line style and
// alignment from the first paragraph, heading, pre or list item, the font,
// size, styles and colour from the first text element.
void CollectTextFormat(TKRVTextFormat& format, const THtNode* node);
// The number or bullet in front of a list item's first line, as plain text:
// for numbered lists (any type; the number is always decimal) two no-break
// spaces (one from item 11 on), the item's number, a full stop and a blank;
// for bullets, only when text stands in the item itself, two no-break
// spaces, "\u2022" and a blank; nothing for lists without marks. Block is
// the item's block, text its first text element.
QString ListItemMark(const THtNode* block, const THtNode* text);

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
    // A shape whose text shows nothing (the markup of a new text, without
    // AutoSize) has no panel until one is asked for here: plain rectangles
    // and ellipses neither make nor lay out a document.
    THtPanel* HtPanel() const;
    void SetHtPanel(THtPanel* panel) { htPanel_ = panel; }
    // Whether the panel was made.
    bool HasPanel() const { return htPanel_ != nullptr; }

    // --- properties -----------------------------------------------------------
    TTextKind TextKind() const { return textKind_; }
    void SetTextKind(TTextKind value) { textKind_ = value; }
    // Left, top, right and bottom text margins in pixels. Only the left and
    // right ones move the text; all four are stored.
    QMarginsF Margins() const { return margins_; }
    void SetMargins(const QMarginsF& value);
    TVerticalAlign VAlign() const { return GetVAlign(); }
    bool AutoSize() const { return autoSize_; }
    bool IsHTML() const { return isHTML_; }
    void SetIsHTML(bool value) { isHTML_ = value; }

    // Switching it on also puts the text at the top and clears the margins.
    virtual void SetAutoSize(bool value);
    virtual TVerticalAlign GetVAlign() const { return vAlign_; }
    virtual void SetVAlign(TVerticalAlign value);

    // --- content ----------------------------------------------------------------
    // The HTML of a new text: defaultText (markup, not encoded; a no-break
    // space when empty) in one paragraph, centred unless AutoSize is on.
    QString DefaultHTML(const QString& defaultText) const;
    QString HTML() const { return GetHTML(); }
    QString GetHTML() const;
    // Replaces the content (the default paragraph for an empty value) and
    // refreshes PlainText.
    void SetHTML(const QString& value);
    // The markup inside the body element.
    QString BodyHTML() const;
    // Empties the panel; no change notification.
    void Clear();
    // The first characters of the text as one line, as of the last SetHTML.
    QString PlainText() const { return plainText_; }
    // Gives the first run of text the value and removes everything after it,
    // so the text keeps the first run's format. Neither refreshes PlainText
    // nor notifies: the plain-text editor does what follows.
    void SetPlainText(const QString& value);

    // --- plain text ---------------------------------------------------------------
    // The text without markup, blocks and line breaks as blanks, trimmed. The
    // walk stops after the element that takes the text beyond maxLen
    // characters (0: no limit); the text is not cut.
    QString GetPlainText(int32_t maxLen) const { return GetPlainTextRaw(maxLen, false); }
    // With rawText blocks and line breaks give CR LF and no-break spaces stay.
    QString GetPlainTextRaw(int32_t maxLen, bool rawText) const;
    // The text in its laid-out lines, one entry per visual line, with list
    // numbers and bullets; from bodyElement (its subtree) when given, else
    // from the body. Answers whether any non-blank text was found.
    bool SplitPlainText(QStringList& lines, const THtNode* bodyElement) const;

    // --- text formats -------------------------------------------------------------
    void GetTextFormat(TKRVTextFormat& format) const;
    // The format of the first text element (from bodyElement, or the body):
    // its first font family, size, styles and colour, its block's path and
    // alignment; 32 px Arial, black, "p", centred when there is no text.
    void GetPlainTextFormat(TKRVTextFormat& format, THtNode* bodyElement) const;
    // Applies every field that is set to the whole text.
    virtual void SetTextFormat(const TKRVTextFormat& format);
    // Rewrites the plain text in one paragraph with the format, taking the
    // current format for what format leaves unset.
    void SetPlainTextFormat(const TKRVTextFormat& format);
    // The markup of node rebuilt with the format applied to it and to every
    // node below. Links, pictures, sup, sub, br and h4-h6 stay with their
    // attributes; attribute values and texts are escaped.
    QString SetTextFormatAll(const THtNode* node, const TKRVTextFormat& format) const;

    // --- hit testing ----------------------------------------------------------------
    // The outline alone (the text that overflows it does not count).
    bool PointInTextLocal(float AX, float AY) const;

    // --- overrides --------------------------------------------------------------
    bool DoSetSize(float newWidth, float newHeight) override;
    bool PointInObjectLocal(float AX, float AY) const override;
    QRectF HitTestBounds() const override;
    float GetMinWidth() const override;
    float GetMinHeight() const override;
    void StrokeBrushChanged() override;
    void StyleChanged(const TKRVCanvasColorScheme& newStyle) override;
    void CopyFrom(TKRVObject* source, TCopyAttributes attributes) override;
    void Changed(TComponent* sender) override;
    // Adds the panel's bounds while the size does not follow the text.
    QRectF PaintRect(float rotationAngle, bool includeEffects) const override;

protected:
    TKRVTextShape(TComponent* owner, const QString& className);

    void HandleSizeChanged() override;
    // Places the panel for a shape of width x height: its width between the
    // side margins, vertically by VAlign.
    void PlacePanel(float width, float height);
    // The panel's style sheet for the canvas's CSS and the given theme.
    QString PanelStyles(const TKRVCanvasColorScheme& scheme) const;
    // Whether markup shows anything (see HtPanel).
    bool ShowsText(const QString& html) const;

    // Descendants that pin these (tables, curved text) store them directly.
    TVerticalAlign vAlign_ = TVerticalAlign::vaMiddle;
    bool autoSize_ = false;
    bool fittingHeight_ = false; // inside Changed's auto-size step

private:
    void MakePanel();

    THtPanel* htPanel_ = nullptr;
    // The markup and the style sheet while there is no panel.
    QString html_;
    QString panelStyles_;
    TTextKind textKind_ = TTextKind::tkText;
    QMarginsF margins_;
    bool isHTML_ = true;
    QString plainText_;
};
