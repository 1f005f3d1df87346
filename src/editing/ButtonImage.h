#pragma once
// The square picture buttons of the selection layer (the locked mark, the
// Edit button) and of the in-place editors (Apply Changes, Cancel Editing).
//
// A button paints a black square, blue while the pointer is over it, with its
// picture stretched over it. Only a button that has a click or release
// handler takes pointer events and follows the pointer; the others (the
// locked mark) let the pointer through.
#include "platform/Control.h"
#include "platform/PointerRouting.h"

#include <QImage>
#include <QString>
#include <functional>

class TViewSelection;

// The button kinds; each names one picture. There are no kinds 2 and 3.
enum TEditButtonKind : int {
    ebLocked = 0, // "KRVBTNEDITLOCKED": the selection is locked
    ebEdit = 1,   // "KRVBTNEDIT": start editing the selected object
    ebApply = 4,  // "KRVBTNEDITOK": apply the changes of the open editor
    ebCancel = 5, // "KRVBTNEDITCANCEL": drop them
};

class TButtonImage : public TControl {
public:
    explicit TButtonImage(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TButtonImage"); }

    // The button kind (TEditButtonKind).
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // True while the pointer is over a button that has handlers.
    bool IsMouseOver() const { return mouseOnButton_; }

    // A left click released over the button.
    std::function<void()> OnClick;
    // Every release of a button pressed on the button. The handler may clear
    // the button's handlers and have the button freed later.
    std::function<void(TButtonImage& sender, const TPointerEvent& e)> OnMouseUp;

    bool TakesPointer() const override { return OnClick || OnMouseUp; }
    void PointerUp(const TPointerEvent& e) override;
    void PointerEnter() override;
    void PointerLeave() override;

protected:
    void Paint(TCanvas& canvas) override;

private:
    int tag_ = 0;
    QString hint_;
    bool showHint_ = false;
    QImage picture_;
    bool mouseOnButton_ = false;
};

// The resource path of a kind's picture; empty for a kind without one.
QString EditButtonPicture(int kind);

// A button of the kind, DpiF(24) square (asked of the selection's canvas),
// at (x, y) in parent, owned and parented by parent. A button with a handler
// shows the hand pointer.
TButtonImage* CreateEditButton(const TViewSelection* selection, TControl* parent, int kind, const QString& hint,
                               std::function<void()> onClick,
                               std::function<void(TButtonImage&, const TPointerEvent&)> onMouseUp, float x, float y);
