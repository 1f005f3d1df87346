// The animation preview: frames of a preview of 20 items over a full-HD
// slide, among them a TypeText over 2,000 characters and an SVG StrokeColor.
// One frame moves every animation's time on and renders the view; the rate
// is reported as frames per second (goal: 30 or more).
#include "BenchMain.h"
#include "editing/KRVAnimationPreview.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVShape.h"
#include "model/KRVSvgImage.h"
#include "model/KRVText.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Index 0 is the only item that doesn't start with its predecessor, so all items run side by side
// for 4 seconds. The returned pointer stays in use after the object has received the item: callers
// set its values and put it in the preview list.
TKRVAnimationItem* AddItem(TKRVObject* o, TAnimationKind kind, int index)
{
    auto* item = new TKRVAnimationItem;
    item->Kind = kind;
    item->Duration = 4;
    item->Index = index;
    item->StartWithPrev = index > 0;
    item->Interpolation = TInterpolationType::Quadratic;
    item->Target = o;
    o->AddAnimationItem(item);
    return item;
}

QString LongText()
{
    QString html = QStringLiteral("<p>");
    const QString words = QStringLiteral("Pictova shows <b>each</b> step of the <i>procedure</i> as it types. ");
    // The length counts the tags as well. Each copy adds 68 characters to the opening 3, so the
    // loop stops after 31 copies at 2111.
    while (html.size() < 2100)
        html += words;
    return html + QStringLiteral("</p>");
}

void BM_PreviewFrames(benchmark::State& state)
{
    auto view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
    view->SetSlippyCanvas(true);
    view->resize(1920, 1080);
    auto* slide = new TKRVFrame(view->CNV());
    slide->SetIsFrame(true);
    slide->SetBounds(0, 0, 1920, 1080);
    view->SetFrameIndex(0);
    view->SetCanvas(1, 0, QPointF(960, 540), 0);
    auto* sel = dynamic_cast<TKRVSelection*>(view->Selector());
    if (!sel) {
        // SkipWithError doesn't leave the function by itself, hence the return before the timed
        // loop.
        state.SkipWithError("the view has no TKRVSelection");
        return;
    }

    std::vector<TKRVSelection::TPreviewEntry> list;
    auto* text = new TKRVText(view->CNV());
    text->SetParent(slide);
    text->SetBounds(40, 40, 900, 600);
    text->SetHTML(LongText());
    list.push_back({nullptr, AddItem(text, TAnimationKind::TypeText, 0)});

    auto* svg = new TKRVSvgImage(view->CNV());
    svg->SetParent(slide);
    svg->SetBounds(1000, 40, 400, 400);
    QByteArray svgText = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\">";
    // Eight columns by five rows: centres run from (20, 20) to (370, 300). Each circle has its own
    // stroke for the StrokeColor animation to work on.
    for (int i = 0; i < 40; ++i)
        svgText += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"30\" stroke=\"#000000\" fill=\"#88AACC\"/>")
                       .arg(20 + (i % 8) * 50)
                       .arg(20 + (i / 8) * 70)
                       .toUtf8();
    svgText += "</svg>";
    svg->LoadFromData(svgText, QStringLiteral("bench.svg"));
    TKRVAnimationItem* stroke = AddItem(svg, TAnimationKind::StrokeColor, 1);
    stroke->Value1 = 1;
    stroke->Value2 = 4;
    // The ARGB colour is stored as a signed number, so opaque red 0xFFFF0000 becomes -65536.
    stroke->Value3 = int32_t(0xFFFF0000);
    list.push_back({nullptr, stroke});

    const TAnimationKind kinds[] = {TAnimationKind::MoveBy, TAnimationKind::Rotate, TAnimationKind::FadeIn,
                                    TAnimationKind::ScaleBy, TAnimationKind::Stroke, TAnimationKind::FillColor};
    // Eighteen shapes plus the text and the SVG make the 20 items, with indexes 2 to 19 here.
    // Since i % 6 picks both column and kind, each column shows one kind in three rows, and the
    // lowest row ends at y 1030, inside the slide.
    for (int i = 0; i < 18; ++i) {
        auto* shape = new TKRVShape(view->CNV());
        shape->SetParent(slide);
        shape->SetBounds(float(100 + (i % 6) * 280), float(700 + (i / 6) * 120), 200, 90);
        shape->SetFillType(TFillType::Color);
        shape->SetFillColor(0xFF3366CC);
        shape->Stroke().SetKind(TBrushKind::Solid);
        shape->Stroke().SetThickness(3);
        TKRVAnimationItem* item = AddItem(shape, kinds[i % 6], i + 2);
        item->Value1 = 40;
        item->Value2 = 10;
        item->Value3 = int32_t(0xFFCC3333);
        list.push_back({nullptr, item});
    }

    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int msecs = 0;
    int64_t frames = 0;
    sel->AnimateSelection(list);
    for (auto _ : state) {
        // True after a completed pass has been stopped below. The restart happens with the clock
        // paused, so only frames are measured.
        if (!sel->IsAnimating()) {
            state.PauseTiming();
            msecs = 0;
            sel->AnimateSelection(list);
            state.ResumeTiming();
        }
        // 60 steps a second of preview time, the last frame just before the end.
        msecs = std::min(msecs + 16, 3990);
        // Time is set by hand instead of waiting for Qt's animation timer, so frames follow each
        // other as fast as they render. The cast relies on every preview being a
        // TKRVPreviewAnimation.
        for (const auto& p : sel->Previews())
            static_cast<TKRVPreviewAnimation*>(p.get())->Animation()->setCurrentTime(msecs);
        QPainter painter(&frame);
        view->RenderView(painter);
        painter.end();
        ++frames;
        if (msecs >= 3990) {
            state.PauseTiming();
            sel->StopAnimations();
            // Events left over from stopping are handled while the clock is paused, before the
            // next pass starts.
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    // The loop can end in mid-pass, so the previews are stopped before the view is destroyed. If
    // the last frame completed a pass, this is a second stop in a row, which StopAnimations has to
    // accept.
    sel->StopAnimations();
    // kIsRate divides the frame count by the measured time, which is CPU time unless the benchmark
    // asks for real time.
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreviewFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No cleanup callback is needed: the view is local to the benchmark and gone before the
    // application is.
    return RunBenchmarks<QApplication>(argc, argv);
}
