#pragma once
// What the two text editors share: the edited text object, whose display
// panel is hidden while it is edited, and a sizing frame (TSelection) laid
// where the panel was, holding the edit control at the canvas zoom. The
// frame sets the text's width (its left and right margins inside a fixed
// box, or the box of an auto-sized object) and follows the text's height,
// placed by the object's vertical alignment; the Apply and Cancel buttons
// stand at its top-right corner. A right click or Ctrl+left click in the
// text asks for the program's menu (action 30).
#include "editing/KRVCustomInplaceEditor.h"

class TKRVTextShape;
class TSelection;

class TKRVTextFrameEditor : public TKRVCustomInplaceEditor {
public:
    QString ClassName() const override { return QStringLiteral("TKRVTextFrameEditor"); }

    TKRVTextShape* TextObject() const { return textObj_; }
    TSelection* Sizer() const { return sizer_; }

    // Covers the object again; the frame keeps its place on it and the edit
    // control takes the new zoom.
    void AdjustSizeAndPosition() override;

protected:
    // Hides the object's panel and lays the frame over its place. With
    // panelHeight false the frame takes the panel's place and width only and
    // keeps its own height until the subclass fits it to the text.
    // notTextMessage replaces the error raised for an object without text.
    explicit TKRVTextFrameEditor(TKRVSelection* selection, bool panelHeight = true,
                                 const QString& notTextMessage = QString());

    // The edit control inside the frame (set once by the subclass).
    void SetContent(TControl* content) { content_ = content; }
    // The zoom at which the edit control is shown.
    float ContentScale() const;
    // The frame height for a text height (both in object units, the frame
    // then scaled) and its place by the object's vertical alignment, then
    // SizerTrack; nothing while the editor itself changes sizes.
    void PlaceFrame(float textHeight, float frameHeight);
    // The frame moved or changed: the buttons follow it; counts as a change
    // unless a change report is running already.
    void SizerTrack();
    // The frame's width was dragged: kept inside a fixed box; the edit
    // control takes its width.
    void SizerResized();
    // The height of the frame of an auto-sized object, in object units.
    virtual float AutoFrameHeight() const = 0;
    // Writes the frame into the object: the side margins of a fixed box, or
    // the place and size of an auto-sized one.
    void ApplyFrameToObject();
    // Raises 30 with the absolute point for a right or Ctrl+left release.
    void MenuMouseUp(const TControl& content, const TPointerEvent& e);

    TKRVTextShape* textObj_ = nullptr;
    TSelection* sizer_ = nullptr;
    // True while the editor itself changes sizes: the frame handlers wait.
    bool updatingSize_ = false;
    // True while a change report runs (EditorChanged of a subclass).
    bool reportingChange_ = false;

private:
    void PlaceButtonsAtFrame();
    TControl* content_ = nullptr;
};

// a / b, or 1 where b is 0.
inline double EditorRatio(double a, double b)
{
    return b != 0 ? a / b : 1.0;
}
