#pragma once
// "Physically Resize Image": proposes a smaller pixel size for a picture.
// A factor of 0.25 up to the picture's width over the suggested width (at
// most 4) scales the suggested size; the width and height boxes follow it
// in proportion and steer it. The preview shows the whole picture faded and,
// at full strength inside a dotted red frame, the part as large as the
// suggested size. With the warning the yellow banner of a picture about to
// be inserted stands above it.
#include "shell/PictureInsertionDialogs.h"

#include <QDialog>
#include <QImage>
#include <QRectF>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TBitmap;

// The preview: the picture fitted into the box, the suggested part over it.
class TResizeImagePreview : public QWidget {
    Q_OBJECT
public:
    explicit TResizeImagePreview(QWidget* parent = nullptr);
    void SetPicture(const QImage& image, const QSizeF& suggested);
    // Where the picture and the suggested part are drawn.
    QRectF PictureRect() const;
    QRectF SuggestedRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    QImage scaled_; // the picture at its preview size
    QSizeF suggested_;
};

class TFrmResizeImage : public QDialog {
    Q_OBJECT
public:
    // The banner's height: the dialog is this much higher with the warning.
    static constexpr int kBannerHeight = 57;
    static constexpr int kPanelHeight = 425;
    static constexpr int kDialogWidth = 560;

    explicit TFrmResizeImage(QWidget* parent = nullptr);

    // The picture (not kept beyond the dialog's use), the suggested size
    // (0, 0, width, height), also the first chosen size, and the banner.
    void Init(const TBitmap& bitmap, const QRectF& size, bool showWarning);
    // The chosen size (0, 0, width, height).
    QRectF ReducedSize() const { return newSize_; }

    // The factor the track bar stands at.
    double Factor() const;
    double MaximumFactor() const;

private:
    // The one change step of the track bar and both boxes.
    void ResizeChanged(QObject* source);
    void ShowResult(int decimals);
    void SetUpdatingControls(bool on) { updatingControls_ = on; }

    QImage bitmap_;
    QRectF suggestedSize_;
    QRectF newSize_;
    bool updatingControls_ = false;

    QWidget* pnlWarning_ = nullptr;
    QLabel* lblPhysicalSize_ = nullptr;
    TResizeImagePreview* preview_ = nullptr;
    QLabel* lblSuggestedSize_ = nullptr;
    QLabel* lblResizeTo_ = nullptr;
    QSlider* trackResize_ = nullptr;
    QSpinBox* edWidth_ = nullptr;
    QSpinBox* edHeight_ = nullptr;
    QPushButton* btnOK_ = nullptr;
};

// The dialog as the shell asks for it.
class TResizeImagePrompt : public PictureResizeDialog {
public:
    std::optional<QSizeF> Run(QWidget* parent, const TBitmap& bitmap, const QSizeF& suggested,
                              bool showWarning) override;
};
