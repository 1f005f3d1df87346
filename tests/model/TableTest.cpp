// Tables: the grid, padding, border and backgrounds kept in the HTML, the
// vertical alignment, text formats, copying, painting of cell gradients and
// the fills applied through the in-place editor's selection.
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"
#include "model/KRVTable.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtmlEditor.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using TVA = TKRVTextShape::TVerticalAlign;

// The table the insert command builds: equal columns, a 1-pixel black
// border, cells aligned to the top, one paragraph each.
QString TableHTML(const QStringList& cells, int cols, const QString& cellCss = QString())
{
    QString html = QStringLiteral("<body><table style=\"width:100%;border:1px solid #000000;"
                                  "border-collapse:collapse\">");
    // The width is a rounded share, 33% for three columns. The style ends without a semicolon, so
    // cellCss has to begin with one; it is appended after arg() has run and may contain percent
    // signs.
    const QString cellStyle = QStringLiteral("vertical-align:top;border:1px solid #000000;border-collapse:collapse;"
                                             "width:%1%")
                                  .arg(RoundEven(100.0 / cols))
                              + cellCss;
    // A row opens before its first cell and closes after its last, so the number of cells should
    // be a multiple of cols; otherwise the last row gets no end tag.
    for (int i = 0; i < cells.size(); ++i) {
        if (i % cols == 0)
            html += QStringLiteral("<tr>");
        // The cell text goes in as markup without escaping. Passing both values in one call keeps
        // the percent sign of the width from being read as a marker.
        html += QStringLiteral("<td style=\"%1\"><p style=\"font-family:Arial;font-size:16px\">%2</p></td>")
                    .arg(cellStyle, cells[i]);
        if (i % cols == cols - 1)
            html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body>");
}

struct TableFixture : ::testing::Test {
    TKRVCanvas canvas;

    // Gives the object a rough size from the grid, 240 x 60 for 2 x 2, before the HTML is set; the
    // height then follows the content. Note the order of the arguments: columns before rows, the
    // reverse of NewGrid.
    TKRVTable* NewTable(const QString& html, int cols = 2, int rows = 2)
    {
        auto* t = new TKRVTable(&canvas);
        t->SetSize(80.0f * float(cols + 1), 20.0f * float(rows + 1));
        t->SetHTML(html);
        t->SetAutoSize(true);
        return t;
    }
    // Fills the grid row by row with single letters, so in a 2 x 2 table b is at (0, 1), c at (1,
    // 0) and d at (1, 1). The tests below find their cells by these letters.
    TKRVTable* NewGrid(int rows, int cols, const QString& cellCss = QString())
    {
        QStringList cells;
        for (int i = 0; i < rows * cols; ++i)
            cells << QString(QChar(u'a' + i));
        return NewTable(TableHTML(cells, cols, cellCss), cols, rows);
    }
    static TTableCell* Cell(TKRVTable* t, int r, int c) { return t->Table()->CellAt(r, c); }
    // These two read the parsed style of an element, whereas SelfStyle() used elsewhere gives the
    // text of its style attribute.
    static bool HasBackground(const THtNode* e) { return e->Style().BackgroundPresent(); }
    static TAlphaColor Background(const THtNode* e) { return e->Style().BackgroundColor(); }
};

// An in-place editor standing in for a table's panel while it lives, as the
// editing view installs it.
struct TEditorSession {
    TKRVTable* table;
    // The table's own panel, kept so that it can be put back. The session must end while the table
    // is alive.
    THtPanel* panel;
    std::unique_ptr<THtmlEditor> editor = std::make_unique<THtmlEditor>();

    explicit TEditorSession(TKRVTable* t) : table(t), panel(t->HtPanel())
    {
        // The editor takes over styles, width and HTML from the panel before the table is pointed
        // at it, so the table meets the same content in the editor as it had before.
        editor->SetStyles(panel->Styles());
        editor->SetWidth(panel->Width());
        editor->SetHTML(panel->HTML());
        table->SetHtPanel(editor.get());
    }
    // The body runs before the members are destroyed, so the table has its own panel back by the
    // time the editor is deleted.
    ~TEditorSession() { table->SetHtPanel(panel); }
    // The text element of the cell at (r, c).
    THtNode* Text(int r, int c) const
    {
        // The walk starts at the cell and ends at the first text or at the end of the document,
        // not at the end of the cell, so it relies on the cell holding text.
        for (THtNode* n = table->Table()->CellAt(r, c); n; n = n->NextElement())
            if (n->IsText())
                return n;
        return nullptr;
    }
};
} // namespace

TEST_F(TableFixture, NewTableAndWhatItAnswersWithoutATable)
{
    TKRVTable* t = NewGrid(2, 3);
    EXPECT_EQ(t->Name(), QStringLiteral("Table1"));
    EXPECT_EQ(t->ClassName(), QStringLiteral("TKRVTable"));
    EXPECT_EQ(t->RowCount(), 2);
    EXPECT_EQ(t->ColCount(), 3);
    EXPECT_EQ(t->CellPadding(), 1) << "the engine's default cell padding";
    // The cells have a 1-pixel CSS border, yet this stays 0: the line is reported by Stroke(), not
    // here.
    EXPECT_EQ(t->BorderWidth(), 0);
    EXPECT_TRUE(t->CanEditFill(false));
    EXPECT_FALSE(t->CanEditFill(true)) << "cells never take pictures";
    // Switching automatic sizing off has no effect; a table keeps it on.
    t->SetAutoSize(false);
    EXPECT_TRUE(t->AutoSize());
    // The height follows the HTML.
    EXPECT_TRUE(Near(t->Height(), t->HtPanel()->Height(), 0.01));

    // Without a table element the getters answer with zero, null or None, and the setters must
    // return without touching the HTML.
    TKRVTable* empty = NewTable(QStringLiteral("<body><p>no table</p></body>"));
    const QString html = empty->HTML();
    EXPECT_EQ(empty->Table(), nullptr);
    EXPECT_EQ(empty->RowCount(), 0);
    EXPECT_EQ(empty->ColCount(), 0);
    EXPECT_EQ(empty->CellPadding(), 0);
    EXPECT_EQ(empty->Stroke().Kind(), TBrushKind::None);
    empty->SetRowCount(3);
    empty->SetColCount(3);
    EXPECT_EQ(empty->HTML(), html);
}

TEST_F(TableFixture, BorderReadFromTheTableTopBorder)
{
    struct Case {
        const char* css;
        TBrushKind kind;
        float thickness;
        TStrokeDash dash;
        TAlphaColor color;
    };
    // The top side decides, so 5px solid wins over the dotted bottom. CSS writes alpha last and
    // the brush keeps it first: #FF000080 becomes 0x80FF0000. A double line has no counterpart and
    // reads as solid. A hidden border or one without a style draws nothing, so it reads as None
    // with thickness 0 even though 4px is given.
    const Case cases[] = {
        {"", TBrushKind::None, 0, TStrokeDash::Solid, 0},
        {"border:3px dashed #FF0000", TBrushKind::Solid, 3, TStrokeDash::Dash, 0xFFFF0000},
        {"border:2px dotted #00FF00", TBrushKind::Solid, 2, TStrokeDash::Dot, 0xFF00FF00},
        {"border:2px double #0000FF", TBrushKind::Solid, 2, TStrokeDash::Solid, 0xFF0000FF},
        {"border-top:5px solid #FF000080;border-bottom:1px dotted black", TBrushKind::Solid, 5, TStrokeDash::Solid,
         0x80FF0000},
        {"border:4px hidden #FF0000", TBrushKind::None, 0, TStrokeDash::Solid, 0},
        {"border:4px #FF0000", TBrushKind::None, 0, TStrokeDash::Solid, 0},
    };
    for (const Case& c : cases) {
        const QString html = QStringLiteral("<body><table style=\"%1\"><tr><td>x</td></tr></table></body>")
                                 .arg(QLatin1String(c.css));
        TKRVTable* t = NewTable(html);
        const TKRVOutlineBrush& s = t->Stroke();
        EXPECT_EQ(s.Kind(), c.kind) << c.css;
        EXPECT_FLOAT_EQ(s.Thickness(), c.thickness) << c.css;
        // Dash and colour are compared for a visible border alone; without one the table's values
        // are not part of what is checked.
        if (c.kind != TBrushKind::None) {
            EXPECT_EQ(s.Dash(), c.dash) << c.css;
            EXPECT_EQ(s.Color(), c.color) << c.css;
        }
        EXPECT_EQ(t->HTML(), html) << "reading writes nothing: " << c.css;
        delete t;
    }
}

TEST_F(TableFixture, BorderWrittenOnTableAndEveryCellAndReadBack)
{
    struct Case {
        float thickness;
        TStrokeDash dash;
        TAlphaColor color;
        const char* css;
        // What comes back is read from the CSS and can differ from what was set: thickness is
        // stored in whole pixels, so 2.5 returns as 2, and 0.4 returns as 1 because a visible
        // stroke is not allowed to shrink to nothing.
        float readThickness;
        TStrokeDash readDash;
    };
    const Case cases[] = {
        {3, TStrokeDash::Dash, 0xFFFF0000, "border:3px dashed #FF0000;", 3, TStrokeDash::Dash},
        {0.4f, TStrokeDash::Solid, 0xFF000000, "border:1px solid #000000;", 1, TStrokeDash::Solid},
        {2.5f, TStrokeDash::Dot, 0xFF00FF00, "border:2px dotted #00FF00;", 2, TStrokeDash::Dot},
        // Dash-dot patterns have no CSS style: written dashed so they show.
        {2, TStrokeDash::DashDot, 0xFF0000FF, "border:2px dashed #0000FF;", 2, TStrokeDash::Dash},
        {2, TStrokeDash::DashDotDot, 0xFF0000FF, "border:2px dashed #0000FF;", 2, TStrokeDash::Dash},
        // A colour that is not opaque carries its alpha last.
        {1, TStrokeDash::Solid, 0x80112233, "border:1px solid #11223380;", 1, TStrokeDash::Solid},
    };
    for (const Case& c : cases) {
        TKRVTable* t = NewGrid(2, 2);
        TKRVOutlineBrush stroke(TBrushKind::Solid, c.color);
        stroke.SetThickness(c.thickness);
        stroke.SetDash(c.dash);
        t->SetStroke(stroke);
        const QString css = QLatin1String(c.css);
        EXPECT_TRUE(t->Table()->SelfStyle().contains(css)) << t->Table()->SelfStyle().toStdString();
        // The border is merged into the existing style, so declarations that have nothing to do
        // with it, such as the width, must survive.
        EXPECT_TRUE(t->Table()->SelfStyle().contains(QStringLiteral("width:100%"))) << c.css;
        for (const TTableCell* cell : t->Table()->Cells())
            EXPECT_TRUE(cell->SelfStyle().contains(css) && cell->SelfStyle().contains(QStringLiteral("collapse")))
                << cell->SelfStyle().toStdString();
        EXPECT_TRUE(t->HTML().contains(css)) << "the stored HTML carries it: " << c.css;

        // Read again through Stroke() and not from the local brush, so the values have made the
        // trip through the CSS.
        const TKRVOutlineBrush& back = t->Stroke();
        EXPECT_EQ(back.Kind(), TBrushKind::Solid) << c.css;
        EXPECT_FLOAT_EQ(back.Thickness(), c.readThickness) << c.css;
        EXPECT_EQ(back.Dash(), c.readDash) << c.css;
        EXPECT_EQ(back.Color(), c.color) << c.css;
        delete t;
    }

    // No stroke: border and collapse leave the table and its cells.
    TKRVTable* t = NewGrid(1, 2);
    t->SetStroke(TKRVOutlineBrush(TBrushKind::None, 0xFF000000));
    // Searching for the bare word also catches border-collapse, on the table as well as on its
    // cells.
    EXPECT_FALSE(t->HTML().contains(QStringLiteral("border")));
    EXPECT_EQ(t->Stroke().Kind(), TBrushKind::None);
    EXPECT_EQ(t->Stroke().Thickness(), 0);

    // Changing the brush returned by Stroke() writes the CSS as well.
    t->Stroke().SetKind(TBrushKind::Solid);
    EXPECT_TRUE(t->HTML().contains(QStringLiteral("border:1px solid #000000;")));
}

TEST_F(TableFixture, FillsWrittenAsTableBackgroundsAndReadBack)
{
    TKRVTable* t = NewGrid(2, 2, QStringLiteral(";background:#00FF00"));
    ASSERT_TRUE(HasBackground(Cell(t, 1, 1)));
    EXPECT_EQ(t->FillType(), TFillType::None);

    // A colour picked without a fill makes a colour fill; the cells' own
    // backgrounds go, so the table's shows through.
    t->SetFillColor(0xFFFF0000);
    EXPECT_EQ(t->FillType(), TFillType::Color);
    EXPECT_EQ(t->FillColor(), 0xFFFF0000);
    EXPECT_TRUE(t->Table()->SelfStyle().contains(QStringLiteral("background:#FF0000;")));
    for (const TTableCell* c : t->Table()->Cells())
        EXPECT_FALSE(HasBackground(c));
    EXPECT_TRUE(t->HTML().contains(QStringLiteral("background:#FF0000;")));

    // The three setters build on each other: the type keeps the red set before as first colour,
    // then the second colour and the direction are added. Direction 90 is written as to bottom,
    // and 0x800000FF becomes #0000FF80 with its alpha last.
    t->SetFillType(TFillType::GradientLinear);
    t->SetFillColor2(0x800000FF);
    t->SetFillGradientDirection(90);
    EXPECT_TRUE(t->Table()->SelfStyle().contains(
        QStringLiteral("background-image:linear-gradient(to bottom,#FF0000,#0000FF80);")))
        << t->Table()->SelfStyle().toStdString();
    EXPECT_EQ(t->FillType(), TFillType::GradientLinear);
    EXPECT_EQ(t->FillColor(), 0xFFFF0000);
    EXPECT_EQ(t->FillColor2(), 0x800000FF);
    EXPECT_EQ(t->FillGradientDirection(), 90);

    // 60 degrees has no direction word: CSS's default, top to bottom.
    t->SetFillGradientDirection(60);
    EXPECT_TRUE(t->Table()->SelfStyle().contains(QStringLiteral("linear-gradient(#FF0000,#0000FF80)")));
    // The set value 60 is lost, since reading goes by the CSS: a gradient without a direction runs
    // to the bottom, which is 90.
    EXPECT_EQ(t->FillGradientDirection(), 90);

    t->SetFillType(TFillType::GradientRadial);
    EXPECT_TRUE(t->Table()->SelfStyle().contains(
        QStringLiteral("background-image:radial-gradient(at center,#FF0000,#0000FF80);")));
    EXPECT_EQ(t->FillType(), TFillType::GradientRadial);
    // A radial gradient has no angle; 8 is the value that stands for its centre position.
    EXPECT_EQ(t->FillGradientDirection(), 8);

    // A colour after a gradient replaces it.
    t->SetFillType(TFillType::Color);
    EXPECT_EQ(t->FillType(), TFillType::Color);
    EXPECT_FALSE(t->Table()->SelfStyle().contains(QStringLiteral("gradient")));

    // Pictures and effects have no CSS form and change nothing.
    const QString before = t->HTML();
    t->SetFillType(TFillType::EffectBlur);
    EXPECT_EQ(t->HTML(), before);

    t->SetFillType(TFillType::None);
    EXPECT_EQ(t->FillType(), TFillType::None);
    EXPECT_FALSE(t->HTML().contains(QStringLiteral("background")));
}

TEST_F(TableFixture, EveryGradientDirectionRoundTrips)
{
    TKRVTable* t = NewGrid(1, 1);
    // The type comes first, because a direction is stored as part of the gradient's CSS and needs
    // a gradient to be written into.
    t->SetFillType(TFillType::GradientLinear);
    // These eight multiples of 45 are the directions with a CSS word, such as to left for 180 or
    // to top left for 225, so each must come back unchanged.
    for (int d : {0, 45, 90, 135, 180, 225, 270, 315}) {
        t->SetFillGradientDirection(d);
        EXPECT_EQ(t->FillGradientDirection(), d);
        EXPECT_EQ(t->FillType(), TFillType::GradientLinear) << d;
    }
}

TEST_F(TableFixture, BackgroundOfOneElement)
{
    struct Case {
        const char* css;
        TFillType type;
        TAlphaColor color, color2;
        int32_t direction;
    };
    // Colours 1 and 2 and direction 3 are the values put in beforehand, so finding them again
    // means that the output was left alone. No fill touches none of the three, and a plain colour
    // sets the first alone. A gradient with more than two stops yields its first two. An angle of
    // 30deg has no direction word, so the direction stays at 3, while a radial gradient reports 8.
    const Case cases[] = {
        {"", TFillType::None, 1, 2, 3},
        {"background:transparent", TFillType::None, 1, 2, 3},
        {"background-color:#123456", TFillType::Color, 0xFF123456, 2, 3},
        {"background:linear-gradient(to top left,red,blue,lime)", TFillType::GradientLinear, 0xFFFF0000, 0xFF0000FF,
         225},
        {"background-image:linear-gradient(to left,red,blue)", TFillType::GradientLinear, 0xFFFF0000, 0xFF0000FF, 180},
        {"background-image:linear-gradient(30deg,red,blue)", TFillType::GradientLinear, 0xFFFF0000, 0xFF0000FF, 3},
        {"background-image:radial-gradient(red,blue)", TFillType::GradientRadial, 0xFFFF0000, 0xFF0000FF, 8},
    };
    for (const Case& c : cases) {
        TKRVTable* t = NewTable(QStringLiteral("<body><table><tr><td style=\"%1\">x</td></tr></table></body>")
                                    .arg(QLatin1String(c.css)));
        // Starts as a type that none of the cases expects, so that None has to be written by the
        // call and cannot be left over.
        TFillType type = TFillType::Bitmap;
        TAlphaColor c1 = 1, c2 = 2;
        int32_t dir = 3;
        TKRVTable::GetFillFromElement(Cell(t, 0, 0), type, c1, c2, dir);
        EXPECT_EQ(type, c.type) << c.css;
        EXPECT_EQ(c1, c.color) << c.css;
        EXPECT_EQ(c2, c.color2) << c.css;
        EXPECT_EQ(dir, c.direction) << c.css;
        delete t;
    }
}

TEST_F(TableFixture, CellGradientsAndColoursArePainted)
{
    QStringList cells = {QStringLiteral("&nbsp;"), QStringLiteral("&nbsp;")};
    const QString html =
        QStringLiteral("<body><table style=\"width:100%;border-collapse:collapse\"><tr>"
                       "<td style=\"width:50%;height:60px;background-image:linear-gradient(to right,#FF0000,#0000FF)\">"
                       "&nbsp;</td>"
                       "<td style=\"width:50%;height:60px;background:#00FF00\">&nbsp;</td></tr></table></body>");
    TKRVTable* t = NewTable(html);
    t->SetPosition(QPointF(0, 0));
    // At width 200 the two 50% cells are 100 pixels wide each: the gradient covers x 0 to 100, the
    // green cell 100 to 200.
    t->SetSize(200, 60);
    // The cells ask for 60 pixels. If the row had collapsed, the probes at half height would say
    // little, so the test stops here.
    ASSERT_GT(t->Height(), 40);
    const QImage img = RenderCanvasPicture(canvas, QSize(200, 80), true);
    const int y = int(t->Height() / 2);
    // The probes sit 5 pixels in from both ends of the gradient, where the blend is still almost
    // pure, hence limits of 200 and 60 and not exact colours.
    const QRgb left = img.pixel(5, y), right = img.pixel(95, y), green = img.pixel(150, y);
    EXPECT_GT(qRed(left), 200);
    EXPECT_LT(qBlue(left), 60);
    EXPECT_GT(qBlue(right), 200);
    EXPECT_LT(qRed(right), 60);
    const QRgb mid = img.pixel(50, y);
    EXPECT_TRUE(qRed(mid) > 60 && qBlue(mid) > 60) << "a blend half way";
    EXPECT_EQ(green, qRgb(0, 255, 0));
}

TEST_F(TableFixture, RowsAndColumnsGrowByCopyingTheLastOnesStyle)
{
    // Four different backgrounds tell which cell a new one was copied from. The last cell holds a
    // list item in place of a paragraph, the case in which there is no paragraph style to take
    // over.
    const QString html = QStringLiteral(
        "<body><table style=\"width:100%\">"
        "<tr><td style=\"background:#111111\"><p>a</p></td><td style=\"background:#222222\"><p>b</p></td></tr>"
        "<tr><td style=\"background:#333333\"><p style=\"font-size:20px\">c</p></td>"
        "<td style=\"background:#444444\"><li>d</li></td></tr></table></body>");
    TKRVTable* t = NewTable(html);
    const float height = t->Height();
    int changes = 0;
    // Set after the table is built, so the counter covers the changes made from here on and not
    // the first load.
    canvas.OnDrawingChanged = [&](TComponent*) { ++changes; };

    t->SetRowCount(4);
    EXPECT_EQ(t->RowCount(), 4);
    EXPECT_GT(t->Height(), height) << "the object follows its HTML";
    EXPECT_GT(changes, 0);
    // Both new rows copy the last row column by column: the cell style is kept and the text is
    // replaced by a non-breaking space. The paragraph's font size comes along in column 0; column
    // 1 gets a plain paragraph because its model held a list item.
    for (int r = 2; r < 4; ++r) {
        EXPECT_EQ(Cell(t, r, 0)->SelfStyle(), QStringLiteral("background:#333333"));
        EXPECT_EQ(Cell(t, r, 0)->InnerHTML(), QStringLiteral("<p style=\"font-size:20px\">&#160;</p>"));
        EXPECT_EQ(Cell(t, r, 1)->SelfStyle(), QStringLiteral("background:#444444"));
        EXPECT_EQ(Cell(t, r, 1)->InnerHTML(), QStringLiteral("<p>&#160;</p>"));
    }
    EXPECT_TRUE(t->HTML().contains(QStringLiteral("#444444")));

    t->SetColCount(3);
    EXPECT_EQ(t->ColCount(), 3);
    // A new column copies the last cell of its own row, so the colours differ: #222222 in row 0
    // and #444444 in row 1. Rows added before are extended as well, down to (3, 2).
    EXPECT_EQ(Cell(t, 0, 2)->SelfStyle(), QStringLiteral("background:#222222"));
    EXPECT_EQ(Cell(t, 1, 2)->SelfStyle(), QStringLiteral("background:#444444"));
    EXPECT_EQ(Cell(t, 3, 2)->InnerHTML(), QStringLiteral("<p>&#160;</p>"));

    // Rows are removed from the end, so the first keeps its content and the colours of the second
    // disappear from the HTML.
    t->SetRowCount(1);
    EXPECT_EQ(t->RowCount(), 1);
    EXPECT_EQ(Cell(t, 0, 0)->InnerHTML(), QStringLiteral("<p>a</p>"));
    EXPECT_FALSE(t->HTML().contains(QStringLiteral("#333333")));

    const QString before = t->HTML();
    // Counts below 1 are ignored and not raised to 1: with one row and three columns left,
    // SetColCount(-2) would otherwise have dropped two columns.
    t->SetRowCount(0);
    t->SetColCount(-2);
    EXPECT_EQ(t->HTML(), before) << "a table keeps at least one row and column";
}

TEST_F(TableFixture, CellPadding)
{
    TKRVTable* t = NewGrid(2, 2, QStringLiteral(";padding:3.5px"));
    // The padding of 3.5 is reported as a whole number, rounded to 4.
    EXPECT_EQ(t->CellPadding(), 4);
    t->SetCellPadding(6);
    for (const TTableCell* c : t->Table()->Cells())
        EXPECT_FLOAT_EQ(c->Style().Padding[sdLeft], 6);
    EXPECT_EQ(t->CellPadding(), 6);
    // One entry for each of the four cells; the padding is written on the cells and not on the
    // table.
    EXPECT_EQ(t->HTML().count(QStringLiteral("padding:6px")), 4);

    // The blank in the table tag and the empty body are kept as typed, so an exact comparison
    // shows whether the HTML was written anew.
    const QString html = QStringLiteral("<body><table ><tbody></tbody></table></body>");
    TKRVTable* bare = NewTable(html);
    EXPECT_EQ(bare->CellPadding(), 0);
    bare->SetCellPadding(3);
    EXPECT_EQ(bare->HTML(), html) << "nothing to change: the markup stays as given";
}

TEST_F(TableFixture, VerticalAlignmentOfTheCells)
{
    TKRVTable* t = NewGrid(2, 2);
    EXPECT_EQ(t->VAlign(), TVA::vaTop);
    t->SetVAlign(TVA::vaBottom);
    EXPECT_EQ(t->VAlign(), TVA::vaBottom);
    for (const TTableCell* c : t->Table()->Cells())
        EXPECT_EQ(c->SelfStyle().count(QStringLiteral("vertical-align")), 1);
    t->SetVAlign(TVA::vaMiddle);
    EXPECT_EQ(t->VAlign(), TVA::vaMiddle);
    // Changing a single cell directly leaves three at middle and one at bottom, so there is no
    // common value to report.
    Cell(t, 1, 1)->AddCSS(QStringLiteral("vertical-align:bottom;"));
    EXPECT_EQ(t->VAlign(), TVA::vaTop) << "cells that differ read as top";
    // The table itself stays at the top of the object.
    EXPECT_TRUE(Near(t->HtPanel()->Position().y(), 0));
}

TEST_F(TableFixture, TextFormatAppliesToTheWholeTableAndKeepsIt)
{
    TKRVTable* t = NewGrid(2, 2);
    TKRVTextFormat f;
    InitTextFormat(f);
    f.FontSize = 20;
    f.bold = 1;
    // A list style would normally wrap the text in a list. Around a table this would break the
    // structure, so the size and the bold face apply while the list is left out.
    f.LineStyle = QStringLiteral("ul");
    t->SetTextFormat(f);
    EXPECT_EQ(t->RowCount(), 2);
    EXPECT_EQ(t->ColCount(), 2);
    EXPECT_FALSE(t->HTML().contains(QStringLiteral("<ul"))) << "never wrapped in a list";
    EXPECT_TRUE(t->HTML().contains(QStringLiteral("border:1px solid #000000")));
    TKRVTextFormat back;
    t->GetTextFormat(back);
    EXPECT_EQ(back.FontSize, 20);
    EXPECT_EQ(back.bold, 1);
    // simplified() reduces the white space between the cells to single blanks, so the test depends
    // on the order of the texts and not on the separators.
    EXPECT_EQ(t->GetPlainText(0).simplified(), QStringLiteral("a b c d"));
}

TEST_F(TableFixture, CopyTakesAnyStrokeAndOnlyATablesFill)
{
    TKRVTable* t = NewGrid(1, 2);
    auto* shape = new TKRVShape(&canvas);
    shape->SetFillType(TFillType::Color);
    shape->SetFillColor(0xFF00FF00);
    shape->Stroke().SetKind(TBrushKind::Solid);
    shape->Stroke().SetColor(0xFFFF0000);
    shape->Stroke().SetThickness(3);
    shape->Stroke().SetDash(TStrokeDash::Dash);

    // Both parts are requested, but the source is a shape: its stroke arrives in full while its
    // green fill is skipped.
    t->CopyFrom(shape, CopyStroke | CopyFill);
    EXPECT_EQ(t->FillType(), TFillType::None) << "a shape's fill does not reach a table";
    EXPECT_TRUE(t->Table()->SelfStyle().contains(QStringLiteral("border:3px dashed #FF0000;")));
    EXPECT_FLOAT_EQ(t->Stroke().Thickness(), 3);

    TKRVTable* source = NewGrid(1, 1);
    source->SetFillType(TFillType::GradientLinear);
    source->SetFillColor(0xFF0000FF);
    source->SetFillColor2(0xFFFFFF00);
    source->SetFillGradientDirection(180);
    // With CopyFill alone the 1-pixel solid border of the source must not replace the dashed one
    // copied from the shape. All four fill values arrive, type and direction included.
    t->CopyFrom(source, CopyFill);
    EXPECT_EQ(t->FillType(), TFillType::GradientLinear);
    EXPECT_EQ(t->FillColor(), 0xFF0000FF);
    EXPECT_EQ(t->FillColor2(), 0xFFFFFF00);
    EXPECT_EQ(t->FillGradientDirection(), 180);
    EXPECT_TRUE(t->Table()->SelfStyle().contains(QStringLiteral("border:3px dashed")))
        << "the fill alone was copied";

    // A source without fill takes the fill away.
    TKRVTable* plain = NewGrid(1, 1);
    t->CopyFrom(plain, CopyFill);
    EXPECT_EQ(t->FillType(), TFillType::None);
}

// While the in-place editor stands in for the panel, fills act on its
// selection or on the caret's cell, keep the selection and tell the editing
// view through the editor's caret notification.
TEST_F(TableFixture, FillWhileEditingActsOnTheCaretCellOrTheSelection)
{
    TKRVTable* t = NewGrid(2, 2);
    TEditorSession session(t);
    THtmlEditor& ed = *session.editor;
    int notified = 0;
    bool filledWhenNotified = false;
    // Records at the moment of the call whether the cell is already filled. Each call overwrites
    // the flag, so it ends up describing the last one: the fill must be in place before the view
    // is told.
    ed.OnCaretMoved = [&](THtmlEditor* sender) {
        EXPECT_EQ(sender, &ed);
        ++notified;
        filledWhenNotified = HasBackground(Cell(t, 0, 1));
    };

    // The caret in "b", nothing selected: that cell alone.
    ed.CarettoElement(session.Text(0, 1), 1);
    // Placing the caret may itself notify, so the counter starts from zero right before the fill.
    notified = 0;
    EXPECT_FALSE(t->AllSelected());
    t->SetFillColor(0xFFFF0000);
    EXPECT_TRUE(HasBackground(Cell(t, 0, 1)));
    EXPECT_EQ(Background(Cell(t, 0, 1)), 0xFFFF0000);
    EXPECT_FALSE(HasBackground(Cell(t, 0, 0)));
    // The table must stay without a background, or the colour would show through in the other
    // cells too.
    EXPECT_FALSE(HasBackground(t->Table()));
    EXPECT_GT(notified, 0);
    EXPECT_TRUE(filledWhenNotified);
    EXPECT_TRUE(t->HTML().contains(QStringLiteral("background:#FF0000;"))) << "the editor's HTML is the object's";

    // The filled cell is selected afterwards, the caret at its start.
    EXPECT_EQ(ed.Selection().StartElement(), session.Text(0, 1));
    EXPECT_EQ(ed.Current(), session.Text(0, 1));

    // Reading follows the caret: its cell's own background, or the table's.
    EXPECT_EQ(t->FillType(), TFillType::Color);
    EXPECT_EQ(t->FillColor(), 0xFFFF0000);
    // The fill left its cell selected. The selection goes first, so that the caret in c alone
    // decides what is read; neither that cell nor the table has a background, hence None.
    ed.ClearSelection();
    ed.CarettoElement(session.Text(1, 0), 1);
    EXPECT_EQ(t->FillType(), TFillType::None);

    // The first row selected: both of its cells, and the selection stays
    // on them.
    ed.SelectRange(session.Text(0, 0), 1, session.Text(0, 1), 2);
    t->SetFillType(TFillType::GradientRadial);
    EXPECT_EQ(Cell(t, 0, 0)->Style().Background.Gradient, THtGradientKind::Radial);
    EXPECT_EQ(Cell(t, 0, 1)->Style().Background.Gradient, THtGradientKind::Radial);
    // The cell just below the selection stays untouched, so the fill is limited to the cells that
    // the selection reaches.
    EXPECT_FALSE(HasBackground(Cell(t, 1, 0)));
    EXPECT_EQ(ed.Selection().StartElement(), session.Text(0, 0));
    EXPECT_EQ(ed.Selection().EndElement(), session.Text(0, 1));
    EXPECT_EQ(ed.Current(), session.Text(0, 0));

    // Every cell selected: the table takes the fill and the cells' own
    // backgrounds go.
    ed.SelectAll();
    EXPECT_TRUE(t->AllSelected());
    // With everything selected the result equals the one without an editor: a single background on
    // the table, and the radial gradients of the first row are gone.
    t->SetFillColor(0xFF0000FF);
    EXPECT_EQ(Background(t->Table()), 0xFF0000FF);
    for (const TTableCell* c : t->Table()->Cells())
        EXPECT_FALSE(HasBackground(c));

    // Without a handler the fill still applies.
    ed.OnCaretMoved = nullptr;
    ed.ClearSelection();
    // The table is blue by now, but a caret without a selection still addresses its own cell, so
    // green goes there.
    ed.CarettoElement(session.Text(1, 1), 1);
    t->SetFillColor(0xFF00FF00);
    EXPECT_EQ(Background(Cell(t, 1, 1)), 0xFF00FF00);
}

TEST_F(TableFixture, VerticalAlignmentWhileEditingActsOnTheCaretCell)
{
    TKRVTable* t = NewGrid(2, 2);
    TEditorSession session(t);
    session.editor->CarettoElement(session.Text(1, 1), 1);
    // While an editor is installed, setting and reading both go by the caret's cell. The cells now
    // differ, which without an editor would read as top; here the answer is bottom as long as the
    // caret is in d.
    t->SetVAlign(TVA::vaBottom);
    EXPECT_EQ(t->VAlign(), TVA::vaBottom);
    EXPECT_EQ(Cell(t, 1, 1)->Style().VerticalAlign, THtVerticalAlign::Bottom);
    EXPECT_EQ(Cell(t, 0, 0)->Style().VerticalAlign, THtVerticalAlign::Top);
    // Moving the caret alone changes the answer, with no further write to the table.
    session.editor->CarettoElement(session.Text(0, 0), 1);
    EXPECT_EQ(t->VAlign(), TVA::vaTop);
}
