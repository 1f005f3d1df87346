// SVG export of text: the written forms of plain and rich text, list marks,
// runs, anchors, tables, cell gradients and curved text; markup from the
// document that must not reach the page; fragments checked by xmllint.
#include "SvgTextExport.h"

#include "../browser/BrowserHarness.h"
#include "model/KRVCustomShape.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

namespace {

// The y values of the text lines, in order.
QStringList LineYs(const QString& svg)
{
    QStringList ys;
    // Relies on x and y being the first two attributes, in that order. Static, so the pattern is
    // compiled once.
    static const QRegularExpression re(QStringLiteral("<text x=\"[^\"]*\" y=\"([^\"]*)\""));
    // Matches come in document order, which the tests use as the order of the lines.
    for (auto it = re.globalMatch(svg); it.hasNext();)
        ys << it.next().captured(1);
    return ys;
}

// A table of two rows and two columns, with the same border on the table and on each cell. For 0
// the border text is empty and no border is asked for.
QString BorderTable(int px)
{
    const QString border = px ? QStringLiteral("border:%1px solid #000000;border-collapse:collapse;").arg(px)
                              : QString();
    // One arg call replaces every %1, so the border text lands in all five places.
    return QStringLiteral("<body><table style=\"width:100%;%1\"><tr><td style=\"%1\"><p>a</p></td>"
                          "<td style=\"%1\"><p>b</p></td></tr><tr><td style=\"%1\"><p>c</p></td>"
                          "<td style=\"%1\"><p>d</p></td></tr></table></body>")
        .arg(border);
}

} // namespace

// One row of the table of cases. The name becomes part of the test's name, so it must be unique
// and made of letters and digits. The pieces in present must all occur in the output, and none of
// those in absent.
struct SvgTextAnchorCase {
    const char* name;
    // Places its objects on the fixture's canvas and returns the text to search. It runs inside
    // the test, not when the table of cases is built.
    std::function<QString(SvgTextFixture&, TTextTestExporter&)> write;
    QStringList present;
    QStringList absent;
};

// Joins the canvas fixture with the case as parameter; each case runs on a fixture of its own, so
// objects do not carry over.
class SvgTextAnchors : public SvgTextFixture, public ::testing::WithParamInterface<SvgTextAnchorCase> {};

TEST_P(SvgTextAnchors, WritesTheDocumentedForms)
{
    const SvgTextAnchorCase& c = GetParam();
    TTextTestExporter exporter(&canvas);
    const QString out = c.write(*this, exporter);
    // EXPECT rather than ASSERT, so one run reports all the pieces that are missing or unwanted,
    // each with the whole output.
    for (const QString& p : c.present)
        EXPECT_TRUE(out.contains(p)) << "missing " << p.toStdString() << "\nin " << out.toStdString();
    for (const QString& a : c.absent)
        EXPECT_FALSE(out.contains(a)) << "unexpected " << a.toStdString() << "\nin " << out.toStdString();
}

// Fixes family and size, so that positions worked out from the font size are known beforehand.
const QString Arial20 = QStringLiteral("font-family:Arial;font-size:20px");

INSTANTIATE_TEST_SUITE_P(
    Anchors, SvgTextAnchors,
    ::testing::Values(
        SvgTextAnchorCase{"PlainTextAloneWithoutSwitch",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // With isHTML false there is one form only, the text lines, so
                              // nothing needs a switch to choose between two.
                              auto* t = f.AddText(QStringLiteral("<body><p style=\"%1\">one</p></body>").arg(Arial20),
                                                  QRectF(0, 0, 300, 100), false);
                              return e.TextOf(*t);
                          },
                          {QStringLiteral("<g style=\"font-family:"), QStringLiteral(">one</text></g>")},
                          {QStringLiteral("<switch"), QStringLiteral("foreignObject")}},
        SvgTextAnchorCase{"BlankRichTextWritesNothing",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              auto* t = f.AddText(QStringLiteral("<body><p>&nbsp;</p></body>"), QRectF(0, 0, 300, 100));
                              const QString out = e.TextOf(*t);
                              // A marker stands in for the empty output, because a search for
                              // pieces could not show that nothing was written.
                              return out.isEmpty() ? QStringLiteral("(empty)") : out;
                          },
                          {QStringLiteral("(empty)")},
                          {}},
        SvgTextAnchorCase{"NoBreakSpaceInBothForms",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // The name nbsp is not defined in plain XML, so the character has to
                              // appear as &#160; in the HTML part as well as in the fallback line.
                              auto* t = f.AddText(QStringLiteral("<body><p>a&nbsp;b</p></body>"), QRectF(0, 0, 300, 100));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral("<p>a&#160;b</p></body>"), QStringLiteral("\">a&#160;b</text>")},
                          {QStringLiteral("&nbsp;")}},
        SvgTextAnchorCase{"RichTextInASwitchThatAsksForXhtml",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              auto* t = f.AddText(QStringLiteral("<body><p>x</p></body>"), QRectF(10, 20, 300, 100));
                              // Left 7 and right 5 leave 300 - 7 - 5 = 288 for the width expected
                              // below, with x at 7. The object's place at 10, 20 does not show, as
                              // the text is written in the object's own coordinates.
                              t->SetMargins(QMarginsF(7, 0, 5, 0));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral("<switch>"),
                           QStringLiteral("<foreignObject x=\"7\" y=\"0\" width=\"288\" height=\""),
                           QStringLiteral("style=\"overflow:visible\" requiredExtensions=\"http://www.w3.org/1999/xhtml\">"
                                          "<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p></body></foreignObject>"),
                           QStringLiteral(";--zto-margins:7,0,5,0;"), QStringLiteral("</switch>")},
                          {}},
        SvgTextAnchorCase{"BoldWordIsOneRunBaseFormatNone",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // Only the bold word differs from the format of the line. The words
                              // around it must stand bare, not in a tspan with an empty style.
                              auto* t = f.AddText(QStringLiteral("<body><p>plain <b>bold</b> rest</p></body>"),
                                                  QRectF(0, 0, 600, 100));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral(">plain <tspan style=\"font-weight:bold\">bold</tspan> rest</text>")},
                          {QStringLiteral("<tspan style=\"\"")}},
        SvgTextAnchorCase{"CentredTextAnchorsInTheMiddle",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // With text-anchor middle, x is the centre of the line: half of the
                              // width 200.
                              auto* t = f.AddText(QStringLiteral("<body><p style=\"text-align:center\">mid</p></body>"),
                                                  QRectF(0, 0, 200, 100));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral(";text-anchor:middle\">"), QStringLiteral("<text x=\"100\" y=\"")},
                          {}},
        SvgTextAnchorCase{"NumbersUpToTenGetTwoSpaces",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              QString items;
                              // Eleven items reach past the change in the marks: 1 to 10 are
                              // expected with two spaces, 11 with one.
                              for (int i = 1; i <= 11; ++i)
                                  items += QStringLiteral("<li>n%1</li>").arg(i);
                              auto* t = f.AddText(QStringLiteral("<body><ol>") + items + QStringLiteral("</ol></body>"),
                                                  QRectF(0, 0, 400, 600));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral(">&#160;&#160;1. n1</text>"), QStringLiteral(">&#160;&#160;10. n10</text>"),
                           QStringLiteral(">&#160;11. n11</text>")},
                          {}},
        SvgTextAnchorCase{"BulletsAreTwoNoBreakSpacesAndABullet",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              auto* t = f.AddText(QStringLiteral("<body><ul><li>dot</li></ul></body>"),
                                                  QRectF(0, 0, 400, 100));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral(">&#160;&#160;\u2022 dot</text>")},
                          {}},
        SvgTextAnchorCase{"OnePixelBorderInsetZero",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // A border one pixel wide is expected to start at the very corner,
                              // 0,0.
                              return e.TextOf(*f.AddTable(BorderTable(1), QRectF(0, 0, 200, 80)));
                          },
                          {QStringLiteral("d=\"M0,0 L")},
                          {}},
        SvgTextAnchorCase{"TwoPixelBorderInsetHalf",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // The start moves in by half a unit at a width of 2. Both widths
                              // agree with (px - 1) / 2, which gives 0 and 0.5.
                              return e.TextOf(*f.AddTable(BorderTable(2), QRectF(0, 0, 200, 80)));
                          },
                          {QStringLiteral("d=\"M0.5,0.5 L"), QStringLiteral("stroke-width=\"2\"")},
                          {}},
        SvgTextAnchorCase{"NoBorderPathWithoutStroke",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // The text must still be there, so the missing path is not just the
                              // result of an empty output.
                              return e.TextOf(*f.AddTable(BorderTable(0), QRectF(0, 0, 200, 80)));
                          },
                          {QStringLiteral("<g>"), QStringLiteral(">a</text>")},
                          {QStringLiteral("<path")}},
        SvgTextAnchorCase{"CurvedTextCentredOnItsPath",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              auto* c = f.Place(new TKRVCurvedText(&f.canvas), QRectF(0, 0, 200, 100));
                              // The name is set before writing because the path's id, Curve-path,
                              // is built from it.
                              c->SetName(QStringLiteral("Curve"));
                              // Centring takes two things together: startOffset 50% puts the
                              // anchor halfway along the path, and text-anchor middle centres the
                              // text on it. The ampersand has to come out escaped again.
                              c->SetHTML(QStringLiteral("<body><p style=\"text-align:center\">A &amp; B</p></body>"));
                              return e.CurvedTextToSVG(*c);
                          },
                          {QStringLiteral(";text-anchor:middle\"><textPath xlink:href=\"#Curve-path\" "
                                          "startOffset=\"50%\">A &amp; B</textPath></text>")},
                          {}},
        SvgTextAnchorCase{"CurvedTextUnsetStartsAtTheStart",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // No name is given here, so the expected reference stops at the #
                              // sign.
                              auto* c = f.Place(new TKRVCurvedText(&f.canvas), QRectF(0, 0, 200, 100));
                              c->SetHTML(QStringLiteral("<body><p>left</p></body>"));
                              return e.CurvedTextToSVG(*c);
                          },
                          {QStringLiteral(";text-anchor:start\"><textPath xlink:href=\"#")},
                          {QStringLiteral("startOffset")}},
        SvgTextAnchorCase{"DocumentMarkupCannotPlantScript",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // Each script carries its own number from 1 to 5, so the output
                              // printed on failure shows which one got through. The search for
                              // alert also covers onmouseover, which is not listed by itself. The
                              // plain https link has to survive, which shows that links are not
                              // simply all dropped.
                              auto* t = f.AddText(
                                  QStringLiteral("<body><p onclick=\"alert(1)\">hi <a href=\"https://example.org/\" "
                                                 "onmouseover=\"alert(2)\">link</a> <a href=\"javascript:alert(3)\">js</a>"
                                                 "<script>alert(4)</script><img src=\"x\" onerror=\"alert(5)\"></p>"
                                                 "<iframe src=\"https://example.org/\"></iframe></body>"),
                                  QRectF(0, 0, 400, 100));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral("<a href=\"https://example.org/\">link</a>")},
                          {QStringLiteral("alert"), QStringLiteral("<script"), QStringLiteral("onclick"),
                           QStringLiteral("onerror"), QStringLiteral("iframe"), QStringLiteral("javascript")}},
        SvgTextAnchorCase{"CharactersXmlForbidsAreDropped",
                          [](SvgTextFixture& f, TTextTestExporter& e) {
                              // The < in the font name has to vanish from the style, leaving
                              // BadFont.
                              auto* t = f.AddText(QStringLiteral("<body><p style=\"font-family:'Bad<Font'\">x"
                                                                 "</p></body>"),
                                                  QRectF(0, 0, 400, 100), false);
                              // The plain-text editor's way in: the text as typed.
                              t->SetPlainText(QStringLiteral("a\u0001b"));
                              return e.TextOf(*t);
                          },
                          {QStringLiteral(">ab</text>"), QStringLiteral("font-family:BadFont;")},
                          {QStringLiteral("\u0001"), QStringLiteral("Bad<")}}),
    [](const ::testing::TestParamInfo<SvgTextAnchorCase>& info) { return std::string(info.param.name); });

TEST_F(SvgTextFixture, PlainTextStacksFromTheFontSizeByOnePointTwo)
{
    // The size 20 makes the line step 20 * 1.2 = 24. From the top, the first baseline lies one
    // font size down at 20, then come 44 and 68.
    auto* t = AddText(QStringLiteral("<body><p style=\"%1\">one<br>two<br>three</p></body>").arg(Arial20),
                      QRectF(0, 0, 300, 200), false);
    t->SetVAlign(TKRVTextShape::TVerticalAlign::vaTop);
    TTextTestExporter exporter(&canvas);
    EXPECT_EQ(LineYs(exporter.TextOf(*t)), (QStringList{"20", "44", "68"}));

    // Middle: centred as a block of 1.2 font sizes per line.
    t->SetVAlign(TKRVTextShape::TVerticalAlign::vaMiddle);
    // Three lines of 24 make a block of 72. In the height of 200 it starts at (200 - 72) / 2 = 64,
    // and the first baseline is 20 below that, at 84.
    EXPECT_EQ(LineYs(exporter.TextOf(*t)), (QStringList{"84", "108", "132"}));
    // The same text as rich text sits on its laid-out baselines instead.
    t->SetIsHTML(true);
    // Passed in from here so that its RichText flag can be read after the writing.
    TSvgDocumentParts parts;
    const QStringList laidOut = LineYs(exporter.TextOf(*t, parts));
    // The lines are read by index next, so a wrong count has to stop the test.
    ASSERT_EQ(laidOut.size(), 3);
    // The step between baselines is now the engine's line height, within 1 unit, and no longer the
    // fixed 24.
    EXPECT_NEAR(laidOut[1].toDouble() - laidOut[0].toDouble(), FindTextElement(t, nullptr)->Style().LineHeight(), 1);
    // A rich text brings its panel's style sheet into the file.
    EXPECT_TRUE(parts.RichText);
}

TEST_F(SvgTextFixture, ExportHtmlPlaintextWritesRichTextAsLinesAlone)
{
    // The text stays rich in the model; the switch on the exporter alone leaves out the HTML form.
    AddText(QStringLiteral("<body><h1>Head</h1><p>para</p></body>"), QRectF(10, 10, 300, 200));
    const QString svg = ExportSlide(true);
    EXPECT_FALSE(svg.contains(QStringLiteral("foreignObject")));
    EXPECT_TRUE(svg.contains(QStringLiteral(">Head</text>")));
    // The paragraph's format differs from the heading's, so it is expected in a tspan while the
    // heading stands directly in its text element.
    EXPECT_TRUE(svg.contains(QStringLiteral(">para</tspan></text>")));
}

TEST_F(SvgTextFixture, CellsSideBySideShareAPlainLine)
{
    // Cells of one row share a line, each followed by a space, which explains the trailing spaces
    // expected below. The empty cell beside below adds no text.
    AddTable(QStringLiteral("<body><table style=\"width:100%\"><tr><td>left</td><td>right</td></tr>"
                            "<tr><td>below</td><td></td></tr></table></body>"),
             QRectF(10, 10, 300, 100));
    const QString svg = ExportSlide(true);
    EXPECT_TRUE(svg.contains(QStringLiteral(">left right </text>"))) << svg.toStdString();
    EXPECT_TRUE(svg.contains(QStringLiteral(">below </text>"))) << svg.toStdString();
}

TEST_F(SvgTextFixture, CellFillsAndGradients)
{
    TTextTestExporter exporter(&canvas);
    TSvgDocumentParts parts;
    // The half-transparent alpha 0x80 does not show in a plain fill: only the colour is expected.
    EXPECT_EQ(exporter.CellFillToSvg(TFillType::Color, 0x80FF0000, 0, 0, QStringLiteral("T"), parts),
              QStringLiteral("fill=\"#FF0000\""));
    // Only gradients need an entry in the definitions.
    EXPECT_TRUE(parts.Defs.isEmpty());
    // 100 degrees, and the same direction outside 0 to 359.
    for (int direction : {100, 460, -260}) {
        // New parts for each pass, so that exactly one definition can be asked for.
        TSvgDocumentParts p;
        // The alpha of each colour becomes the opacity of its stop: 0xFF gives 1, and 0x80 is 128
        // / 255, written as 0.5.
        EXPECT_EQ(exporter.CellFillToSvg(TFillType::GradientLinear, 0xFFFF0000, 0x800000FF, direction,
                                         QStringLiteral("T_1_2"), p),
                  QStringLiteral("fill=\"url(#T_1_2gradient)\""));
        // Guards the access to the first definition below.
        ASSERT_EQ(p.Defs.size(), 1);
        EXPECT_EQ(p.Defs[0], QStringLiteral("<linearGradient id=\"T_1_2gradient\" x1=\"0%\" y1=\"0%\" x2=\"0%\" "
                                             "y2=\"100%\"><stop offset=\"0%\" style=\"stop-color:#FF0000;stop-opacity:1\">"
                                             "</stop><stop offset=\"100%\" style=\"stop-color:#0000FF;stop-opacity:0.5\">"
                                             "</stop></linearGradient>"))
            << direction;
    }
    EXPECT_TRUE(exporter.CellFillToSvg(TFillType::GradientRadial, 0xFFFF0000, 0xFF0000FF, 8, QStringLiteral("T"), parts)
                    .startsWith(QStringLiteral("fill=\"url(#Tgradient")));
    // The id in the definition has to be the one that the fill refers to.
    EXPECT_TRUE(parts.Defs.last().startsWith(QStringLiteral("<radialGradient id=\"Tgradient\" cx=\"50%\"")));
    // This fill type yields no attribute at all. QString compares null and empty as equal, so
    // either would pass.
    EXPECT_EQ(exporter.CellFillToSvg(TFillType::Bitmap, 0, 0, 0, QStringLiteral("T"), parts), QString());

    // From a table: the table's own fill, and a cell's gradient by row and column.
    auto* table = AddTable(QStringLiteral("<body><table style=\"width:100%;background:#00FF00\"><tr><td><p>a</p></td>"
                                          "<td style=\"background-image:linear-gradient(to bottom,#FF0000,#0000FF)\">"
                                          "<p>b</p></td></tr></table></body>"),
                           QRectF(0, 0, 200, 60));
    // Has to be set before the writing, since the gradient's id is made from the table's name, row
    // and column. Both count from 1, so the second cell of the only row gives Tab_1_2.
    table->SetName(QStringLiteral("Tab"));
    TSvgDocumentParts tableParts;
    const QString out = exporter.TextOf(*table, tableParts);
    EXPECT_TRUE(out.contains(QStringLiteral("fill=\"#00FF00\""))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("fill=\"url(#Tab_1_2gradient)\""))) << out.toStdString();
    // The CSS direction to bottom has to arrive as a vertical vector, from 0% to 100% in y with x
    // unchanged.
    EXPECT_TRUE(tableParts.Defs.join(QString()).contains(QStringLiteral("x2=\"0%\" y2=\"100%\"")));
}

TEST_F(SvgTextFixture, CurvedTextPathCarriesTheText)
{
    // The place at 40, 50 does not show in the path. Its two opening moves name the corners 0,0
    // and 200,100 of the box in the object's own coordinates.
    auto* c = Place(new TKRVCurvedText(&canvas), QRectF(40, 50, 200, 100));
    c->SetName(QStringLiteral("Curve"));
    c->SetHTML(QStringLiteral("<body><p>on the curve</p></body>"));
    const QString svg = ExportSlide();
    EXPECT_TRUE(svg.contains(QStringLiteral("<path id=\"Curve-path\" fill=\"none\" stroke=\"none\" d=\"M0,0 M200,100 ")))
        << svg.toStdString();
    // The reference has to match the path's id, or the text would have no path to follow. Without
    // an alignment no startOffset is written.
    EXPECT_TRUE(svg.contains(QStringLiteral("<textPath xlink:href=\"#Curve-path\">on the curve</textPath>")));
}

// Every fragment, written as a whole file, is well-formed XML.
TEST_F(SvgTextFixture, FragmentsPassXmllint)
{
    // Between them these hold what easily breaks XML: escaped signs, the sequence ]]>, both kinds
    // of quotes, a control character, br without an end tag, nested lists, empty paragraphs and a
    // quoted font name inside a style.
    const QStringList fragments = {
        QStringLiteral("<p>Tom &amp; Jerry &lt;3 ]]&gt; \"double\" 'single' \u0007bell</p>"),
        QStringLiteral("<ul><li>one<ul><li>inner<ol><li>deep</li></ol></li></ul></li><li>two</li></ul>"
                       "<ol><li>a</li><li>b</li></ol>"),
        QStringLiteral("<p>small <span style=\"font-size:48px\">BIG</span> <i>it</i> <u>un</u> "
                       "<span style=\"color:#ff0000;font-family:'Times New Roman'\">red</span></p>"),
        QStringLiteral("<p>line<br>break<br><br>after</p><p><br></p>"),
        QStringLiteral("<h1>Head</h1><h2>Sub</h2><h3>Third</h3><pre>pre  text</pre><p>para</p>"),
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes the slide as it stands to a file of that name and checks it. ASSERT_TRUE returns from
    // the lambda only, so after a failed export the test goes on with the next file.
    auto lint = [&](const QString& name) {
        const QString file = dir.filePath(name);
        ASSERT_TRUE(ExportSlideTo(file));
        QString error;
        EXPECT_TRUE(BrowserHarness::XmlLint(file, error)) << name.toStdString() << ": " << error.toStdString();
    };
    // Each fragment is checked in both forms from one object: first as rich text, then as plain
    // lines once IsHTML is off.
    for (int i = 0; i < fragments.size(); ++i) {
        auto* t = AddText(QStringLiteral("<body>") + fragments[i] + QStringLiteral("</body>"), QRectF(10, 10, 400, 500));
        lint(QStringLiteral("fragment%1.svg").arg(i));
        t->SetIsHTML(false);
        lint(QStringLiteral("fragment%1-plain.svg").arg(i));
        // The objects stay on the slide and share the same bounds, so the finished one is hidden
        // before the next is added.
        t->SetVisible(false);
    }
    // A table with spans, padding, borders of 1, 2 and 3 pixels, a gradient
    // cell and the three vertical alignments.
    for (int px : {1, 2, 3}) {
        // Ends in a semicolon so that further properties can follow it directly, as in
        // %1padding:6px.
        const QString b = QStringLiteral("border:%1px solid #336699;border-collapse:collapse;").arg(px);
        // The wide cell takes the first two columns and the tall one the third, over both rows.
        // That leaves two cells for the second row, so the grid has no gaps.
        auto* table = AddTable(
            QStringLiteral("<body><table style=\"width:100%;%1\"><tr><td colspan=\"2\" style=\"%1padding:6px\">"
                           "<p>wide &amp; &lt;</p></td><td rowspan=\"2\" style=\"%1vertical-align:bottom\"><p>tall</p>"
                           "</td></tr><tr><td style=\"%1vertical-align:top;background-image:linear-gradient(to right,"
                           "#ff0000,#0000ff)\"><p>top</p></td><td style=\"%1vertical-align:middle\"><p>mid</p><p>2</p>"
                           "</td></tr></table></body>")
                .arg(b),
            QRectF(10, 10, 500, 200));
        // A name for each width keeps apart the gradient ids built from it, as the earlier tables
        // remain on the canvas.
        table->SetName(QStringLiteral("Tab%1").arg(px));
        lint(QStringLiteral("table%1.svg").arg(px));
        // Hidden for the same reason as the fragments above.
        table->SetVisible(false);
    }
}
