// New with a picture on the clipboard, end to end: the real "Open Clipboard
// Image?" dialog answered like a user.
#include "../shell/ShellTestSupport.h"

#include "panels/ClipboardImageDialog.h"
#include "panels/PanelDialogs.h"

#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Encodes a picture of one opaque colour; the tests look only at its size.
QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0xFF20A040);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers the dialog when it comes: unticks the box when asked, then
// clicks the button.
class TClipboardDialogDriver : public QObject {
public:
    // Must exist before the action is triggered: a modal dialog keeps trigger() from returning,
    // and only a timer running in the dialog's own event loop can press its buttons.
    TClipboardDialogDriver(const char* button, bool untick) : button_(button), untick_(untick)
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(10);
    }
    // Counts dialogs answered, so 0 proves that no offer appeared.
    int shown = 0;
    QSize preview;

private:
    void Poll()
    {
        auto* dialog = qobject_cast<TFrmUseClipboardImage*>(QApplication::activeModalWidget());
        // The timer keeps ticking while a click is handled. The mark on the dialog makes sure that
        // each one is counted and answered only once.
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        ++shown;
        // Read before the click, which may close the dialog.
        preview = dialog->Preview()->pixmap().size();
        // Aims 8 pixels from the left edge, at the box itself, because the middle of a wide check
        // box can lie beyond its label.
        if (untick_)
            QTest::mouseClick(dialog->CheckClipboardOnNew(), Qt::LeftButton, {},
                              QPoint(8, dialog->CheckClipboardOnNew()->height() / 2));
        // The button is found by its object name, so renaming it in the dialog breaks the driver.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button_)), Qt::LeftButton);
    }
    // Only the pointer is kept, so the text must outlive the driver; the tests pass literals.
    const char* button_;
    bool untick_;
    QTimer timer_;
};

struct TNewFixture : TWindowFixture {
    TfrmMAIN* w = nullptr;
    TNewFixture()
    {
        // Put in place before the window is made, so New opens the real dialog.
        services.dialogs = std::make_unique<TPanelDialogs>();
        w = &Shown(1000, 700);
    }
    // Runs before the base fixture is torn down. The clipboard belongs to the whole application,
    // so a picture left there could reach later tests, and views are marked unchanged before the
    // window goes.
    ~TNewFixture()
    {
        QGuiApplication::clipboard()->clear();
        for (TfrmVIEW* v : w->Views())
            v->SetAnyChanges(false);
    }
    // Gives the first image on the first frame, or null when there is none. It looks afresh on
    // each call, so it follows the current view after another New.
    TKRVImage* MainPicture() const
    {
        TfrmVIEW* view = w->CurrentView();
        for (TControl* c : view->CNV()->Frames().front()->Controls())
            if (auto* picture = dynamic_cast<TKRVImage*>(c))
                return picture;
        return nullptr;
    }
};

} // namespace

TEST(ClipboardOnNew, OpenThisImageGivesAModifiedImage1)
{
    TNewFixture fx;
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), Png(640, 360));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    TClipboardDialogDriver driver("btnOK", false);
    fx.w->Actions()["actNew"]->trigger();
    EXPECT_EQ(driver.shown, 1);
    // The picture's 16:9 shape is kept: it fills the preview's width, and 202 is the height that
    // follows.
    EXPECT_EQ(driver.preview, QSize(TFrmUseClipboardImage::kPreviewWidth, 202)) << "fitted into the preview";
    ASSERT_EQ(fx.w->Views().size(), 1u);
    TfrmVIEW* view = fx.w->CurrentView();
    // The picture exists nowhere but on the clipboard, so the new drawing counts as changed from
    // the start.
    EXPECT_TRUE(view->AnyChanges());
    TKRVImage* picture = fx.MainPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Name(), QStringLiteral("Image1"));
    EXPECT_EQ(picture->Bitmap().Width(), 640);
    EXPECT_EQ(view->CNV()->Frames().front()->Width(), 640);
    EXPECT_TRUE(fx.settings.CheckClipboardOnNew());
}

TEST(ClipboardOnNew, AnUntickedBoxStopsTheOfferAndABlankDrawingOpens)
{
    TNewFixture fx;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copied.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Png(300, 200));
    // Closed first, so that all bytes are on disk before the clipboard points to the file.
    f.close();
    auto* mime = new QMimeData;
    // The form in which a file manager offers copied files: the word "copy", then one address per
    // line. The picture has to be loaded from the file, as no image data is offered.
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + QUrl::fromLocalFile(file).toEncoded());
    QGuiApplication::clipboard()->setMimeData(mime);
    {
        // Kept in its own block so that its timer is gone before the second driver starts;
        // otherwise both could answer.
        TClipboardDialogDriver driver("btnCancel", true);
        fx.w->Actions()["actNew"]->trigger();
        EXPECT_EQ(driver.shown, 1);
    }
    // The unticked box is stored even though the dialog was left with Cancel.
    EXPECT_FALSE(fx.settings.CheckClipboardOnNew());
    ASSERT_EQ(fx.w->Views().size(), 1u);
    EXPECT_FALSE(fx.w->CurrentView()->AnyChanges());
    ASSERT_TRUE(fx.MainPicture());
    EXPECT_EQ(fx.MainPicture()->Name(), QStringLiteral("MAINIMAGE"));
    // The next New asks nothing.
    TClipboardDialogDriver driver("btnOK", false);
    fx.w->Actions()["actNew"]->trigger();
    // Leaves time for about three ticks of the 10 ms timer, so a dialog that came late would still
    // be counted.
    QTest::qWait(30);
    EXPECT_EQ(driver.shown, 0);
    ASSERT_TRUE(fx.MainPicture());
    EXPECT_EQ(fx.MainPicture()->Name(), QStringLiteral("MAINIMAGE"));
}

TEST(ClipboardOnNew, UndecodableDataShowsNoDialog)
{
    TNewFixture fx;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("broken.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 64 letters are no picture, whatever the file's ending says, so decoding has to fail.
    f.write(QByteArray(64, 'x'));
    f.close();
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(file).toEncoded());
    QGuiApplication::clipboard()->setMimeData(mime);
    TClipboardDialogDriver driver("btnOK", false);
    fx.w->Actions()["actNew"]->trigger();
    QTest::qWait(30);
    EXPECT_EQ(driver.shown, 0);
    ASSERT_EQ(fx.w->Views().size(), 1u);
    EXPECT_FALSE(fx.w->CurrentView()->AnyChanges());
    ASSERT_TRUE(fx.MainPicture());
    EXPECT_EQ(fx.MainPicture()->Name(), QStringLiteral("MAINIMAGE"));
    // No question was asked, so the setting stays on for the next New.
    EXPECT_TRUE(fx.settings.CheckClipboardOnNew());
}
