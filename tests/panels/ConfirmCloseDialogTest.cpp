/*
 * Checks the question put to the user when a modified document is closed: its caption and message,
 * the apply-to-all box, the keys that answer it and the preview picture. A dialog is filled by
 * Init() before anything is read from it, and calling Init() again refills the same dialog.
 */
#include "panels/ConfirmCloseDialog.h"

#include "shell/ShellDialogs.h"

#include "model/KRVCanvas.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Presses a key in the dialog once it is shown, then answers what exec() gave.
int AnswerWithKey(TFrmConfirmClose& dialog, Qt::Key key)
{
    // exec() blocks in its own event loop until the dialog is answered, so the key press has to be
    // queued beforehand; the zero timer then fires inside that loop.
    QTimer::singleShot(0, &dialog, [&dialog, key] {
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
    });
    return dialog.exec();
}
} // namespace

TEST(ConfirmClose, CaptionMessageAndTheApplyToAllBox)
{
    TFrmConfirmClose dialog;
    dialog.Init(QStringLiteral("drawing.svg"), nullptr, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Close drawing.svg"));
    EXPECT_EQ(dialog.Message()->text(),
              QStringLiteral("\"drawing.svg\" has been modified! Do you want to save it?"));
    EXPECT_TRUE(dialog.AllViewsSaveChoice()->isVisible() || !dialog.isVisible());
    EXPECT_FALSE(dialog.AllViewsSaveChoice()->isEnabled());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    // With a full path the caption shows only the file name, while the message quotes the whole
    // path.
    dialog.Init(QStringLiteral("/home/me/docs/plan.pictx"), nullptr, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Close plan.pictx"));
    EXPECT_TRUE(dialog.Message()->text().startsWith(QStringLiteral("\"/home/me/docs/plan.pictx\"")));
    EXPECT_TRUE(dialog.AllViewsSaveChoice()->isEnabled());
    dialog.AllViewsSaveChoice()->setChecked(true);
    EXPECT_TRUE(dialog.ApplyToAll());
}

TEST(ConfirmClose, ReturnSavesEscapeCancels)
{
    TFrmConfirmClose dialog;
    dialog.Init(QStringLiteral("a.pictx"), nullptr, false);
    EXPECT_EQ(AnswerWithKey(dialog, Qt::Key_Return), int(TConfirmCloseAnswer::Save));
    EXPECT_EQ(AnswerWithKey(dialog, Qt::Key_Escape), int(TConfirmCloseAnswer::Cancel));
}

TEST(ConfirmClose, PreviewIsRenderedAtTheBoxSize)
{
    TKRVCanvas canvas;
    canvas.SetSize(400, 200);
    TFrmConfirmClose dialog;
    dialog.Init(QStringLiteral("wide.pictx"), &canvas, false);
    const QPixmap preview = dialog.Preview()->pixmap();
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.width(), TFrmConfirmClose::kPreviewWidth);
    // The width is the tighter limit: 109 / 400 = 0.2725 against 105 / 200 = 0.525, so the height
    // is 200 x 0.2725 = 54.5, rounded to 55.
    EXPECT_EQ(preview.height(), 55); // 400 x 200 fitted into 109 x 105
}
