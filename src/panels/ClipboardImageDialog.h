#pragma once
// "Open Clipboard Image?": New asks whether to open the picture on the
// clipboard instead of a blank drawing.
#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QPushButton;

class TFrmUseClipboardImage : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUseClipboardImage(QWidget* parent = nullptr);
    // Shows the picture fitted into the preview; false when it cannot be
    // decoded (the dialog is then not shown).
    bool Init(const QByteArray& picture);
    // "Always check clipboard when I click "New"" (checked at start).
    bool KeepChecking() const;

    QCheckBox* CheckClipboardOnNew() const { return cbCheckClipboardOnNew_; }
    QPushButton* OpenButton() const { return btnOpen_; }
    QPushButton* BlankButton() const { return btnBlank_; }
    QLabel* Preview() const { return preview_; }
    static constexpr int kPreviewWidth = 360;
    static constexpr int kPreviewHeight = 240;

private:
    QLabel* preview_;
    QCheckBox* cbCheckClipboardOnNew_;
    QPushButton* btnOpen_;
    QPushButton* btnBlank_;
};
