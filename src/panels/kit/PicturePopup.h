#pragma once
// A popup of grouped picture toggle buttons opened under a panel button:
// the 3 x 3 direction popup (tags 0 to 8, picture = tag: top row 5 6 7,
// middle 4, radial 8, 0, bottom 3 2 1) and the line cap popup (tags 0 to 4
// with the hints "None" ... "Arrow"; the start caps' or the end caps'
// pictures). Choosing a button gives its tag to the button the popup was
// opened for, with the picture, and closes the popup.
#include "panels/kit/PanelPictures.h"

#include <QFrame>
#include <QPointer>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QToolButton;

class TPicturePopup : public QFrame {
    Q_OBJECT
public:
    // The direction popup and the cap popup, owned by Parent.
    static TPicturePopup* MakeDirectionPopup(QWidget* parent);
    static TPicturePopup* MakeCapPopup(QWidget* parent);

    // Closes the popup when it is open for Anchor; otherwise opens it below
    // Anchor with the button of Anchor's tag pressed. For the cap popup,
    // pictureOffset 5 shows the end caps.
    void Toggle(QAbstractButton* anchor, int pictureOffset = 0);
    void Open(QAbstractButton* anchor, int pictureOffset = 0);
    QAbstractButton* Anchor() const { return anchor_; }
    // The button of a tag (null when there is none).
    QToolButton* Button(int tag) const;
    // What a click on a button does (tests call it too).
    void Choose(int tag);

Q_SIGNALS:
    // After Anchor took the tag and picture.
    void chosen(QAbstractButton* anchor, int tag);

private:
    struct TEntry {
        int tag;
        int row, column;
        QString hint;
    };
    TPicturePopup(QWidget* parent, TPictureList list, const std::vector<TEntry>& entries);

    TPictureList list_;
    int pictureOffset_ = 0;
    QButtonGroup* group_;
    std::vector<QToolButton*> buttons_;
    QPointer<QAbstractButton> anchor_;
};
