// SVG export of text against our own render: the SVG text fallback drawn by
// rsvg-convert (which has no HTML, so it shows the fallback) puts each line
// where our render of the slide does; chromium lays out the foreignObject's
// HTML with its lines where the engine has them, and draws curved text on
// its path where our render does.
#include "SvgTextExport.h"

#include "../browser/BrowserHarness.h"
#include "model/KRVTextShape.h"
#include "platform/Bitmap.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// The same size as the fixture's slide, so one pixel is one slide unit and object bounds serve
// directly as pixel areas.
constexpr int SlideW = 800, SlideH = 600;

// Our own render of the slide on white.
QImage OwnRender(TKRVCanvas& canvas)
{
    const TBitmap bitmap = canvas.RenderFrameBitmap(0, SlideW, SlideH);
    QImage out(SlideW, SlideH, QImage::Format_ARGB32_Premultiplied);
    // Matches the white background that rsvg-convert is given, so both pictures have the same
    // ground under the ink.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, bitmap.Image());
    return out;
}

// The threshold keeps backgrounds out of the ink: the cell colour #e0f0ff has a grey value of 236,
// black text 0.
bool Dark(QRgb c) { return qAlpha(c) > 0 && qGray(c) < 128; }

// The ink boxes of the lines of text inside Area: runs of rows holding dark
// pixels, each with the horizontal extent of its ink.
std::vector<QRect> InkLines(const QImage& image, const QRect& area)
{
    std::vector<QRect> lines;
    // Clipping keeps pixel() inside the image. An area wholly outside leaves an empty rectangle
    // and so no lines.
    const QRect r = area.intersected(image.rect());
    // A null rectangle means that no line is open.
    QRect current;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int left = -1, right = -1;
        for (int x = r.left(); x <= r.right(); ++x)
            if (Dark(image.pixel(x, y))) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (left >= 0) {
            // QRect counts both end pixels, hence the + 1: ink from 5 to 9 is 5 wide.
            const QRect row(left, y, right - left + 1, 1);
            current = current.isNull() ? row : current.united(row);
        } else if (!current.isNull()) {
            // One row without ink ends a line, so lines whose ink touches or overlaps vertically
            // come out as one box.
            lines.push_back(current);
            current = QRect();
        }
    }
    // Ink that reaches the last row of the area has no empty row after it to close the line.
    if (!current.isNull())
        lines.push_back(current);
    return lines;
}

// Lists left, top, right and bottom of each box for the failure messages.
std::string Describe(const std::vector<QRect>& lines)
{
    std::string s;
    for (const QRect& r : lines)
        s += "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.right()) + ","
            + std::to_string(r.bottom()) + ") ";
    return s;
}

// The vertical extent of a piece of text; several may lie on one line.
struct TSpan {
    double top, bottom;
};

// Spans that overlap vertically belong to one line; answers the line tops.
std::vector<double> LineTops(std::vector<TSpan> spans)
{
    // With the tops in order, the first span of a line has its highest top, and each span needs
    // comparing only with the line still open.
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.top < b.top; });
    std::vector<double> tops;
    double bottom = -1e9;
    for (const TSpan& s : spans) {
        // Line boxes may overlap by up to 2 units and still count as separate. With a line from 10
        // to 30, a span starting at 14 joins it, while one starting at 28 opens a new line.
        if (!tops.empty() && s.top < bottom - 2) {
            // A taller span extends the line, so that later spans are measured against its lowest
            // edge.
            bottom = std::max(bottom, s.bottom);
            continue;
        }
        tops.push_back(s.top);
        bottom = s.bottom;
    }
    return tops;
}

// The engine's line boxes of a text object, in slide coordinates.
std::vector<double> EngineLineTops(TKRVTextShape& obj)
{
    std::vector<TSpan> spans;
    // The blocks' tops are offset by the panel, which has its own place inside the object, so both
    // positions are added.
    const QPointF origin = obj.Position() + obj.HtPanel()->Position();
    // Goes through the document's nodes in sequence and takes the blocks of the text nodes. Blocks
    // of white space alone are left out, so an empty line does not count.
    for (const THtNode* n = obj.HtPanel()->Doc()->Body(); n; n = n->NextElement())
        if (n->IsText())
            for (const THtLineBlock& b : n->LineBlocks().Blocks())
                if (!b.Text.trimmed().isEmpty())
                    spans.push_back({origin.y() + b.Top, origin.y() + b.Top + b.Height});
    // The same grouping as for the browser's rectangles, so table cells side by side count as one
    // line in both lists.
    return LineTops(spans);
}

// Failures are recorded here with their cause, and the false result lets the caller stop before it
// reads a picture that was not written.
bool RunRsvg(const QString& svg, const QString& png)
{
    QProcess p;
    p.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, svg});
    // Kept apart from the exit check so that a missing program is told from a failed conversion.
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "rsvg-convert did not start (librsvg2-bin): " << p.errorString().toStdString();
        return false;
    }
    // The exit status and code mean something only once the process has ended, so the wait is
    // tested first.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "rsvg-convert failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A slide of rich text of every common form, tables and curved text, placed
// apart so that their lines can be told apart in a picture.
struct SvgTextRenderFixture : SvgTextFixture {
    // The objects to compare line by line. The curved text is not among them.
    std::vector<TKRVTextShape*> texts;

    // The base constructor has already made the slide that AddText and AddTable use as parent.
    SvgTextRenderFixture()
    {
        texts.push_back(AddText(QStringLiteral("<body><p style=\"font-size:24px;margin:0 0 10px 0\">A first paragraph "
                                               "that wraps onto its second line</p><p style=\"font-size:24px\">Second "
                                               "<b>bold</b> and <i>italic</i></p></body>"),
                                QRectF(20, 20, 340, 200)));
        texts.push_back(AddText(QStringLiteral("<body><h2 style=\"margin:0\">Heading</h2><p style=\"font-size:20px;"
                                               "text-align:center\">Centred line<br>after a break</p></body>"),
                                QRectF(420, 20, 340, 200)));
        texts.push_back(AddText(QStringLiteral("<body><p style=\"font-size:18px;margin:0;line-height:normal\">small "
                                               "<span style=\"font-size:30px\">Large</span> small</p><p style=\"font-size:18px;text-align:right\">"
                                               "Right aligned</p></body>"),
                                QRectF(20, 250, 340, 150)));
        // Middle alignment brings the vertical offset of the text within its box into the
        // comparison.
        texts.back()->SetVAlign(TKRVTextShape::TVerticalAlign::vaMiddle);
        auto* table = AddTable(
            QStringLiteral("<body><table style=\"width:100%\"><tr><td style=\"vertical-align:top;padding:4px;background:"
                           "#e0f0ff\"><p style=\"font-size:18px;margin:0\">Cell one</p></td><td style=\"vertical-align:"
                           "top;padding:4px\"><p style=\"font-size:18px;margin:0\">Cell two</p></td></tr><tr><td "
                           "colspan=\"2\" style=\"vertical-align:top;padding:4px\"><p style=\"font-size:18px;margin:0\">"
                           "Spanning both columns</p></td></tr></table></body>"),
            QRectF(420, 260, 340, 100));
        texts.push_back(table);
    }
};

} // namespace

TEST_F(SvgTextRenderFixture, RsvgShowsEachFallbackLineWhereOurRenderDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = dir.filePath(QStringLiteral("text.svg")), png = dir.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(ExportSlideTo(svg));
    ASSERT_TRUE(RunRsvg(svg, png));
    const QImage theirs = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QImage ours = OwnRender(canvas);
    // Positions are compared pixel by pixel, which needs pictures of equal size.
    ASSERT_EQ(theirs.size(), ours.size());

    for (TKRVTextShape* t : texts) {
        // A little room around the object for overhanging glyphs.
        const QRect area = t->BoundsRect().toAlignedRect().adjusted(-4, -4, 4, 4);
        const std::vector<QRect> expected = InkLines(ours, area), actual = InkLines(theirs, area);
        // Has to stop the test on a mismatch, as the loop below uses one index for both lists.
        ASSERT_EQ(actual.size(), expected.size())
            << t->Name().toStdString() << "\nours   " << Describe(expected) << "\nrsvg   " << Describe(actual);
        for (size_t i = 0; i < expected.size(); ++i) {
            // The tolerances allow for two renderers drawing glyph edges differently: 2 pixels
            // vertically, 4 horizontally.
            EXPECT_LE(std::abs(actual[i].top() - expected[i].top()), 2) << t->Name().toStdString() << " line " << i;
            EXPECT_LE(std::abs(actual[i].bottom() - expected[i].bottom()), 2) << t->Name().toStdString() << " line " << i;
            EXPECT_LE(std::abs(actual[i].left() - expected[i].left()), 4) << t->Name().toStdString() << " line " << i;
            EXPECT_LE(std::abs(actual[i].right() - expected[i].right()), 4) << t->Name().toStdString() << " line " << i;
        }
    }
}

TEST_F(SvgTextRenderFixture, ChromiumLaysTheHtmlOutOnTheEnginesLines)
{
    // Added in this test alone and kept out of texts, because its glyphs do not stand on straight
    // lines. It is compared as one box of ink further down.
    auto* curve = Place(new TKRVCurvedText(&canvas), QRectF(60, 450, 300, 100));
    curve->SetName(QStringLiteral("Curve"));
    curve->SetHTML(QStringLiteral("<body><p style=\"font-size:28px;text-align:center\">Along the curve</p></body>"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = dir.filePath(QStringLiteral("text.svg")), png = dir.filePath(QStringLiteral("chromium.png"));
    ASSERT_TRUE(ExportSlideTo(svg));
    QJsonObject output;
    QString error;
    // The driver gets the SVG, the page size and the path of the picture. It answers with the
    // measured rectangles in output, and the picture is read back below.
    ASSERT_TRUE(BrowserHarness::RunNodeDriver(QStringLiteral("svg-text-lines.js"),
                                              {svg, QString::number(SlideW), QString::number(SlideH), png}, output, error))
        << error.toStdString();

    const QJsonArray objects = output[QStringLiteral("results")].toObject()[QStringLiteral("objects")].toArray();
    // One entry is expected for each object in texts, so the curved text must not appear among the
    // results.
    ASSERT_EQ(objects.size(), qsizetype(texts.size()));
    for (const QJsonValue& value : objects) {
        const QJsonObject o = value.toObject();
        // The ids in the SVG are component names, which leads back from a browser result to its
        // object. An unknown id gives a null pointer and stops the test at the next line.
        auto* t = dynamic_cast<TKRVTextShape*>(canvas.FindComponent(o[QStringLiteral("id")].toString()));
        ASSERT_TRUE(t) << o[QStringLiteral("id")].toString().toStdString();
        std::vector<TSpan> spans;
        for (const QJsonValue& r : o[QStringLiteral("rects")].toArray())
            spans.push_back({r[QStringLiteral("lineTop")].toDouble(), r[QStringLiteral("lineBottom")].toDouble()});
        // Both sides go through LineTops, so differences in how each splits a line into pieces do
        // not matter.
        const std::vector<double> browser = LineTops(spans), engine = EngineLineTops(*t);
        ASSERT_EQ(browser.size(), engine.size()) << t->Name().toStdString();
        for (size_t i = 0; i < engine.size(); ++i)
            EXPECT_NEAR(browser[i], engine[i], 1.5) << t->Name().toStdString() << " line " << i;
    }

    // The curved text's ink where our render has it.
    const QImage theirs = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QImage ours = OwnRender(canvas);
    // Glyphs stand outside the path, so the area gets 40 pixels more on each side. It then starts
    // at y 410, still below the text box that ends at 400, so no other object's ink gets in.
    const QRect area = curve->BoundsRect().toAlignedRect().adjusted(-40, -40, 40, 40);
    // Letters along a curve may fall into several runs of rows; uniting them gives one box, and
    // uniting with a null rectangle gives the other one.
    auto inkBox = [&](const QImage& image) {
        QRect box;
        for (const QRect& line : InkLines(image, area))
            box = box.united(line);
        return box;
    };
    const QRect expected = inkBox(ours), actual = inkBox(theirs);
    // Without ink in our render, two blank pictures would agree on every edge.
    ASSERT_FALSE(expected.isNull());
    EXPECT_LE(std::abs(actual.left() - expected.left()), 4);
    EXPECT_LE(std::abs(actual.right() - expected.right()), 4);
    EXPECT_LE(std::abs(actual.top() - expected.top()), 4);
    EXPECT_LE(std::abs(actual.bottom() - expected.bottom()), 4);
}
