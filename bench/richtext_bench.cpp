// Rich-text layout against Qt's own QTextDocument for the same markup.
//
//   BM_NestedTables/d       "<table><tr><td>" nested d deep around one letter,
//                           laid out by the engine (tables deeper than the
//                           engine's cap are laid out as plain blocks); the
//                           counter qt_ms is QTextDocument::setHtml plus its
//                           layout, ratio the engine's time over Qt's
//   BM_LargeBody/kind       bodies of about 100 KB: paragraphs, lists, tables
//                           nested 8 deep, mixed broken markup, and one
//                           bordered table of about 1100 rows; the counter
//                           table_cap is the depth from which the engine laid
//                           tables out as plain blocks, ratio the engine's
//                           time over Qt's (qt_ms) for the same markup. The mixed
//                           body has no qt_ms: its tables nest deeper with
//                           every repetition, and Qt's own layout takes
//                           seconds for its first kilobyte and does not finish
//                           the whole in minutes.
#include "BenchMain.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

QString Nested(int depth, const QString& inner = QStringLiteral("x"))
{
    return QStringLiteral("<table><tr><td>").repeated(depth) + inner + QStringLiteral("</td></tr></table>").repeated(depth);
}

double QtLayoutMs(const QString& html, int runs)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.setTextWidth(300);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    }
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

void LayOut(benchmark::State& state, const QString& html)
{
    for (auto _ : state) {
        THtDocument doc;
        doc.SetHTML(html);
        doc.SetWidth(300);
        benchmark::DoNotOptimize(doc.ContentSize());
    }
}

void BM_NestedTables(benchmark::State& state)
{
    const QString html = Nested(int(state.range(0)));
    QElapsedTimer timer;
    timer.start();
    LayOut(state, html);
    const double ours = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    const double qt = QtLayoutMs(html, 3);
    state.counters["qt_ms"] = qt;
    state.counters["ratio"] = qt > 0 ? ours / qt : 0;
}

QString LargeBody(int kind)
{
    QString html;
    if (kind == 4)
        html = QStringLiteral("<table border=1>");
    for (int i = 0; html.size() < 100 * 1024; ++i) {
        switch (kind) {
        case 0:
            html += QStringLiteral("<p>Paragraph %1 with <b>bold</b>, <i>italic</i> and <span style=\"color:#c00\">red</span> "
                                   "words that wrap over a few lines of the text box.</p>")
                        .arg(i);
            break;
        case 1:
            html += QStringLiteral("<ul><li>item %1<ol><li>inner</li><li>second</li></ol></li><li>next</li></ul>").arg(i);
            break;
        case 2:
            html += Nested(8, QStringLiteral("cell %1").arg(i));
            break;
        case 4:
            html += QStringLiteral("<tr><td>row %1</td><td>a cell with <b>bold</b> words</td><td>%1.5</td></tr>").arg(i);
            break;
        default:
            html += QStringLiteral("<table border=1><tr><td>a%1<ul><li>b<table><tr><td>c<p>d</td><td>e</table>"
                                   "<li>f</ul><td>g<ol><li><table><tr><td>h")
                        .arg(i);
            break;
        }
    }
    if (kind == 4)
        html += QStringLiteral("</table>");
    return html;
}

void BM_LargeBody(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const QString html = LargeBody(kind);
    QElapsedTimer timer;
    timer.start();
    LayOut(state, html);
    const double ours = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["KB"] = double(html.size()) / 1024;
    THtDocument doc;
    doc.SetHTML(html);
    doc.SetWidth(300);
    state.counters["table_cap"] = doc.Layout()->TableDepthCap();
    if (kind != 3) {
        const double qt = QtLayoutMs(html, 1);
        state.counters["qt_ms"] = qt;
        state.counters["ratio"] = qt > 0 ? ours / qt : 0;
    }
}

} // namespace

BENCHMARK(BM_NestedTables)->DenseRange(1, 20, 1)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_LargeBody)->DenseRange(0, 4, 1)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
