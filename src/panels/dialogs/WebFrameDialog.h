#pragma once
// The web frame dialog: address, start time, title, poster and play button
// of an embedded YouTube or Vimeo video, a sibling presentation or any web
// page. For the video services it turns a pasted address into the embed
// address and loads the title and poster; for a presentation its preview
// picture. It only collects the values; the caller inserts or changes the
// frame after OK.
#include "panels/dialogs/WebFrameAddress.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class TfrmVIEW;
class TUserdata;
class TWebFetch;
class UserPrompts;
struct TWebFrameResult;

class TFrmInsertWebframe : public QDialog {
    Q_OBJECT
public:
    TFrmInsertWebframe(TUserdata& settings, UserPrompts& prompts, QWidget* parent = nullptr);
    ~TFrmInsertWebframe() override;

    // With a view, its first selected object is the frame to edit; without,
    // a new frame of the kind.
    void Init(TfrmVIEW* view, TWebContent kind);
    TWebContent Kind() const { return kind_; }
    // What the caller takes after OK.
    TWebFrameResult Result() const;

    QString PosterImage() const { return posterImage_; }
    const QByteArray& PosterStream() const { return posterStream_; }
    // Whole seconds of the start time field.
    int StartSeconds() const;

    // The buttons' handlers, as the buttons run them.
    void LoadClicked();
    void FileClicked();
    void PasteClicked();
    // The address field was left: the embed address of a video.
    void UrlLeft();

    QLineEdit* Url() const { return edURL_; }
    QTimeEdit* StartTime() const { return edStartTime_; }
    QLineEdit* Title() const { return edTitle_; }
    QPushButton* LoadButton() const { return btnLoad_; }
    QPushButton* FileButton() const { return btnFile_; }
    QPushButton* PasteButton() const { return btnPaste_; }
    QPushButton* OkButton() const { return btnOK_; }
    QCheckBox* PlayButton() const { return cbPlaybutton_; }
    QLabel* Preview() const { return imgPreview_; }
    QLabel* PreviewInfo() const { return lbSelectPreviewInfo_; }
    QLabel* Logo() const { return imgContentLogo_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateButtons();
    void UpdatePasteButton();
    bool HasPoster() const;
    // Takes the bytes as the poster when they decode as a picture; the
    // preview shows it. False (nothing changed) otherwise.
    bool TakePoster(const QByteArray& bytes, const QString& name);
    void ClearPoster();
    void ShowPreview();
    // A poster download: the bytes of a final status below 300 that decode
    // as a picture; empty otherwise (the reason is not reported).
    QByteArray FetchPicture(const QString& address);
    void LoadVideo(const QString& id);
    void LoadPresentation();
    void ReportFailure(const QString& detail, const QString& address = QString());

    TUserdata& settings_;
    UserPrompts& prompts_;
    std::unique_ptr<TWebFetch> fetch_;
    TWebContent kind_ = TWebContent::Youtube;
    bool updating_ = false;
    QString posterImage_;
    QByteArray posterStream_;

    QLabel* imgContentLogo_ = nullptr;
    QLabel* lbStartTime_ = nullptr;
    QLineEdit* edURL_ = nullptr;
    QTimeEdit* edStartTime_ = nullptr;
    QPushButton* btnLoad_ = nullptr;
    QLineEdit* edTitle_ = nullptr;
    QLabel* imgPreview_ = nullptr;
    QLabel* lbSelectPreviewInfo_ = nullptr;
    QPushButton* btnFile_ = nullptr;
    QPushButton* btnPaste_ = nullptr;
    QCheckBox* cbPlaybutton_ = nullptr;
    QPushButton* btnHelp_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

// The kind's logo, 50 x 50 pixels, drawn by us.
QImage WebContentLogo(TWebContent kind);
