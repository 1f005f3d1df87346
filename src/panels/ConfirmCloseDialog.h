#pragma once
// Asks before a modified document closes: Save (6), Don't Save (7) or
// Cancel (2), with a small preview of the document and, while the program
// quits with several tabs, "Apply to all tabs".
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TKRVCanvas;

class TFrmConfirmClose : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfirmClose(QWidget* parent = nullptr);
    void Init(const QString& fileName, TKRVCanvas* canvas, bool allViewsClosing);
    bool ApplyToAll() const;

    QLabel* Message() const { return lbFilename_; }
    QLabel* Preview() const { return preview_; }
    QCheckBox* AllViewsSaveChoice() const { return cbAllViewsSaveChoice_; }
    static constexpr int kPreviewWidth = 109;
    static constexpr int kPreviewHeight = 105;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* preview_;
    QLabel* lbFilename_;
    QCheckBox* cbAllViewsSaveChoice_;
    QPushButton* btnOK_;
};
