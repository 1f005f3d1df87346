// One typed character in the rich-text editor: the edit of the tree, the
// new layout and a repaint of the editor, as the user sees it after a key.
//
//   BM_TypeInText    a text of 60 paragraphs (styled words, about 6 KB),
//                    the caret in the 30th paragraph
//   BM_TypeInTable   a 10 x 10 table of styled cells, the caret in the
//                    middle cell
// Aim: a median under 16 ms (one frame).
#include "BenchMain.h"
#include "platform/richtext/HtmlEditor.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QString SixtyParagraphs()
{
    QString html;
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("<p>Paragraph %1 with <b>bold</b>, <i>italic</i> and <span style=\"color:#c00\">red</span> "
                               "words that wrap over a few lines of the text box.</p>")
                    .arg(i);
    return html;
}

QString TenByTen()
{
    QString html = QStringLiteral("<table style=\"border-collapse:collapse\">");
    for (int r = 0; r < 10; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < 10; ++c)
            html += QStringLiteral("<td style=\"border:1px solid #333;padding:4px\"><p style=\"font-size:14px\">r%1 c%2</p></td>")
                        .arg(r)
                        .arg(c);
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

void TypeOneCharacter(benchmark::State& state, const QString& html, const QString& caretText)
{
    THtmlEditor editor;
    editor.SetSize(800, 600);
    editor.SetStyles(QStringLiteral("body{font-family:Arial;font-size:16px}"));
    editor.SetHTML(html);
    for (THtNode* n = editor.Doc()->Body(); n; n = n->NextElement())
        if (n->IsText() && n->Text().startsWith(caretText)) {
            editor.CarettoElement(n, 3);
            break;
        }
    QImage image(800, 1600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        editor.KeyPress(0, QStringLiteral("x"), Qt::NoModifier);
        QPainter painter(&image);
        editor.DrawContent(painter);
    }
    state.counters["height"] = editor.Doc()->ContentHeight();
}

void BM_TypeInText(benchmark::State& state) { TypeOneCharacter(state, SixtyParagraphs(), QStringLiteral("Paragraph 30 ")); }
void BM_TypeInTable(benchmark::State& state) { TypeOneCharacter(state, TenByTen(), QStringLiteral("r5 c5")); }

} // namespace

BENCHMARK(BM_TypeInText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TypeInTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
