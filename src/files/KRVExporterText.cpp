// The text of text objects, tables and curved text in the SVG body.
//
// Rich text is written twice inside a "switch": its HTML in a foreignObject
// (a browser lays it out as the editor does), then SVG text lines taken from
// the rich-text engine's layout of the object's panel, for viewers without
// HTML. The foreignObject asks for the XHTML extension, so that such a
// viewer passes over it and shows the lines instead of nothing. Plain text
// is written as the SVG lines alone. Tables are drawn as rectangles, one
// border path and the cell texts; curved text is a text on the object's path.
#include "files/KRVExporter.h"

#include "files/XmlHelpers.h"
#include "model/KRVCurvedText.h"
#include "model/KRVTable.h"
#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"
#include "platform/PathData.h"
#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTable.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace {

const QLatin1String XhtmlNamespace("http://www.w3.org/1999/xhtml");

QString Num(double value) { return FloatToSvgStr(2, float(value)); }

int VAlignIndex(TKRVTextShape::TVerticalAlign align)
{
    switch (align) {
    case TKRVTextShape::TVerticalAlign::vaTop:
        return 0;
    case TKRVTextShape::TVerticalAlign::vaMiddle:
        return 1;
    case TKRVTextShape::TVerticalAlign::vaBottom:
        return 2;
    }
    return 0;
}

// Displays after which the next text starts a line of its own.
bool StartsBlock(TDisplayStyle d)
{
    return d == dsBlock || d == dsTable || d == dsTableRow || d == dsListItem || d == dsFlex;
}

// The body of the object's document for the foreignObject. Document HTML is
// outside input: it is read again under the rules for markup from outside,
// so that scripts, event handlers and script links a crafted document holds
// never reach the exported page. The engine writes it as well-formed XHTML
// (every element closed, "&#160;" for the no-break space).
QString SafeBodyHTML(const THtDocument& doc)
{
    THtDocument clean;
    THtParseOptions options;
    options.Untrusted = true;
    clean.SetHTML(doc.HTML(), options);
    return clean.BodyHTML();
}

// One visual line of the SVG text fallback.
struct TFallbackLine {
    QString Markup;        // runs as tspan elements and escaped text
    QString Text;          // the same without markup, to skip blank lines
    float Baseline = 0;    // from the layout, in the panel's coordinates
    bool Placed = false;   // Baseline and Align are set
    int32_t Align = -1;    // of the line's paragraph, as in the text format
};

// Walks the laid-out document from start (its subtree only when it is not
// the body) and cuts its text into visual lines with a tspan per run whose
// style differs from the base format.
class TFallbackLines {
public:
    TFallbackLines(const TKRVExporter& exporter, const TKRVTextFormat& base, const QString& baseStyle)
        : exporter_(exporter), base_(base), baseStyle_(baseStyle)
    {
    }

    std::vector<TFallbackLine> Walk(const THtNode* start, bool wholeBody)
    {
        const THtNode* end = wholeBody ? nullptr : start->NextNotChild();
        for (const THtNode* n = start; n && n != end; n = n->NextElement()) {
            if (n->IsLineBreak()) {
                // A run never outlives its text element (see Text), so no
                // run is open here: a line break at the start of a block
                // only makes its empty line.
                if (pending_)
                    NewLine();
                pending_ = false;
            } else if (n->IsText()) {
                Text(n);
            } else if (StartsBlock(n->Display())) {
                pending_ = true;
                pendingBlock_ = n;
            } else if (n->Display() == dsTableCell && !lines_.empty()) {
                Append(QStringLiteral(" "), QStringLiteral(" "));
            }
        }
        return std::move(lines_);
    }

private:
    void NewLine() { lines_.emplace_back(); }
    void Append(const QString& markup, const QString& text)
    {
        lines_.back().Markup += markup;
        lines_.back().Text += text;
    }
    void CloseRun()
    {
        if (!run_.isEmpty())
            lines_.back().Markup += QStringLiteral("</tspan>");
    }
    void OpenRun() { lines_.back().Markup += QStringLiteral("<tspan style=\"%1\">").arg(HtmlEncode(run_)); }

    // The differences of a text's computed style from the base format.
    QString RunStyle(const TBaseElementStyle& s) const
    {
        QString css;
        const QString family = FirstFontFamily(s.FontFamily);
        if (family != base_.FontName)
            css += QStringLiteral("font-family:") + exporter_.CssFontFamily(family) + u';';
        if (s.FontSize() != base_.FontSize)
            css += QStringLiteral("font-size:%1px;").arg(s.FontSize());
        if (s.TextColor != TAlphaColor(base_.Color))
            css += QStringLiteral("fill:") + ColorToHtml(s.TextColor) + u';';
        const TTextStyle ts = s.TextStyle();
        if (bool(ts & tsBold) != (base_.bold == 1))
            css += (ts & tsBold) ? QStringLiteral("font-weight:bold;") : QStringLiteral("font-weight:normal;");
        if (bool(ts & tsItalic) != (base_.italic == 1))
            css += (ts & tsItalic) ? QStringLiteral("font-style:italic;") : QStringLiteral("font-style:normal;");
        if (bool(ts & tsUnderline) != (base_.underline == 1))
            css += (ts & tsUnderline) ? QStringLiteral("text-decoration:underline;")
                                      : QStringLiteral("text-decoration: none;");
        css.chop(css.endsWith(u';') ? 1 : 0);
        return css;
    }

    void Text(const THtNode* n)
    {
        // The walk starts a line itself for a new block (with the list
        // item's number or bullet) and for text before any block (a cell's
        // own text); the element's first laid-out line goes on that line.
        bool freshLine = false;
        if (pending_) {
            CloseRun();
            run_.clear();
            NewLine();
            freshLine = true;
            const QString mark = ListItemMark(pendingBlock_, n);
            Append(HtmlEncode(mark), mark);
        }
        const QString style = RunStyle(n->Style());
        const THtNode* paragraph = n->NearestBlockParent();
        const int32_t align = paragraph ? AlignFromHAlign(paragraph->Style().TextAlign) : base_.Align;
        const THtLineBlocks& blocks = n->LineBlocks();
        for (int i = 0; i < blocks.Count(); ++i) {
            const THtLineBlock& block = blocks.GetBlock(i);
            if (lines_.empty()) {
                NewLine();
                freshLine = true;
            }
            if (freshLine) {
                freshLine = false;
            } else if (block.Line != lastLine_ && std::fabs(block.Top - lastTop_) > 0.5f) {
                // A new visual line of the layout (cells side by side stay on
                // one): the open run goes on with it.
                CloseRun();
                NewLine();
                if (!run_.isEmpty())
                    OpenRun();
            }
            TFallbackLine& line = lines_.back();
            if (!line.Placed) {
                line.Baseline = block.Baseline;
                line.Align = align;
                line.Placed = true;
            }
            lastLine_ = block.Line;
            lastTop_ = block.Top;
            if (!run_.isEmpty() && !line.Markup.isEmpty() && style != run_) {
                CloseRun();
                run_.clear();
            }
            if (style != baseStyle_ && style != run_) {
                run_ = style;
                if (!run_.isEmpty())
                    OpenRun();
            }
            Append(HtmlEncode(block.Text), block.Text);
        }
        // A run never reaches past its text element.
        if (!lines_.empty())
            CloseRun();
        run_.clear();
        pending_ = false;
    }

    const TKRVExporter& exporter_;
    const TKRVTextFormat& base_;
    const QString& baseStyle_;
    std::vector<TFallbackLine> lines_;
    QString run_;
    bool pending_ = false;
    const THtNode* pendingBlock_ = nullptr;
    int lastLine_ = -1;
    float lastTop_ = 0;
};

} // namespace

// --------------------------------------------------------------- text objects

void TKRVExporter::WriteSVGTextShape(QIODevice& body, TKRVTextShape& obj, const QString& strokeText,
                                     TSvgDocumentParts& parts)
{
    if (auto* curved = dynamic_cast<TKRVCurvedText*>(&obj)) {
        // The path both draws the object's outline and carries the text.
        const std::unique_ptr<TPathData> path = curved->PathDataCombined();
        WriteLine(body, xmlIndent_
                            + QStringLiteral("<path id=\"%1-path\" fill=\"none\" %2 d=\"%3\"></path>")
                                  .arg(XMLEscape(obj.Name()), strokeText, path ? PathDataToSvgText(*path) : QString()));
        WriteLine(body, xmlIndent_ + CurvedTextToSVG(*curved));
        return;
    }
    const int vAlign = VAlignIndex(obj.VAlign());
    if (!obj.IsHTML() || exportHtmlPlaintext_) {
        WriteLine(body, xmlIndent_ + WriteSVGText(obj, QString(), QRectF(), vAlign, false, nullptr));
        return;
    }
    THtPanel* panel = obj.HtPanel();
    if (!panel || obj.GetPlainText(0).trimmed().isEmpty())
        return;
    // The panel's style sheet (the model's body rules, the document's CSS
    // and the theme's) styles the HTML as the editor shows it: the frame
    // writer puts it into the file once.
    parts.RichText = true;

    WriteLine(body, xmlIndent_ + QStringLiteral("<switch>"));
    IndentMore();
    WriteUTF8(body, xmlIndent_
                        + QStringLiteral("<foreignObject x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                         "style=\"overflow:visible\" requiredExtensions=\"%5\">")
                              .arg(Num(obj.Margins().left() + obj.BorderWidth()), Num(panel->Position().y()),
                                   Num(panel->Width()), Num(panel->Height()), XhtmlNamespace)
                        + QStringLiteral("<body xmlns=\"%1\">").arg(XhtmlNamespace) + SafeBodyHTML(*panel->Doc())
                        + QStringLiteral("</body>"));
    WriteLine(body, QStringLiteral("</foreignObject>"));
    if (auto* table = dynamic_cast<TKRVTable*>(&obj))
        WriteSVGTable(body, *table, parts);
    else
        WriteLine(body, xmlIndent_ + WriteSVGText(obj, QString(), QRectF(), vAlign, true, nullptr));
    IndentLess();
    WriteLine(body, xmlIndent_ + QStringLiteral("</switch>"));
}

QString TKRVExporter::WriteSVGText(TKRVTextShape& obj, const QString& extraAttributes, QRectF textRect, int vAlign,
                                   bool useLayout, THtNode* startElement) const
{
    TKRVTextFormat f;
    obj.GetPlainTextFormat(f, startElement);
    const float s = float(f.FontSize);
    const QMarginsF margins = obj.Margins();
    if (textRect.isNull()) {
        const float bw = obj.BorderWidth();
        textRect = QRectF(QPointF(margins.left() + bw, bw), QPointF(obj.Width() - margins.right() - bw, obj.Height() - bw));
    }
    QString base = QStringLiteral("font-family:%1;font-size:%2px;fill:%3")
                       .arg(CssFontFamily(f.FontName), QString::number(f.FontSize), ColorToHtml(TAlphaColor(f.Color)))
        + TextStyleFlagsCss(f);

    std::vector<TFallbackLine> lines;
    THtPanel* panel = obj.HtPanel();
    if (panel) {
        const THtNode* start = startElement ? startElement : panel->Doc()->BodyElement();
        lines = TFallbackLines(*this, f, base).Walk(start, !startElement);
    }

    // The anchor of the base format is the group's; a line of a paragraph
    // aligned otherwise carries its own.
    auto anchorX = [&textRect](int32_t align) {
        return align == 1 ? textRect.left() + textRect.width() / 2 : align == 2 ? textRect.right() : textRect.left();
    };
    static const char* const Anchors[] = {"start", "middle", "end"};
    auto anchorOf = [](int32_t align) { return align == 1 || align == 2 ? align : 0; };
    if (anchorOf(f.Align) != 0)
        base += QStringLiteral(";text-anchor:") + QLatin1String(Anchors[anchorOf(f.Align)]);

    // Without the layout the lines stack 1.2 font sizes apart from the
    // vertical start. With it every line sits on its laid-out baseline in
    // the panel (which carries the vertical alignment, also that of table
    // cells); the line's y is put 0.12 em below it, where the common
    // dy="-0.12em" moves it back.
    const double n = double(lines.size());
    double y = textRect.top();
    if (vAlign == 2)
        y = textRect.bottom() - 1.2 * n * s;
    else if (vAlign == 1)
        y = textRect.top() + (textRect.height() - 1.2 * n * s) / 2;
    if (!useLayout)
        y += s;
    const double panelTop = panel ? panel->Position().y() : 0;
    QString texts;
    for (const TFallbackLine& line : lines) {
        if (useLayout)
            y = line.Placed ? panelTop + line.Baseline + 0.12 * s : y + 1.2 * s;
        if (!line.Text.trimmed().isEmpty()) {
            const int32_t align = line.Placed && useLayout ? line.Align : f.Align;
            QString style = QStringLiteral("white-space:pre");
            if (anchorOf(align) != anchorOf(f.Align))
                style += QStringLiteral(";text-anchor:") + QLatin1String(Anchors[anchorOf(align)]);
            texts += QStringLiteral("<text x=\"%1\" y=\"%2\" dy=\"-0.12em\" style=\"%3\">%4</text>")
                         .arg(Num(anchorX(align)), Num(y), style, line.Markup);
        }
        if (!useLayout)
            y += 1.2 * s;
    }

    if (exportKRVAttributes_ && !margins.isNull())
        base += QStringLiteral(";--zto-margins:%1,%2,%3,%4;")
                    .arg(Num(margins.left()), Num(margins.top()), Num(margins.right()), Num(margins.bottom()));
    return QStringLiteral("<g style=\"%1\"%2>%3</g>").arg(HtmlEncode(base), extraAttributes, texts);
}

// --------------------------------------------------------------------- tables

void TKRVExporter::WriteSVGTable(QIODevice& body, TKRVTable& obj, TSvgDocumentParts& parts)
{
    const TTableElement* table = obj.Table();
    const QRectF r(0, 0, obj.Width(), obj.Height());
    const TKRVOutlineBrush& stroke = *obj.GetStroke();
    const bool stroked = stroke.Kind() != TBrushKind::None;
    WriteLine(body, xmlIndent_ + QStringLiteral("<g>"));
    IndentMore();

    // The border: the outer rectangle, inset so that odd widths fall on
    // whole pixels and even ones on half pixels, and the lines between cells.
    TPathData border;
    int bw = 0;
    if (stroked) {
        bw = RoundEven(stroke.Thickness());
        const double o = (bw - 1) / 2.0;
        border.AddRectangle(QRectF(QPointF(o, o), QPointF(r.right() - o - 1, r.bottom() - o - 1)), 0, 0);
    }
    if (obj.FillType() != TFillType::None)
        WriteLine(body, xmlIndent_
                            + QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" %5></rect>")
                                  .arg(Num(r.left()), Num(r.top()), Num(r.width() - 1), Num(r.height() - 1),
                                       CellFillToSvg(table, obj.Name(), parts)));

    const int rows = table ? table->RowCount() : 0;
    const int cols = table ? table->ColCount() : 0;
    if (rows > 0) {
        double sum = 0;
        for (int i = 0; i < rows; ++i)
            sum += table->Row(i)->CalcHeight();
        // The spare height of the object shared by the rows.
        const double spare = (r.height() - sum - (rows + 1) * bw) / rows;
        // Odd widths on whole pixels, even ones on half pixels.
        auto gridLine = [bw](double at) {
            return bw % 2 ? RoundEven(at + 1.5 * bw - 0.5) : RoundEven(at + 1.5 * bw) - 0.5;
        };
        const int padding = obj.CellPadding();
        double top = 0, bottom = 0;
        for (int row = 0; row < rows; ++row) {
            const TTableRow* rowElement = table->Row(row);
            for (int col = 0; col < cols;) {
                bottom = top;
                TTableCell* cell = rowElement->Cells(col);
                if (!cell) {
                    ++col;
                    continue;
                }
                const int colSpan = std::max(1, cell->ColSpan());
                const int rowSpan = std::max(1, cell->RowSpan());
                const bool lastCol = col + colSpan >= cols;
                const bool lastRow = row + rowSpan >= rows;
                double left = 0;
                for (int i = 0; i < col; ++i)
                    left += table->ColumnWidth(i);
                double right = left;
                for (int i = col; i < std::min(cols, col + colSpan); ++i)
                    right += table->ColumnWidth(i) + bw / 2.0;
                right -= bw;
                if (lastCol)
                    right = RoundEven(r.width()) - 2 * bw;
                for (int k = 0; k < rowSpan && row + k < rows; ++k) {
                    bottom += table->Row(row + k)->CalcHeight() + spare;
                    if (k + 1 < rowSpan)
                        bottom += table->CellSpacingV();
                }
                if (lastRow)
                    bottom = RoundEven(r.height()) - 2 * bw;
                if (stroked) {
                    if (!lastCol) {
                        const double x = gridLine(right);
                        border.MoveTo(QPointF(x, top));
                        border.LineTo(QPointF(x, lastRow ? bottom + bw : bottom + 2 * bw));
                    }
                    if (!lastRow) {
                        const double y = gridLine(bottom);
                        border.MoveTo(QPointF(left + bw, y));
                        border.LineTo(QPointF(lastCol ? right + bw : right + 2 * bw, y));
                    }
                }
                if (cell->Style().BackgroundPresent())
                    WriteLine(body,
                              xmlIndent_
                                  + QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" %5></rect>")
                                        .arg(Num(left + bw / 2.0), Num(top + bw / 2.0), Num(right - left + bw),
                                             Num(bottom - top + bw),
                                             CellFillToSvg(cell,
                                                           obj.Name() + QStringLiteral("_%1_%2").arg(row + 1).arg(col + 1),
                                                           parts)));
                const THtVerticalAlign va = cell->Style().VerticalAlign;
                const int vAlign = va == THtVerticalAlign::Bottom ? 2 : va == THtVerticalAlign::Middle ? 1 : 0;
                const QRectF textRect(QPointF(left + bw + padding + 1, top + bw + padding + 1),
                                      QPointF(right - padding - 1, bottom - padding));
                WriteLine(body, xmlIndent_ + WriteSVGText(obj, QString(), textRect, vAlign, true, cell));
                col += colSpan;
            }
            top = bottom + bw;
        }
    }

    if (!border.IsEmpty()) {
        const float t = stroke.Thickness();
        QString strokeAttributes = QStringLiteral("stroke-width=\"%1\" stroke=\"%2\" stroke-linecap=\"butt\"")
                                       .arg(Num(t), ColorToHtml(stroke.Color()));
        if (AlphaOf(stroke.Color()) != 255)
            strokeAttributes += QStringLiteral(" stroke-opacity=\"%1\"").arg(Num(AlphaOf(stroke.Color()) / 255.0));
        if (stroke.Dash() == TStrokeDash::Dash)
            strokeAttributes += QStringLiteral(" stroke-dasharray=\"%1,%2\"").arg(Num(3 * t), Num(t));
        else if (stroke.Dash() == TStrokeDash::Dot)
            strokeAttributes += QStringLiteral(" stroke-dasharray=\"0,%1\"").arg(Num(2 * t));
        WriteLine(body, xmlIndent_
                            + QStringLiteral("<path x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" d=\"%5\" fill=\"none\" "
                                             "%6></path>")
                                  .arg(Num(r.left()), Num(r.top()), Num(r.width()), Num(r.height()), border.Data(),
                                       strokeAttributes));
    }
    IndentLess();
    WriteLine(body, xmlIndent_ + QStringLiteral("</g>"));
}

QString TKRVExporter::CellFillToSvg(const THtNode* element, const QString& idPrefix, TSvgDocumentParts& parts)
{
    TFillType type = TFillType::None;
    TAlphaColor color = 0xFFFFFFFF, color2 = 0xFFFFFFFF;
    int32_t direction = 90; // CSS's own direction: top to bottom
    TKRVTable::GetFillFromElement(element, type, color, color2, direction);
    return CellFillToSvg(type, color, color2, direction, idPrefix, parts);
}

QString TKRVExporter::CellFillToSvg(TFillType type, TAlphaColor color, TAlphaColor color2, int direction,
                                    const QString& idPrefix, TSvgDocumentParts& parts)
{
    auto stops = [&] {
        const QString stop = QStringLiteral("<stop offset=\"%1\" style=\"stop-color:%2;stop-opacity:%3\"></stop>");
        return stop.arg(QStringLiteral("0%"), ColorToHtml(color), Num(AlphaOf(color) / 255.0))
            + stop.arg(QStringLiteral("100%"), ColorToHtml(color2), Num(AlphaOf(color2) / 255.0));
    };
    switch (type) {
    case TFillType::Color:
        return QStringLiteral("fill=\"%1\"").arg(ColorToHtml(color));
    case TFillType::GradientLinear: {
        // One vector per 45-degree sector, clockwise from pointing right.
        static constexpr int Vectors[8][4] = {{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}, {1, 0, 0, 1},
                                              {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}};
        const int* v = Vectors[((direction % 360) + 360) % 360 / 45];
        const QString id = parts.UniqueId(idPrefix + QStringLiteral("gradient"));
        parts.Defs.append(QStringLiteral("<linearGradient id=\"%1\" x1=\"%2%\" y1=\"%3%\" x2=\"%4%\" y2=\"%5%\">")
                              .arg(XMLEscape(id))
                              .arg(v[0] * 100)
                              .arg(v[1] * 100)
                              .arg(v[2] * 100)
                              .arg(v[3] * 100)
                          + stops() + QStringLiteral("</linearGradient>"));
        return QStringLiteral("fill=\"url(#%1)\"").arg(XMLEscape(id));
    }
    case TFillType::GradientRadial: {
        const QString id = parts.UniqueId(idPrefix + QStringLiteral("gradient"));
        parts.Defs.append(
            QStringLiteral("<radialGradient id=\"%1\" cx=\"50%\" cy=\"50%\" r=\"50%\" fx=\"50%\" fy=\"50%\">")
                .arg(XMLEscape(id))
            + stops() + QStringLiteral("</radialGradient>"));
        return QStringLiteral("fill=\"url(#%1)\"").arg(XMLEscape(id));
    }
    default:
        return QString();
    }
}

// ---------------------------------------------------------------- curved text

QString TKRVExporter::CurvedTextToSVG(TKRVCurvedText& obj) const
{
    TKRVTextFormat f;
    obj.GetPlainTextFormat(f, nullptr);
    QString style = QStringLiteral("font-family:%1;font-size:%2px;fill:%3")
                        .arg(CssFontFamily(f.FontName), QString::number(f.FontSize), ColorToHtml(TAlphaColor(f.Color)))
        + TextStyleFlagsCss(f);
    QString offset;
    if (f.Align == 1) {
        offset = QStringLiteral(" startOffset=\"50%\"");
        style += QStringLiteral(";text-anchor:middle");
    } else if (f.Align == 2) {
        offset = QStringLiteral(" startOffset=\"100%\"");
        style += QStringLiteral(";text-anchor:end");
    } else {
        style += QStringLiteral(";text-anchor:start");
    }
    return QStringLiteral("<text style=\"%1\"><textPath xlink:href=\"#%2-path\"%3>%4</textPath></text>")
        .arg(HtmlEncode(style), XMLEscape(obj.Name()), offset, HtmlEncode(obj.GetPlainText(0)));
}
