#pragma once
// The save dialog: the kind of file (document, SVG or picture), folder and
// file name of a save, a grid of which editing features each kind keeps, and
// the HTML that embeds the saved picture in a web page.
#include <QDialog>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTextBrowser;
class QVariantAnimation;
class TUserdata;
class UserPrompts;

class TFrmSaveAs : public QDialog {
    Q_OBJECT
public:
    static constexpr int kEmbedPanelHeight = 152;

    // OwnFile is the file the document was read from or saved to: saving
    // over it asks nothing (empty: none).
    TFrmSaveAs(TUserdata& settings, UserPrompts& prompts, const QString& ownFile = QString(),
               QWidget* parent = nullptr);

    void Init(const QString& fileName, bool hasImageMod, bool hasLinks, int width, int height);
    // The folder, "/" and the file name.
    QString NewFilename() const;
    // Selects the name up to its first period and focuses it.
    void SetFocusFilename();
    void UpdateEmbedCode();
    // What "Copy" puts on the clipboard: the embed code as text, lines ended
    // by CR LF.
    QString EmbedCodeText() const;
    // Completes the name as leaving the name field does.
    void CompleteFilename();

    // The rows of the feature grid, each "text" and its mask.
    static QList<std::pair<QString, int>> FeatureRows(bool hasImageMod, bool hasLinks);

    QTableWidget* Info() const { return info_; }
    QRadioButton* Pictx() const { return rbPictx_; }
    QRadioButton* Svg() const { return rbSVG_; }
    QRadioButton* Bitmap() const { return rbBitmap_; }
    QComboBox* BitmapExt() const { return cbBitmapExt_; }
    QLineEdit* Folder() const { return edFolder_; }
    QLineEdit* Filename() const { return edFilename_; }
    QRadioButton* EmbedFull() const { return rbEmbedFull_; }
    QRadioButton* EmbedFlex() const { return rbEmbedFlex_; }
    QTextBrowser* EmbedCode() const { return embedCode_; }
    QPushButton* EmbedCopy() const { return btnEmbedCopy_; }
    QPushButton* EmbedButton() const { return btnEmbedcode_; }
    QGroupBox* EmbedContent() const { return pnlEmbedcodeContent_; }
    QPushButton* SaveButton() const { return btnOK_; }
    QPushButton* CancelButton() const { return btnCancel_; }
    QFrame* Highlight() const { return colHighlight_; }
    QVariantAnimation* ExpandAnimation() const { return aniExpandwindow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormatChanged();
    void CellClicked(int column);
    void ChooseFolder();
    void SaveClicked();
    void ToggleEmbedPanel();
    void AnimationStep(double progress);
    void PlaceHighlight();
    QString ChosenExtension() const;
    int ChosenColumn() const;

    TUserdata& settings_;
    UserPrompts& prompts_;
    QString ownFile_;
    bool updatingControls_ = false;
    bool hasImageMod_ = false;
    bool hasLinks_ = false;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int embedStart_ = 0;
    int embedStop_ = 0;
    int embedTag_ = 0;
    int dialogWidth_ = 640;

    QTableWidget* info_;
    QRadioButton* rbPictx_;
    QRadioButton* rbSVG_;
    QRadioButton* rbBitmap_;
    QComboBox* cbBitmapExt_;
    QFrame* colHighlight_;
    QLineEdit* edFolder_;
    QPushButton* btnEdFolder_;
    QLineEdit* edFilename_;
    QWidget* pnlEmbedcode_;
    QGroupBox* pnlEmbedcodeContent_;
    QRadioButton* rbEmbedFull_;
    QRadioButton* rbEmbedFlex_;
    QPushButton* btnEmbedCopy_;
    QTextBrowser* embedCode_;
    QPushButton* btnEmbedcode_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
    QPushButton* btnHelp_;
    QVariantAnimation* aniExpandwindow_;
};
