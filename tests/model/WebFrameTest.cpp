/*
 * Checks how a web frame sizes its play button, works out its content type, crops its poster and
 * draws the result. Address, classes, size and poster are set through the public setters and the
 * outcome is read back, in the last test from rendered pixels. The crop depends on both poster and
 * frame size, so it has to be right after loading and again after each resize. Posters are passed
 * as encoded PNG bytes built in memory, so no files are needed.
 */
#include "model/KRVCanvas.h"
#include "model/KRVWebFrame.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

using TType = TKRVWebFrame::TContentType;

namespace {
// PNG loses nothing, so colours painted into a poster can be compared exactly after decoding.
QByteArray Png(const QImage& img)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "png");
    return buffer.data();
}
} // namespace

TEST(WebFrame, PlayButtonSize)
{
    // The button's height is 721/1024 of its width in each row: a width of 100 gives about 70.41.
    struct Case {
        float w, h;
        QSizeF button;
    } cases[] = {
        {600, 400, {100, 100 * 721 / 1024.0}},
        {120, 60, {50, 50 * 721 / 1024.0}},
        {80, 60, {40, 40 * 721 / 1024.0}},
    };
    for (const Case& c : cases) {
        TKRVWebFrame frame;
        frame.SetSize(c.w, c.h);
        EXPECT_EQ(frame.GetPlaybuttonRect(), QRectF()) << "no class, no button";
        frame.SetHtmlClasses(QStringLiteral("video playbutton"));
        EXPECT_TRUE(Near(frame.GetPlaybuttonRect(), QRectF(QPointF(0, 0), c.button), 1e-3)) << c.w;
    }
    TKRVWebFrame frame;
    frame.SetSize(600, 400);
    frame.SetHtmlClasses(QStringLiteral("playbutton"));
    EXPECT_NEAR(frame.GetPlaybuttonRect().height(), 70.41, 0.01);
    // Class names are matched with their case, so this one brings no button.
    frame.SetHtmlClasses(QStringLiteral("PlayButton"));
    EXPECT_TRUE(frame.GetPlaybuttonRect().isNull());
}

TEST(WebFrame, ContentTypeFromAddressThenClasses)
{
    // A known class wins over the address: a YouTube address with the class "vimeo" counts as
    // Vimeo. Among classes, "zentrofile" wins over "youtube". Only the address is compared without
    // regard to case.
    struct Case {
        const char* href;
        const char* classes;
        TType type;
    } cases[] = {
        {"", "", TType::Custom},
        {"https://example.com/video", "", TType::Custom},
        {"https://www.youtube.com/embed/abc", "", TType::Youtube},
        {"HTTPS://WWW.YOUTUBE.COM/embed/abc", "", TType::Youtube},
        {"http://www.youtube.com/embed/abc", "", TType::Custom}, // not the secure address
        {"https://player.vimeo.com/video/1", "", TType::Vimeo},
        {"", "youtube", TType::Youtube},
        {"", "YouTube", TType::Custom},                          // classes keep their case
        {"", "youtube zentrofile", TType::Zentro},
        {"https://www.youtube.com/embed/abc", "vimeo", TType::Vimeo},
        {"https://vimeo.com/1", "youtube", TType::Youtube},
    };
    for (const Case& c : cases) {
        TKRVWebFrame frame;
        frame.SetHref(QString::fromLatin1(c.href));
        frame.SetHtmlClasses(QString::fromLatin1(c.classes));
        EXPECT_EQ(frame.GetContentType(), c.type) << c.href << " / " << c.classes;
    }
}

TEST(WebFrame, CropFollowsTheFramesProportionsWithoutCroppingTheBitmap)
{
    TKRVCanvas canvas;
    // Declared after the canvas, so it is destroyed first and the canvas outlives it.
    TKRVWebFrame frame(&canvas);
    EXPECT_EQ(frame.Name(), QStringLiteral("WebFrame1"));
    EXPECT_EQ(frame.HrefCursor(), -21);
    EXPECT_FALSE(frame.SizeProportional());
    QImage poster(1280, 720, QImage::Format_RGB32);
    poster.fill(Qt::blue);
    frame.SetSize(400, 400);
    ASSERT_TRUE(frame.LoadFromData(Png(poster), QStringLiteral("poster.png"))); // loading sets the crop too
    // A square frame takes the full height of 720 and an equal width from the middle: (1280 - 720)
    // / 2 = 280, up to 1000.
    EXPECT_TRUE(Near(frame.ImageCliprect(), RectFromLTRB(280, 0, 1000, 720)));
    frame.SetSize(1280, 360);
    // Now the width is the limit: 360 of the 720 rows remain, with 180 cut off above and below.
    EXPECT_TRUE(Near(frame.ImageCliprect(), RectFromLTRB(0, 180, 1280, 540)));
    frame.UpdateCliprect(true);
    frame.RebuildBitmap();
    // The crop lives only in the clip rectangle; the bitmap keeps its full size, so a later resize
    // can still choose another part.
    EXPECT_EQ(frame.Bitmap().Width(), 1280);
    EXPECT_EQ(frame.Bitmap().Height(), 720);
}

TEST(WebFrame, DrawsThePosterPartAndThePlayButton)
{
    TKRVCanvas canvas;
    auto* frame = new TKRVWebFrame(&canvas);
    frame->SetBounds(0, 0, 300, 200);
    frame->SetHtmlClasses(QStringLiteral("playbutton"));
    // Without a poster: the placeholder with the button over it.
    QImage out = RenderCanvasPicture(canvas, QSize(300, 200));
    EXPECT_EQ(out.pixel(150, 100), qRgb(255, 255, 255)); // the white triangle
    // Left of the triangle, at the same height, the button's red shows.
    EXPECT_EQ(out.pixel(128, 100), qRgb(0xE5, 0x2D, 0x27));

    // A poster whose left and right thirds differ: only its centre shows in
    // a square frame.
    QImage poster(300, 100, QImage::Format_RGB32);
    poster.fill(qRgb(0, 255, 0));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            poster.setPixel(x, y, qRgb(255, 0, 255));
            poster.setPixel(x + 200, y, qRgb(255, 0, 255));
        }
    ASSERT_TRUE(frame->LoadFromData(Png(poster), QStringLiteral("p.png")));
    // Resized after loading, so the crop has to follow: from 300 by 100 the middle 100 by 100
    // remains, exactly the green third.
    frame->SetSize(200, 200);
    frame->SetHtmlClasses(QString());
    out = RenderCanvasPicture(canvas, QSize(300, 200));
    // Were the whole poster squeezed in, x = 5 would fall in the magenta left third.
    EXPECT_EQ(out.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(195, 195), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(100, 100), qRgb(0, 255, 0));
}
