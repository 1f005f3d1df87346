#pragma once
// The share dialog (format, options and where to share) and the note shown
// after sharing to a temporary file; TPanelSharingDialogs offers both to the
// shell's share command.
#include "shell/SharingDialogs.h"

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The icon of a share format item (see TShareFormat).
QPixmap ShareFormatIcon(int format);

class TFrmShare : public QDialog {
    Q_OBJECT
public:
    explicit TFrmShare(QWidget* parent = nullptr);

    // Check boxes and their remembered states from the settings, then the
    // stored format chosen (SVG when it names none).
    void Init(const TUserdata& settings);
    // The format as ShareFormat and the states of the enabled check boxes.
    void Store(TUserdata& settings) const;
    // Choosing a format item: its detail text, which options and targets it
    // offers.
    void ListShareAsClick(int format);

    int Format() const { return format_; }
    // The share button that closed the dialog (TShareTarget); -1 otherwise.
    int Target() const { return target_; }
    // The detail text of a format item.
    static QString DetailText(int format);

    QListWidget* ShareAsList() const { return lbShareAs_; }
    QCheckBox* ScaleImage() const { return cbShareScaleImage_; }
    QCheckBox* NumberingTable() const { return cbShareNumberingTable_; }
    QCheckBox* OpenExternal() const { return cbOpenExternal_; }
    QLabel* Info() const { return lbShareInfo_; }
    QPushButton* ToClipboard() const { return btnShareToClipboard_; }
    QPushButton* ToFile() const { return btnShareToFile_; }
    QPushButton* ToTemp() const { return btnShareToTemp_; }

private:
    QPushButton* ShareButton(const QString& name, const QString& text, const QString& hint, const char* icon,
                             int target);

    QListWidget* lbShareAs_;
    QCheckBox* cbShareScaleImage_;
    QCheckBox* cbShareNumberingTable_;
    QCheckBox* cbOpenExternal_;
    QLabel* lbShareInfo_;
    QPushButton* btnShareToClipboard_;
    QPushButton* btnShareToFile_;
    QPushButton* btnShareToTemp_;
    int format_ = 3;
    int target_ = -1;
};

class TFrmShareTempInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmShareTempInfo(QWidget* parent = nullptr);
    void Init(const QString& text, int format);
    QLabel* Info() const { return lbShareInfo_; }
    QLabel* Picture() const { return imgFile_; }

private:
    QLabel* imgFile_;
    QLabel* lbShareInfo_;
};

class TPanelSharingDialogs : public SharingDialogs {
public:
    TShareChoice RunShare(QWidget* parent, TUserdata& settings) override;
    QString AskShareFile(QWidget* parent, const QString& suggested, const QString& extension) override;
    void RunShareTempInfo(QWidget* parent, const QString& text, int format) override;
};
