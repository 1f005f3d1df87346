// The picture rebuild figure: a 3000 x 2000 picture with three effects (a
// blurred region, a pixelated region and a highlight), a crop and a skew,
// rebuilt from its stored data as after every edit of the picture.
//
//   BM_RebuildPicture   decode, effects, crop, skew (the whole rebuild)
//   BM_ApplyEffects     the three effects alone, on a decoded copy
#include "model/ImageEffects.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"

#include "BenchMain.h"

#include <QBuffer>
#include <memory>

namespace {

constexpr int PictureWidth = 3000;
constexpr int PictureHeight = 2000;

// A screenshot-like picture: coloured bands with fine detail, as PNG.
QByteArray MakePicture()
{
    QImage img(PictureWidth, PictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < PictureHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < PictureWidth; ++x)
            line[x] = qRgb((x / 7) % 256, (y / 5) % 256, ((x ^ y) & 0x3F) + 100);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "png");
    return buffer.data();
}

std::unique_ptr<TKRVImageEffect> Effect(TKRVImageEffect::TEffectKind kind, QRect bounds, int v1, int v2 = 0)
{
    auto e = std::make_unique<TKRVImageEffect>(kind, bounds, v1, v2);
    e->OutlineWidth = 4;
    e->OutlineColor = 0xFFFF0000;
    return e;
}

struct TBenchPicture {
    TKRVCanvas canvas;
    TKRVImage* image = nullptr;

    TBenchPicture()
    {
        image = new TKRVImage(&canvas);
        if (!image->LoadFromData(MakePicture(), QStringLiteral("screenshot.png")))
            throw std::runtime_error("picture not loaded");
        image->SetSize(1500, 1000);
        using Kind = TKRVImageEffect::TEffectKind;
        image->ImageEffects().push_back(Effect(Kind::Blur, RectLTRB(200, 200, 1000, 700), 30));
        image->ImageEffects().push_back(Effect(Kind::Pixelate, RectLTRB(1400, 300, 2200, 900), 12));
        image->ImageEffects().push_back(Effect(Kind::Highlight, RectLTRB(600, 1000, 2400, 1700), 50, int(0xFF000000)));
        image->SetImageCliprect(QRectF(100, 100, 2800, 1800));
        image->SetSkewPoint(TKRVCustomImage::SkewTopLeftIndex, QPointF(5, 8));
        image->SetSkewPoint(TKRVCustomImage::SkewBottomRightIndex, QPointF(3, 6));
    }
};

std::unique_ptr<TBenchPicture> gPicture;

void BM_RebuildPicture(benchmark::State& state)
{
    TKRVImage& image = *MadeOnce(gPicture).image;
    for (auto _ : state) {
        image.RebuildBitmap();
        benchmark::DoNotOptimize(image.Bitmap().Image().constBits());
    }
}

void BM_ApplyEffects(benchmark::State& state)
{
    TKRVImage& image = *MadeOnce(gPicture).image;
    TBitmap decoded;
    decoded.LoadFromStream(*image.ImageData());
    for (auto _ : state) {
        state.PauseTiming();
        TBitmap work = decoded;
        work.Image().detach();
        state.ResumeTiming();
        ApplyImageEffects(work, image.ImageEffects(), false);
        benchmark::DoNotOptimize(work.Image().constBits());
    }
}

} // namespace

BENCHMARK(BM_RebuildPicture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_ApplyEffects)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { gPicture.reset(); });
}
