/*
 * Shows a picture with two choices, to open it or to start blank, plus a check box about asking
 * again. Init has to succeed before the dialog is run, since it decodes the picture and fills the
 * preview. Accepted then means open and Rejected means blank, and the check box can be read after
 * either answer.
 */
#include "panels/ClipboardImageDialog.h"

#include "platform/BitmapCodec.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Customised window hints with only the title leave out the close button, so the choice is made
// with the two buttons or Escape, which rejects.
TFrmUseClipboardImage::TFrmUseClipboardImage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmUseClipboardImage"));
    setWindowTitle(tr("Open Clipboard Image?"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    auto* text = new QLabel(tr("The clipboard contains this image. Do you want to open and edit this clipboard image?"),
                            this);
    text->setWordWrap(true);
    column->addWidget(text);
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("imgPreview"));
    // The fixed size lets Init scale to the label's size before any layout has run.
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    preview_->setAlignment(Qt::AlignCenter);
    column->addWidget(preview_, 0, Qt::AlignHCenter);
    cbCheckClipboardOnNew_ = new QCheckBox(tr("Always check clipboard when I click \"New\""), this);
    cbCheckClipboardOnNew_->setObjectName(QStringLiteral("cbCheckClipboardOnNew"));
    cbCheckClipboardOnNew_->setChecked(true);
    column->addWidget(cbCheckClipboardOnNew_);
    auto* buttons = new QHBoxLayout;
    btnBlank_ = new QPushButton(tr("Create blank new drawing"), this);
    btnBlank_->setObjectName(QStringLiteral("btnCancel"));
    btnOpen_ = new QPushButton(tr("Open this Image"), this);
    btnOpen_->setObjectName(QStringLiteral("btnOK"));
    btnOpen_->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnBlank_);
    buttons->addWidget(btnOpen_);
    column->addLayout(buttons);
    connect(btnOpen_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnBlank_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmUseClipboardImage::Init(const QByteArray& picture)
{
    QImage image;
    if (!BitmapCodec::Decode(picture, image) || image.isNull())
        return false;
    // The aspect is kept: 1200 x 600 becomes 360 x 180, and a small 36 x 24 picture grows to 360 x
    // 240.
    preview_->setPixmap(
        QPixmap::fromImage(image.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

bool TFrmUseClipboardImage::KeepChecking() const { return cbCheckClipboardOnNew_->isChecked(); }
