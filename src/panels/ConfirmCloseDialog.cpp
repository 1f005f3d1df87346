/*
 * Asks what to do with a modified document and ends with the chosen TConfirmCloseAnswer as the
 * dialog's result code, so the caller reads the answer straight from exec. Init fills in the file
 * name, the preview and the state of the "Apply to all tabs" box, and belongs before exec.
 * ApplyToAll is read afterwards.
 */
#include "panels/ConfirmCloseDialog.h"

#include "shell/ShellDialogs.h"

#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

TFrmConfirmClose::TFrmConfirmClose(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmConfirmClose"));
    setWindowTitle(tr("Close"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(15, 15, 15, 15);
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    preview_->setAlignment(Qt::AlignCenter);
    // Mouse events over the picture go to the dialog beneath it.
    preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(preview_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    lbFilename_ = new QLabel(this);
    lbFilename_->setObjectName(QStringLiteral("lbFilename"));
    lbFilename_->setWordWrap(true);
    // Plain text keeps a file name such as "a<b>.svg" from being read as markup.
    lbFilename_->setTextFormat(Qt::PlainText);
    QFont big = lbFilename_->font();
    big.setPointSize(14);
    lbFilename_->setFont(big);
    column->addWidget(lbFilename_);
    auto* lost = new QLabel(tr("If you don't save, your changes will be lost."), this);
    lost->setFont(big);
    lost->setWordWrap(true);
    column->addWidget(lost);
    cbAllViewsSaveChoice_ = new QCheckBox(tr("Apply to all tabs"), this);
    cbAllViewsSaveChoice_->setObjectName(QStringLiteral("cbAllViewsSaveChoice"));
    column->addWidget(cbAllViewsSaveChoice_);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* dontSave = new QPushButton(tr("Don't Save"), this);
    dontSave->setObjectName(QStringLiteral("btnNo"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK_ = new QPushButton(tr("Save"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    buttons->addWidget(dontSave);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(btnOK_);
    column->addLayout(buttons);
    // The three buttons call done with their own code, because accept and reject could tell only
    // two answers apart.
    connect(btnOK_, &QPushButton::clicked, this, [this] { done(int(TConfirmCloseAnswer::Save)); });
    connect(dontSave, &QPushButton::clicked, this, [this] { done(int(TConfirmCloseAnswer::DontSave)); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(int(TConfirmCloseAnswer::Cancel)); });
    setTabOrder(dontSave, cancel);
    setTabOrder(cancel, btnOK_);
    setMinimumSize(489, 178);
}

// Can be called again, as the old preview is cleared first. Without a canvas, with an empty size
// or after a failed rendering the preview stays blank and the question still works.
void TFrmConfirmClose::Init(const QString& fileName, TKRVCanvas* canvas, bool allViewsClosing)
{
    setWindowTitle(tr("Close") + QLatin1Char(' ') + QFileInfo(fileName).fileName());
    lbFilename_->setText(tr("\"%1\" has been modified! Do you want to save it?").arg(fileName));
    cbAllViewsSaveChoice_->setEnabled(allViewsClosing);
    preview_->clear();
    if (!canvas)
        return;
    // The first slide (the whole canvas without slides), drawn at the size of
    // the box with its aspect kept.
    const auto& frames = canvas->Frames();
    const QSizeF size = frames.empty() ? QSizeF(canvas->Width(), canvas->Height())
                                       : QSizeF(frames.front()->Width(), frames.front()->Height());
    // An empty side would make the division below meaningless.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The smaller ratio makes both sides fit: 1090 x 500 gives min(0.1, 0.21) = 0.1 and so 109 x
    // 50.
    const double f = std::min(kPreviewWidth / size.width(), kPreviewHeight / size.height());
    // At least one pixel per side is kept: 10000 x 10 scales to a height of about 0.1, which
    // rounds to 0 and is raised to 1.
    const int w = std::max(1, int(std::nearbyint(size.width() * f)));
    const int h = std::max(1, int(std::nearbyint(size.height() * f)));
    try {
        const TBitmap picture = canvas->RenderFrameBitmap(0, w, h, QStringLiteral("png"));
        preview_->setPixmap(QPixmap::fromImage(picture.Image()));
    } catch (...) {
        // No preview is no reason to keep the question from the user.
    }
}

// A tick counts only while the box is enabled, that is, when Init was told that all views are
// closing.
bool TFrmConfirmClose::ApplyToAll() const
{
    return cbAllViewsSaveChoice_->isEnabled() && cbAllViewsSaveChoice_->isChecked();
}

void TFrmConfirmClose::keyPressEvent(QKeyEvent* event)
{
    // Plain Escape would otherwise reach QDialog and end with its Rejected code, which is not the
    // Cancel answer's code. Escape with a modifier goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(int(TConfirmCloseAnswer::Cancel));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmConfirmClose::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the keyboard on Save whenever the dialog is shown, whichever control had the focus
    // before.
    btnOK_->setFocus();
}
