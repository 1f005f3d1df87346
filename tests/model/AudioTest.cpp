/*
 * Checks the round audio button: loading sound data, the time label, the progress arc, its
 * geometry and its painting. Loaded bytes stay in the object and are registered with the canvas
 * under the file name, while duration, position and the playing flag decide what label and arc
 * show. The painting test renders the canvas to a small picture and probes single pixels.
 */
#include "model/KRVAudio.h"
#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QImage RenderAudio(TKRVCanvas& canvas, bool preview) { return RenderCanvasPicture(canvas, QSize(100, 100), preview); }

// Counts what was painted on the white ground. The comparison includes alpha, so only opaque white
// is left out; white parts of the button do not count either.
int CountNonWhite(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}
} // namespace

TEST(Audio, NewAudioHasAnEllipseNoDataAndShowsError)
{
    TKRVAudio a;
    EXPECT_NE(dynamic_cast<TEllipse*>(a.Shape()), nullptr);
    EXPECT_TRUE(a.Source().isEmpty());
    EXPECT_EQ(a.TimeLabel(), QStringLiteral("Error"));
    float start = 0, sweep = 0;
    EXPECT_FALSE(a.ProgressArc(start, sweep));
    // A negative duration is as unusable as none, even while playing.
    a.SetDuration(-3);
    a.SetPlaying(true);
    EXPECT_EQ(a.TimeLabel(), QStringLiteral("Error"));
    EXPECT_FALSE(a.ProgressArc(start, sweep));
    EXPECT_TRUE(a.SizeProportional());
}

TEST(Audio, LoadingRegistersTheDataUnderItsFileNameAndResetsTheDuration)
{
    TKRVCanvas canvas;
    auto* a = new TKRVAudio(&canvas);
    a->SetDuration(12);
    QBuffer stream;
    stream.setData(QByteArray("RIFF....WAVEfmt "));
    stream.open(QIODevice::ReadOnly);
    // Loading must not depend on the stream's position: all the bytes are expected, not just those
    // from offset 4.
    stream.seek(4);
    a->LoadFromStream(stream, QStringLiteral("/music/folder/jingle.wav"));
    EXPECT_EQ(a->Source(), QByteArray("RIFF....WAVEfmt "));
    EXPECT_EQ(a->SourceName(), QStringLiteral("jingle.wav"));
    EXPECT_EQ(a->Duration(), 0);
    ASSERT_EQ(canvas.Images().size(), 1u);
    EXPECT_EQ(canvas.Images()[0].Name, QStringLiteral("jingle.wav"));
    // The registration points at the object's own bytes, not at a copy, so it has to go when the
    // object is deleted, as checked at the end.
    EXPECT_EQ(canvas.Images()[0].Data, &a->Source());

    // Loading again replaces the registration; a missing file changes nothing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beep.mp3"));
    {
        // The inner scope closes the file, so its bytes are written out before loading.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3");
    }
    EXPECT_TRUE(a->LoadFromFile(path));
    EXPECT_EQ(a->SourceName(), QStringLiteral("beep.mp3"));
    ASSERT_EQ(canvas.Images().size(), 1u);
    EXPECT_EQ(canvas.Images()[0].Name, QStringLiteral("beep.mp3"));
    // Loading has reset the duration to 0; a new value shows whether a failed load touches it.
    a->SetDuration(5);
    EXPECT_FALSE(a->LoadFromFile(dir.filePath(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(a->LoadFromFile(dir.path())); // a folder is no sound file
    EXPECT_EQ(a->SourceName(), QStringLiteral("beep.mp3"));
    EXPECT_EQ(a->Source(), QByteArray("ID3"));
    EXPECT_EQ(a->Duration(), 5);

    delete a;
    EXPECT_TRUE(canvas.Images().empty());
}

TEST(Audio, LabelShowsMinutesWithinTheHourAndSeconds)
{
    // Whole hours are dropped: 3700 s is 61 min 40 s and shows as 1:40. 59.9996 carries over into
    // the next minute instead of showing 0:59.
    const std::pair<float, const char*> cases[] = {
        {65, "1:05s"}, {7, "0:07s"}, {3700, "1:40s"}, {59.9996f, "1:00s"}, {0.4f, "0:00s"},
    };
    for (auto [seconds, text] : cases) {
        TKRVAudio a;
        a.SetDuration(seconds);
        EXPECT_EQ(a.TimeLabel(), QString::fromLatin1(text)) << seconds;
    }
    // Playing shows the position, held within the duration.
    TKRVAudio a;
    a.SetDuration(60);
    a.SetPlaying(true);
    a.SetCurrentPosition(30);
    EXPECT_EQ(a.TimeLabel(), QStringLiteral("0:30s"));
    a.SetCurrentPosition(90);
    EXPECT_EQ(a.TimeLabel(), QStringLiteral("1:00s"));
    a.SetCurrentPosition(-4);
    EXPECT_EQ(a.TimeLabel(), QStringLiteral("0:00s"));
}

TEST(Audio, ProgressArcStartsAtTheTopAndSweepsWithThePosition)
{
    TKRVAudio a;
    a.SetSize(50, 50);
    a.SetDuration(60);
    a.SetCurrentPosition(30);
    float start = 0, sweep = 0;
    ASSERT_TRUE(a.ProgressArc(start, sweep));
    // The arc starts 1.5625 degrees past the top at -90, and a full sweep is 360 - 1.5625 =
    // 358.4375. Position 30 of 60 gives half of that, 179.21875; a position past the end gives all
    // of it.
    EXPECT_FLOAT_EQ(start, -88.4375f);
    EXPECT_FLOAT_EQ(sweep, 179.21875f);
    a.SetCurrentPosition(1000);
    ASSERT_TRUE(a.ProgressArc(start, sweep));
    EXPECT_FLOAT_EQ(sweep, 358.4375f);
}

TEST(Audio, ButtonStaysSquareAndIsHitInItsWholeRectangle)
{
    TKRVAudio a;
    // The larger side wins: 80 by 40 becomes 80 by 80, and the inner shape follows.
    a.SetSize(80, 40);
    EXPECT_EQ(a.Size(), QSizeF(80, 80));
    EXPECT_EQ(a.Shape()->Size(), QSizeF(80, 80));
    a.SetScale(QPointF(2, 4));
    // The minimum shrinks as the scale grows: 5 x 2 and 2.5 x 4 both come to 10.
    EXPECT_FLOAT_EQ(a.MinWidth(), 5);
    EXPECT_FLOAT_EQ(a.MinHeight(), 2.5f);
    EXPECT_TRUE(a.PointInObjectLocal(1, 1)); // outside the ellipse, inside the rectangle
    EXPECT_TRUE(a.PointInObjectLocal(0, 0));
    EXPECT_FALSE(a.PointInObjectLocal(-1, 40));
}

TEST(Audio, ButtonIsDrawnOnScreenAndInPreviewsOnlyWithControls)
{
    TKRVCanvas canvas;
    auto* a = new TKRVAudio(&canvas);
    a->SetBounds(10, 10, 80, 80);
    a->SetFillType(TFillType::Color);
    a->SetFillColor(0xFF0000FF);
    a->SetDuration(65);

    const QImage idle = RenderAudio(canvas, false);
    EXPECT_EQ(idle.pixel(50, 20), qRgb(0, 0, 255));     // the button's fill
    EXPECT_EQ(idle.pixel(50, 50), qRgb(255, 255, 255)); // the white play symbol
    EXPECT_EQ(idle.pixel(85, 50), qRgb(255, 255, 255)); // the white ring
    EXPECT_EQ(idle.pixel(12, 12), qRgb(255, 255, 255)); // outside the round button
    EXPECT_EQ(CountNonWhite(RenderAudio(canvas, true)), 0);
    a->SetShowControls(true);
    // A disc 80 across covers about 5000 pixels, so 1000 leaves room for the white symbol and
    // ring.
    EXPECT_GT(CountNonWhite(RenderAudio(canvas, true)), 1000);

    // Playing: a square symbol, a faint ring and the progress arc over the right half.
    a->SetPlaying(true);
    // Half of the 65 seconds, so the arc ends near the bottom and leaves the left side to the
    // faint ring.
    a->SetCurrentPosition(32.5f);
    const QImage playing = RenderAudio(canvas, false);
    EXPECT_EQ(playing.pixel(40, 40), qRgb(255, 255, 255)); // square symbol corner
    EXPECT_EQ(playing.pixel(85, 50), qRgb(255, 255, 255)); // arc on the right, at full opacity
    // Neither white nor the fill's blue: the ring is there, but only partly opaque.
    EXPECT_NE(playing.pixel(15, 50), qRgb(255, 255, 255)); // faint ring on the left
    EXPECT_NE(playing.pixel(15, 50), qRgb(0, 0, 255));
}
