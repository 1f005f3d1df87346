/*
 * Lays a styled element tree out as a QTextDocument and answers geometry questions from the
 * result. Build chooses how deep tables may nest, then a builder walks the tree once, writes
 * blocks, text and tables through one cursor, and records where each node landed. Setting the text
 * width afterwards makes Qt lay the document out, and percentage columns may then be corrected and
 * laid out once more. The queries translate between layout positions and nodes through those
 * records, so the records must match the current document and the runs must be sorted. Line blocks
 * and table geometry are worked out at the first request and dropped when the width changes.
 */
#include "platform/richtext/HtLayout.h"

#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtFonts.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTable.h"

#include <QAbstractTextDocumentLayout>
#include <QGradient>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <tuple>
#include <cmath>

namespace {

// Carries the id of the node that a piece of text or a picture came from inside its char format. A
// number above UserProperty stays clear of Qt's own properties.
constexpr int kNodeIdProperty = QTextFormat::UserProperty + 1;

// Never loads anything: pictures come only from the document's resolver.
class TSealedTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // Pictures are put in with addResource before they are inserted, so Qt finds them by name
    // without coming here. Any other name gets an empty answer.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// Fonts in pixels and points are resolved against the paint device, so a fixed one makes the
// layout independent of the screen. 3780 dots per metre times 0.0254 is 96 dots per inch. The
// image is static because the layouts keep only a pointer to it.
QPaintDevice* LayoutDevice96()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(3780); // 96 dpi
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &device;
}

// fromRgba keeps the alpha, which the plain QColor constructor for a QRgb ignores: 0x803390FF
// stays half transparent.
QColor ToQColor(TAlphaColor c) { return QColor::fromRgba(c); }

// AlignAbsolute keeps left and right as they are in a right-to-left paragraph, where Qt would
// otherwise swap them.
Qt::Alignment AlignmentOf(THAlign a)
{
    switch (a) {
    case thRight:
    case thEnd:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case thCenter:
    case thXCenter:
        return Qt::AlignHCenter;
    case thJustify:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

QTextFrameFormat::BorderStyle BorderStyleOf(TLineStyle s)
{
    switch (s) {
    case lsDotted:
        return QTextFrameFormat::BorderStyle_Dotted;
    case lsDashed:
        return QTextFrameFormat::BorderStyle_Dashed;
    case lsDouble:
        return QTextFrameFormat::BorderStyle_Double;
    case lsGroove:
        return QTextFrameFormat::BorderStyle_Groove;
    case lsRidge:
        return QTextFrameFormat::BorderStyle_Ridge;
    case lsInset:
        return QTextFrameFormat::BorderStyle_Inset;
    case lsOutset:
        return QTextFrameFormat::BorderStyle_Outset;
    case lsSolid:
        return QTextFrameFormat::BorderStyle_Solid;
    default:
        return QTextFrameFormat::BorderStyle_None;
    }
}

// The background of a box: a colour, or a gradient over the box.
QBrush BackgroundBrush(const THtBackground& B)
{
    // A gradient with stops wins over the colour; without stops the colour is used.
    if (B.Gradient != THtGradientKind::None && !B.Stops.isEmpty()) {
        QGradientStops stops;
        const int n = int(B.Stops.size());
        // Stops are spread evenly: three colours sit at 0, 0.5 and 1. A single colour sits at 0,
        // which also avoids dividing by n - 1 = 0.
        for (int i = 0; i < n; ++i)
            stops << QGradientStop(n == 1 ? 0.0 : double(i) / (n - 1), ToQColor(B.Stops[i]));
        if (B.Gradient == THtGradientKind::Radial) {
            // In bounding mode the coordinates are fractions of the box, so this is a circle from
            // the middle that reaches the edges, stretched to the shape of the box.
            QRadialGradient g(0.5, 0.5, 0.5);
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setStops(stops);
            return QBrush(g);
        }
        // The direction names the side where the gradient ends. Top to bottom is the default, and
        // Right runs from (0, 0.5) to (1, 0.5).
        QPointF from(0.5, 0), to(0.5, 1);
        switch (B.Direction) {
        case THtGradientDirection::Top:
            from = {0.5, 1}, to = {0.5, 0};
            break;
        case THtGradientDirection::Left:
            from = {1, 0.5}, to = {0, 0.5};
            break;
        case THtGradientDirection::Right:
            from = {0, 0.5}, to = {1, 0.5};
            break;
        case THtGradientDirection::TopLeft:
            from = {1, 1}, to = {0, 0};
            break;
        case THtGradientDirection::TopRight:
            from = {0, 1}, to = {1, 0};
            break;
        case THtGradientDirection::BottomLeft:
            from = {1, 0}, to = {0, 1};
            break;
        case THtGradientDirection::BottomRight:
            from = {0, 0}, to = {1, 1};
            break;
        default:
            break;
        }
        QLinearGradient g(from, to);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setStops(stops);
        return QBrush(g);
    }
    // A fully transparent colour gives a null brush, the same as having no background.
    if (B.HasColor && AlphaOf(B.Color) != 0)
        return QBrush(ToQColor(B.Color));
    return QBrush();
}

QTextListFormat::Style ListStyleOf(TListStyleType t)
{
    switch (t) {
    case lstCircle:
        return QTextListFormat::ListCircle;
    case lstSquare:
        return QTextListFormat::ListSquare;
    case lstDecimal:
    // Qt has no style for leading zeros or Greek letters, so both are numbered as plain decimals.
    case lstDecimalLeadingZero:
    case lstLowerGreek:
        return QTextListFormat::ListDecimal;
    case lstLowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case lstUpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case lstLowerRoman:
        return QTextListFormat::ListLowerRoman;
    case lstUpperRoman:
        return QTextListFormat::ListUpperRoman;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Characters QTextCursor::insertText would turn into blocks or frames.
QString SafeText(const QString& text)
{
    QString s = text;
    // Each character is exchanged for exactly one other, so an offset in the inserted text is
    // still the same offset in the node's text. The run records rely on that.
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == 0x2029)
            c = QChar(0x2028);
        else if (u == 0xFDD0 || u == 0xFDD1 || u == 0xFDEF || u == 0xFFFC || u == u'\r' || u == 0)
            c = QChar(0xFFFD);
    }
    return s;
}

// Whether the builder lays a table element out as a Qt table (not capped).
bool LaysOutAsTable(THtNode* n, const TBaseElementStyle& s)
{
    // This is the test Node makes before it writes a table, without the depth cap, which is only
    // being worked out here. The two have to stay in step, or the estimate counts other tables
    // than those written.
    TTableElement* table = n->AsTable();
    return table && (s.Display == dsTable || s.Display == dsInlineTable) && table->RowCount() > 0
        && table->ColCount() > 0;
}

// What Qt's layout costs, in characters laid out once, split by the number
// of tables around the content: text (a text node counts a few characters
// more for its run and line) and the cells of tables at each depth. Depths
// past the cap count as the cap.
struct TTableWork {
    // One slot more than the cap: slot 0 is content outside tables, and the last slot gathers the
    // cap's depth and everything deeper.
    std::array<double, THtLayout::kMaxTableDepth + 1> text{};
    std::array<double, THtLayout::kMaxTableDepth + 1> cells{};
};
constexpr double kRunWork = 10;
constexpr double kCellWork = 40;

void CollectTableWork(THtNode* n, int depth, TTableWork& work)
{
    // The slot is clamped but the depth itself is passed on unclamped, so that the cell test below
    // can still tell content beyond the cap.
    const size_t slot = size_t(std::min(depth, THtLayout::kMaxTableDepth));
    for (int i = 0; i < n->ChildCount(); ++i) {
        THtNode* child = n->Child(i);
        if (child->IsTextNode()) {
            if (child->IsText())
                work.text[slot] += kRunWork + double(child->Data().size());
            continue;
        }
        if (child->IsDocument()) {
            CollectTableWork(child, depth, work);
            continue;
        }
        if (!child->IsElement())
            continue;
        // Hidden elements are left out with everything in them, as the builder does.
        const TBaseElementStyle& s = child->Style();
        if (s.Display == dsNone)
            continue;
        // The walk adds 1 to the depth when it enters a table, so the cells of a top-level table
        // land in slot 1. Cells beyond the cap are not counted, as they do not become cells of a
        // Qt table.
        if (child->AsCell() && depth <= THtLayout::kMaxTableDepth)
            work.cells[slot] += 1;
        CollectTableWork(child, LaysOutAsTable(child, s) ? depth + 1 : depth, work);
    }
}

} // namespace

int THtLayout::TableDepthCapFor(THtNode* root)
{
    TTableWork work;
    CollectTableWork(root, 0, work);
    // Qt lays the cells of a table out twice (measuring, then at the column
    // widths) and every table inside them each time, so content under d
    // tables costs about 2^d times its own layout. The cap is lowered for
    // the whole body until that estimate fits the budget; a table at the top
    // level always stays a table.
    const auto cost = [&](int cap) {
        double total = 0;
        for (int d = 0; d <= kMaxTableDepth; ++d) {
            // 1000 characters under two tables cost 4000 with a cap of 2 but 2000 with a cap of 1.
            // Cells deeper than the cap cost nothing here, because their tables are then written
            // as plain blocks.
            const double times = double(1 << std::min(d, cap));
            total += work.text[size_t(d)] * times + (d <= cap ? work.cells[size_t(d)] * kCellWork * times : 0);
        }
        return total;
    };
    int cap = kMaxTableDepth;
    // Starting from the deepest cap, the first one that fits the budget is taken. The loop ends at
    // 1 even when that still costs too much.
    while (cap > 1 && cost(cap) > kTableWorkBudget)
        --cap;
    return cap;
}

// --- the builder ------------------------------------------------------------

class THtLayoutBuilder {
public:
    THtLayoutBuilder(THtLayout& layout, QTextDocument& doc) : L(layout), D(doc), cur(&doc) {}

    void Run(THtNode* root)
    {
        frame_ = TFrame();
        // A new QTextDocument already has one empty block. The first content takes it over, where
        // inserting another would leave an empty line at the top.
        frame_.reuseBlock = true;
        Children(root);
        CloseBlock();
        // Margins Qt drops at the ends of the root frame move onto it.
        QTextFrameFormat ff = D.rootFrame()->frameFormat();
        ff.setTopMargin(frame_.topExtra);
        // What is still pending had no later block to go to, so it becomes the space at the end of
        // the document.
        ff.setBottomMargin(frame_.pendingFixed + std::max(0.0f, frame_.pendingMargin));
        D.rootFrame()->setFrameFormat(ff);
        // This comes last because only now is it known which blocks after tables were left without
        // content.
        HideSpacers();
    }

private:
    // The spacing state of one container, either the root or a table cell. Cell puts the outer one
    // aside and starts afresh, so margins do not collapse across a cell's edge.
    struct TFrame {
        float left = 0, right = 0; // indents of the current block container
        float pendingMargin = 0;   // collapsible space before the next block
        float pendingFixed = 0;    // space that does not collapse
        float topExtra = 0;        // space before the frame's first block
        bool reuseBlock = false;   // the cursor's block is empty and unused
        // True until a block or a table is written. Spacing that comes before the first block is
        // gathered in topExtra, because Qt drops a top margin there.
        bool firstBlock = true;
    };

    void Children(THtNode* N)
    {
        for (int i = 0; i < N->ChildCount(); ++i)
            Node(N->Child(i));
    }

    void Node(THtNode* N)
    {
        if (N->IsTextNode()) {
            if (N->IsText())
                Text(N);
            return;
        }
        if (N->IsDocument()) {
            Children(N);
            return;
        }
        if (!N->IsElement())
            return;
        const TBaseElementStyle& S = N->Style();
        const int start = CurrentPosition();
        // Leaving before the range is recorded makes RangeOf answer (-1, -1) for a hidden element.
        if (S.Display == dsNone) {
            return;
        } else if (N->IsLineBreak()) {
            Break(N->Id(), 0);
        } else if (N->Tag() == u"img") {
            Image(N, S);
        } else if (N->Tag() == u"hr") {
            Rule(N, S);
        } else if (N->AsTable() && (S.Display == dsTable || S.Display == dsInlineTable)
                   && tableDepth_ < L.tableCap_) {
            // Only tables above the depth cap get here. A deeper one goes on to the branches
            // below, and its content is then written without a Qt table.
            Table(N->AsTable(), S);
        } else if (S.IsBlockLevel()) {
            Block(N, S);
        } else {
            // An inline element writes nothing itself. Its children join the open block, and its
            // style reaches them through the char format of their parent.
            Children(N);
        }
        L.ranges_[N->Id()] = {start, CurrentPosition()};
    }

    int CurrentPosition() const { return cur.position(); }

    // --- blocks ---------------------------------------------------------------

    void Block(THtNode* N, const TBaseElementStyle& S)
    {
        // Inline content before this element belongs to the outer block, so that one ends before
        // the indents and the owner change.
        CloseBlock();
        TFrame& F = frame_;
        // Touching margins collapse to the larger one: a pending 10 and a top margin of 16 leave
        // 16.
        F.pendingMargin = std::max(F.pendingMargin, S.Margin[sdTop]);
        const float topBox = S.Border[sdTop].Width + S.Padding[sdTop];
        // A border or padding at the top keeps the margins on its two sides apart. With 16 pending
        // and 5 of border and padding, 21 become fixed, and a child's margin of 8 is then added to
        // make 29.
        if (topBox > 0) {
            F.pendingFixed += F.pendingMargin + topBox;
            F.pendingMargin = 0;
        }
        const float oldLeft = F.left, oldRight = F.right;
        // Qt measures a block's margins from the enclosing frame and not from an outer block, so
        // the indents of nested blocks are added up here and restored at the end.
        F.left += S.Margin[sdLeft] + S.Border[sdLeft].Width + S.Padding[sdLeft];
        F.right += S.Margin[sdRight] + S.Border[sdRight].Width + S.Padding[sdRight];
        THtNode* oldOwner = owner_;
        owner_ = N;
        // The marker waits here until EnsureBlock writes the item's first block, which takes it
        // and clears the member.
        if (S.Display == dsListItem && S.ListStyleType != lstNone)
            listItem_ = N;
        Children(N);
        // The last block of this element must be closed while owner_ still names it.
        CloseBlock();
        if (listItem_ == N)
            listItem_ = nullptr; // an item without text gets no marker
        owner_ = oldOwner;
        F.left = oldLeft;
        F.right = oldRight;
        const float bottomBox = S.Border[sdBottom].Width + S.Padding[sdBottom];
        // The bottom works like the top: a border or padding fixes the margin gathered from the
        // children, and this element's own margin then starts a new one that can collapse with
        // what follows.
        if (bottomBox > 0) {
            F.pendingFixed += F.pendingMargin + bottomBox;
            F.pendingMargin = 0;
        }
        F.pendingMargin = std::max(F.pendingMargin, S.Margin[sdBottom]);
    }

    const TBaseElementStyle& OwnerStyle() const
    {
        // Content outside any block element is laid out with the default style.
        static const TBaseElementStyle none;
        return owner_ ? owner_->Style() : none;
    }

    // Starts a block for inline content when none is open.
    void EnsureBlock()
    {
        if (open_)
            return;
        TFrame& F = frame_;
        // Fixed space and margin are added: 21 fixed and a margin of 8 give 29. A negative margin
        // counts as 0. Both are cleared, since the space has now been given out.
        const float spacing = F.pendingFixed + std::max(0.0f, F.pendingMargin);
        F.pendingFixed = F.pendingMargin = 0;
        const TBaseElementStyle& S = OwnerStyle();
        bool topMargin = false;
        if (F.firstBlock) {
            // The caller of this frame turns it into real space: the root frame gets it as its top
            // margin, a cell as extra top padding.
            F.topExtra += spacing;
        } else if (afterTable_ && cur.block().position() == afterTablePos_) {
            // Qt drops a top margin after a table: it goes below the table.
            QTextTableFormat tf = afterTable_->format();
            tf.setBottomMargin(spacing);
            afterTable_->setFormat(tf);
        } else {
            topMargin = true;
        }
        // Just the block directly after the table may hand its spacing over; later ones use their
        // own top margin.
        afterTable_ = nullptr;
        // The line height starts with the block's own and grows with taller content. CloseBlock
        // compares it with the height given here and changes the block only if they differ.
        lineHeight_ = S.LineHeightPx;
        blockLineHeight_ = std::max(1.0f, lineHeight_);
        // A list item's block joins a list already made as it is written.
        QTextList* list = nullptr;
        // Items are grouped by the id of their parent, so all items of one "ol" share a list and
        // its numbering, also when other blocks stand between them. 0 means that no item is
        // waiting.
        const uint32_t listKey = listItem_ && listItem_->Parent() ? listItem_->Parent()->Id() : 0;
        if (listItem_)
            if (const auto it = lists_.find(listKey); it != lists_.end() && it->second)
                list = it->second;
        // Blocks of the same format share one (see StyleCharFormat); one with
        // a background gets its own.
        const bool background = owner_ && !owner_->AsCell() && S.BackgroundPresent();
        // The key has to hold every value that goes into the format below, or blocks would share a
        // format that is wrong for one of them. A top of -1 says that no margin is set, and a list
        // index of -1 that there is no list yet.
        const TBlockKey key{F.left,
                            F.right,
                            topMargin ? spacing : -1.0f,
                            S.TextIndent,
                            int(AlignmentOf(S.TextAlign)),
                            S.WhiteSpace == wsNowrap || S.WhiteSpace == wsPre,
                            blockLineHeight_,
                            list ? list->objectIndex() : -1};
        QTextBlockFormat bf;
        // A block with a background skips the look-up, because the background is not part of the
        // key. The cell's own background is not drawn here but through the cell format.
        const auto cached = background ? blockFormats_.end() : blockFormats_.find(key);
        if (cached != blockFormats_.end()) {
            bf = cached->second;
        } else {
            bf.setLeftMargin(F.left);
            bf.setRightMargin(F.right);
            bf.setIndent(0);
            if (topMargin)
                bf.setTopMargin(spacing);
            bf.setBottomMargin(0);
            bf.setTextIndent(S.TextIndent);
            bf.setAlignment(AlignmentOf(S.TextAlign));
            if (key.nonBreakable)
                bf.setNonBreakableLines(true);
            if (background)
                bf.setBackground(BackgroundBrush(S.Background));
            bf.setLineHeight(blockLineHeight_, QTextBlockFormat::FixedHeight);
            // The object index makes the block a member of the list as soon as it is inserted.
            if (list)
                bf.setObjectIndex(list->objectIndex());
            if (!background)
                blockFormats_.emplace(key, bf);
        }
        // Block and char format go in with the block: each change of a
        // block's format afterwards is another look-up in Qt's format table.
        if (F.reuseBlock) {
            // The empty block is already there, so it gets the format in place of a new block.
            // This serves the document's first block, a cell's first block and the block after a
            // table.
            cur.setBlockFormat(bf);
            // A cell's first block has its cell's char format already.
            if (owner_ != cellBlockOwner_ || cur.position() != cellBlockPosition_)
                cur.mergeBlockCharFormat(CharFormat(owner_, 0));
        } else {
            cur.insertBlock(bf, CharFormat(owner_, 0));
        }
        F.reuseBlock = false;
        F.firstBlock = false;
        // Blocks after tables are noted in document order, and nothing is
        // written before one once it is noted.
        if (!spacers_.empty()) {
            // The block after a table has found a use, so HideSpacers must not hide it. The
            // positions were added in rising order, which the binary search needs.
            const int position = cur.block().position();
            if (const auto it = std::lower_bound(spacers_.begin(), spacers_.end(), position);
                it != spacers_.end() && *it == position)
                spacers_.erase(it);
        }
        if (listItem_ && !list) {
            QTextListFormat lf;
            lf.setStyle(ListStyleOf(listItem_->Style().ListStyleType));
            // The distance from the left comes from the margins added up in F.left alone, so Qt's
            // own list indent is switched off.
            lf.setIndent(0);
            // The list is created from the block just written, which becomes its first item. Later
            // items with the same parent find it here.
            lists_[listKey] = cur.createList(lf);
        }
        // Further blocks of the same item get no marker of their own.
        listItem_ = nullptr;
        open_ = true;
        // At the start of a line a collapsible space is dropped, see Text.
        lineStart_ = true;
        pendingBreak_ = false;
    }

    void CloseBlock()
    {
        if (!open_)
            return;
        // Trailing white space of a line is not laid out.
        if (lastSpaceRun_ >= 0 && size_t(lastSpaceRun_) < L.runs_.size()) {
            THtLayout::TRun& r = L.runs_[size_t(lastSpaceRun_)];
            // The space is removed only if it is still the last character written. Its run gets
            // shorter with it, and a run left without characters is erased, so the records keep
            // matching the document.
            if (r.Position + r.Length == cur.position() && r.Length > 0) {
                cur.deletePreviousChar();
                if (--r.Length == 0)
                    L.runs_.erase(L.runs_.begin() + lastSpaceRun_);
            }
        }
        lastSpaceRun_ = -1;
        // A break still waiting here had no content after it and is dropped: "a<br>" at the end of
        // a paragraph makes one line, not two.
        pendingBreak_ = false;
        // Most of the text fits the height the block began with. The format is touched only when
        // it does not, as each change costs a look-up in Qt's table.
        if (std::max(1.0f, lineHeight_) != blockLineHeight_) {
            QTextBlockFormat bf;
            bf.setLineHeight(std::max(1.0f, lineHeight_), QTextBlockFormat::FixedHeight);
            cur.mergeBlockFormat(bf);
        }
        open_ = false;
    }

    // --- inline content ---------------------------------------------------------

    QTextCharFormat CharFormat(const THtNode* element, uint32_t nodeId)
    {
        QTextCharFormat f;
        // Formats are kept by element id. Document ids start at 1, so 0 is free for content
        // without an element. The node id is set on the copy that is returned, so the stored
        // format stays free of it.
        const uint32_t key = element ? element->Id() : 0;
        const auto hit = formats_.find(key);
        if (hit != formats_.end()) {
            f = hit->second;
        } else {
            f = StyleCharFormat(element);
            formats_[key] = f;
        }
        // As an int: Qt's format table hashes int properties by value but
        // every unsigned one alike, so that formats differing only in the
        // node fell into one bucket and each new format was compared with all
        // of them (quadratic in the number of text nodes).
        if (nodeId)
            f.setProperty(kNodeIdProperty, int(nodeId));
        return f;
    }

    // The char format of an element's computed style. Elements whose style
    // gives the same format share one (and with it Qt's hash of it and the
    // quick equality of shared formats); one with a background or a link
    // from its inline ancestors gets its own.
    QTextCharFormat StyleCharFormat(const THtNode* element)
    {
        static const TBaseElementStyle none;
        const TBaseElementStyle& S = element ? element->Style() : none;
        // Inline ancestors up to the block give links and backgrounds.
        bool own = false;
        // The walk ends at the block that owns the text, so a block's own background is not
        // painted again behind each word.
        for (const THtNode* p = element; p && p != owner_ && p->IsElement() && !own; p = p->Parent()) {
            const TBaseElementStyle& ps = p->Style();
            if (ps.IsBlockLevel())
                break;
            own = ps.BackgroundPresent() || (p->Tag() == u"a" && p->HasAttribute(u"href"));
        }
        // The key has to list each style value that the format below is made from. A value read
        // there but missing here would let elements of different looks share a format.
        TCharKey key;
        if (!own) {
            key.family = S.FontFamily;
            // The same limits are used for the key and the format: at least 1 pixel, and a weight
            // in the range from 1 to 1000 that Qt accepts.
            key.size = std::max(1, S.FontSize());
            key.weight = std::clamp(S.FontWeight, 1, 1000);
            key.italic = S.Italic;
            // Only the two decorations that are drawn go in, so that others do not split the
            // cache.
            key.decorations = int(S.Decorations & (tsUnderline | tsStrikeOut));
            key.color = S.TextColor;
            key.verticalAlign = int(S.VerticalAlign);
            if (const auto it = styleFormats_.find(key); it != styleFormats_.end())
                return it->second;
        }
        QTextCharFormat f;
        f.setFontFamilies(HtMapFontFamilies(S.FontFamily));
        f.setProperty(QTextFormat::FontPixelSize, std::max(1, S.FontSize()));
        f.setFontWeight(std::clamp(S.FontWeight, 1, 1000));
        f.setFontItalic(S.Italic);
        f.setFontUnderline(S.Decorations & tsUnderline);
        f.setFontStrikeOut(S.Decorations & tsStrikeOut);
        f.setFontKerning(true);
        f.setFontHintingPreference(QFont::PreferNoHinting);
        f.setForeground(ToQColor(S.TextColor));
        // Qt takes the offset in percent of the font's height, upwards when positive: a
        // superscript rises by 33 %, a subscript drops by 20 %.
        if (S.VerticalAlign == THtVerticalAlign::Super)
            f.setBaselineOffset(33);
        else if (S.VerticalAlign == THtVerticalAlign::Sub)
            f.setBaselineOffset(-20);
        // The walk goes from the inside out and the first background and the first link found are
        // kept. In a link around a coloured "span" the text gets the colour of the "span" and the
        // address of the link.
        for (const THtNode* p = element; own && p && p != owner_ && p->IsElement(); p = p->Parent()) {
            const TBaseElementStyle& ps = p->Style();
            if (ps.IsBlockLevel())
                break;
            if (!f.hasProperty(QTextFormat::BackgroundBrush) && ps.BackgroundPresent())
                f.setBackground(BackgroundBrush(ps.Background));
            if (p->Tag() == u"a" && p->HasAttribute(u"href") && !f.isAnchor()) {
                f.setAnchor(true);
                f.setAnchorHref(p->GetAttribute(u"href"));
            }
        }
        if (!own)
            styleFormats_.emplace(std::move(key), f);
        return f;
    }

    // A block has one height for all its lines, so the tallest inline element decides: a "span"
    // with a line height of 30 in a paragraph of 18 makes every line of it 30 high.
    void NoteLineHeight(const THtNode* element)
    {
        if (element && element->IsElement())
            lineHeight_ = std::max(lineHeight_, element->Style().LineHeightPx);
    }

    void Insert(const QString& text, const QTextCharFormat& format, uint32_t nodeId, int offset)
    {
        if (text.isEmpty())
            return;
        // The position is read before the insertion moves the cursor. The run ties the characters
        // from here on to the node and to the offset in its text where they begin.
        const int pos = cur.position();
        cur.insertText(text, format);
        L.runs_.push_back({pos, int(text.size()), nodeId, offset});
    }

    void FlushBreak()
    {
        if (!pendingBreak_)
            return;
        // The flag is cleared before the break is written, so the break goes in once. U+2028
        // starts a new line inside the same block, which keeps paragraph margins out of it.
        pendingBreak_ = false;
        Insert(QString(QChar(0x2028)), breakFormat_, breakNode_, breakOffset_);
        lineStart_ = true;
        lastSpaceRun_ = -1;
    }

    // A line break is written when more content follows in its block: the
    // last break of a block makes no empty line, as in a browser.
    void Break(uint32_t nodeId, int offset)
    {
        EnsureBlock();
        // A break that was still waiting now has something after it. "a<br><br>b" writes the first
        // break here and the second when "b" comes, which gives one empty line between them.
        FlushBreak();
        const THtNode* n = L.owner_->NodeById(nodeId);
        // The break comes from a "br" or from a line feed inside a text node, and a text node has
        // no style of its own, so its parent's is used.
        const THtNode* styleNode = n && n->IsElement() ? n : (n ? n->Parent() : nullptr);
        breakFormat_ = CharFormat(styleNode, nodeId);
        breakNode_ = nodeId;
        breakOffset_ = offset;
        pendingBreak_ = true;
        NoteLineHeight(styleNode);
    }

    void Text(THtNode* T)
    {
        const QString text = T->Text();
        if (text.isEmpty())
            return;
        THtNode* parent = T->Parent();
        const TBaseElementStyle& S = parent->Style();
        // In the other white-space modes a space at the start of a line may be dropped. The text
        // is otherwise taken as the tree gives it; runs of spaces are not joined here.
        const bool collapse = S.WhiteSpace != wsPre && S.WhiteSpace != wsPreWrap;
        int from = 0;
        // This has to come before the test of lineStart_, because a new block sets it.
        EnsureBlock();
        // Skipping the space through an offset, not by cutting the text, keeps the offsets in the
        // run those of the node's text.
        if (collapse && lineStart_ && text[0] == u' ')
            from = 1;
        if (from >= text.size())
            return;
        const QTextCharFormat f = CharFormat(parent, T->Id());
        NoteLineHeight(parent);
        // Line feeds (kept by pre and pre-line) become line breaks; one at the
        // end waits like a "br".
        int pos = from;
        // In a "pre", "ab\ncd" becomes the run "ab" at offset 0, a waiting break at offset 2 and
        // the run "cd" at offset 3, before which the break is written.
        while (pos < text.size()) {
            int nl = int(text.indexOf(u'\n', pos));
            const int end = nl < 0 ? int(text.size()) : nl;
            if (end > pos) {
                FlushBreak();
                Insert(SafeText(text.mid(pos, end - pos)), f, T->Id(), pos);
                lineStart_ = false;
                if (collapse && text[end - 1] == u' ') {
                    // After a space the next text counts as if it began a line, so "a " followed
                    // by " b" in another element keeps a single space. The run is remembered
                    // because CloseBlock removes this space if nothing follows it.
                    lineStart_ = true;
                    lastSpaceRun_ = int(L.runs_.size()) - 1;
                } else {
                    lastSpaceRun_ = -1;
                }
            }
            if (nl < 0)
                break;
            Break(T->Id(), nl);
            pos = nl + 1;
        }
    }

    void Image(THtNode* N, const TBaseElementStyle& S)
    {
        QImage img;
        const QString src = N->GetAttribute(u"src");
        if (L.owner_->ImageResolver() && !src.isEmpty())
            img = L.owner_->ImageResolver()(src);
        // The size comes from the style in pixels first, then from the attribute, then from the
        // picture. -1 stands for not known.
        float w = S.Width.unit == THtLength::Px ? S.Width.value : -1;
        float h = S.Height.unit == THtLength::Px ? S.Height.value : -1;
        bool ok = false;
        if (w < 0) {
            // The conversion fails for a text such as "50%", and the side then counts as not
            // given.
            const float a = N->GetAttribute(u"width").toFloat(&ok);
            w = ok ? a : -1;
        }
        if (h < 0) {
            const float a = N->GetAttribute(u"height").toFloat(&ok);
            h = ok ? a : -1;
        }
        // A side that is missing follows the picture's proportions: a picture of 200 by 100 with a
        // width of 50 gets a height of 50 * 100 / 200 = 25. The divisors are at least 1.
        if (!img.isNull()) {
            if (w < 0 && h < 0) {
                w = float(img.width());
                h = float(img.height());
            } else if (w < 0) {
                w = h * img.width() / std::max(1, img.height());
            } else if (h < 0) {
                h = w * img.height() / std::max(1, img.width());
            }
        }
        if (w <= 0 || h <= 0)
            return; // an unknown picture without a size takes no room
        // A picture that could not be resolved but has a size keeps its room: one transparent
        // pixel is stretched over it.
        if (img.isNull()) {
            img = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
        }
        // The name is made from the node's id, so two elements with the same source do not share a
        // resource. The pixels have to be there under this name when Qt lays the picture out.
        const QString name = QStringLiteral("htimg:%1").arg(N->Id());
        D.addResource(QTextDocument::ImageResource, QUrl(name), img);
        EnsureBlock();
        FlushBreak();
        QTextImageFormat f;
        f.merge(CharFormat(N->Parent() && N->Parent()->IsElement() ? N->Parent() : nullptr, N->Id()));
        f.setName(name);
        f.setWidth(w);
        f.setHeight(h);
        const int pos = cur.position();
        cur.insertImage(f);
        // Qt stores a picture as one character, so its run has length 1 and positions keep
        // counting in characters.
        L.runs_.push_back({pos, 1, N->Id(), 0});
        // Lines have a fixed height, so the block has to be raised to the picture's height, or it
        // would overlap the line above.
        lineHeight_ = std::max(lineHeight_, h);
        lineStart_ = false;
        lastSpaceRun_ = -1;
    }

    void Rule(THtNode* N, const TBaseElementStyle& S)
    {
        CloseBlock();
        TFrame& F = frame_;
        F.pendingMargin = std::max(F.pendingMargin, S.Margin[sdTop]);
        THtNode* oldOwner = owner_;
        owner_ = N;
        // The rule needs a block of its own although it has no text. With owner_ set to the
        // element, the block takes the element's style.
        EnsureBlock();
        QTextBlockFormat bf;
        // Qt draws a horizontal line in a block that has this property, here over the full width.
        bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
        cur.mergeBlockFormat(bf);
        // The height is set and not raised as for text, so a rule is as high as its two borders
        // and at least 1 pixel. CloseBlock writes it to the block.
        lineHeight_ = std::max(1.0f, S.Border[sdTop].Width + S.Border[sdBottom].Width);
        CloseBlock();
        owner_ = oldOwner;
        F.pendingMargin = std::max(0.0f, S.Margin[sdBottom]);
    }

    // --- tables -------------------------------------------------------------

    static QTextLength LengthOf(const THtLength& L)
    {
        // A length that is neither pixels nor percent gives a variable length, which leaves the
        // width to Qt.
        if (L.unit == THtLength::Px)
            return QTextLength(QTextLength::FixedLength, L.value);
        if (L.unit == THtLength::Percent)
            return QTextLength(QTextLength::PercentageLength, L.value);
        return QTextLength();
    }

    void Table(TTableElement* T, const TBaseElementStyle& S)
    {
        const int rows = T->RowCount(), cols = T->ColCount();
        // A Qt table needs at least one row and one column, so an empty one is laid out as a plain
        // block.
        if (rows == 0 || cols == 0) {
            Block(T, S);
            return;
        }
        CloseBlock();
        TFrame& F = frame_;
        QTextTableFormat tf;
        tf.setBorderCollapse(S.BorderCollapse);
        // Qt has one border for all sides of a table, so the top side stands for the four.
        tf.setBorder(S.Border[sdTop].Width);
        tf.setBorderBrush(ToQColor(S.Border[sdTop].Color));
        tf.setBorderStyle(BorderStyleOf(S.Border[sdTop].Style));
        tf.setCellSpacing(S.BorderCollapse ? 0 : S.BorderSpacingH);
        tf.setCellPadding(0);
        tf.setMargin(0);
        // The top margin of the table collapses with the one pending, and fixed space is added: 5
        // fixed, 10 pending and a margin of 16 give 21.
        const float spacing = F.pendingFixed + std::max(F.pendingMargin, S.Margin[sdTop]);
        F.pendingFixed = F.pendingMargin = 0;
        tf.setTopMargin(spacing);
        tf.setLeftMargin(F.left + S.Margin[sdLeft]);
        tf.setRightMargin(F.right + S.Margin[sdRight]);
        tf.setWidth(LengthOf(S.Width));
        const QString align = T->GetAttribute(u"align").toLower();
        // The "align" attribute and automatic margins both place the table: two automatic margins
        // centre it, and a left one alone pushes it to the right.
        if (align == u"center" || (S.MarginAuto[sdLeft] && S.MarginAuto[sdRight]))
            tf.setAlignment(Qt::AlignHCenter);
        else if (align == u"right" || S.MarginAuto[sdLeft])
            tf.setAlignment(Qt::AlignRight);
        if (S.BackgroundPresent())
            tf.setBackground(BackgroundBrush(S.Background));
        QList<QTextLength> widths;
        for (int c = 0; c < cols; ++c) {
            QTextLength w;
            // A column takes its width from the first cell that starts in it, spans no other
            // column and has a width in pixels or percent. The loop ends when such a width is
            // found.
            for (int r = 0; r < rows && w.type() == QTextLength::VariableLength; ++r)
                if (TTableCell* cell = T->CellAt(r, c); cell && cell->Col() == c && cell->ColSpan() == 1)
                    w = LengthOf(cell->Style().Width);
            widths << w;
        }
        tf.setColumnWidthConstraints(widths);
        F.firstBlock = false;
        QTextTable* table = cur.insertTable(rows, cols, tf);
        L.tables_[T->Id()] = table;
        // These tables have their columns shared out again after the first layout. Nested ones are
        // left out: the room for them is that of a cell, while ShareColumns reckons from the text
        // width.
        if (tableDepth_ == 0
            && std::all_of(widths.begin(), widths.end(),
                           [](const QTextLength& w) { return w.type() == QTextLength::PercentageLength; })) {
            THtLayout::TColumnShares shares;
            shares.table = table;
            for (const QTextLength& w : widths)
                shares.percent.push_back(w.rawValue());
            L.shares_.push_back(std::move(shares));
        }
        // All cells are merged before any is filled, since merging moves content. A spanning cell
        // can turn up at each place it covers, so only the place where it starts counts. Spans are
        // cut at the grid's edge: a cell in column 1 of 3 with a span of 5 gets 2.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                TTableCell* cell = T->CellAt(r, c);
                if (!cell || cell->Row() != r || cell->Col() != c)
                    continue;
                const int rs = std::min(cell->RowSpan(), rows - r), cs = std::min(cell->ColSpan(), cols - c);
                if (rs > 1 || cs > 1)
                    table->mergeCells(r, c, rs, cs);
            }
        // The depth is raised only while the cells are written, so that Node compares tables
        // inside them with the cap.
        ++tableDepth_;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                TTableCell* cell = T->CellAt(r, c);
                if (cell && cell->Row() == r && cell->Col() == c)
                    Cell(table, cell, r, c, S.Border[sdTop].Width);
            }
        --tableDepth_;
        // The cursor goes to the last position in the table and one block on, which is the block
        // Qt keeps behind it.
        cur = table->lastCursorPosition();
        cur.movePosition(QTextCursor::NextBlock);
        // The block Qt keeps after a table serves the next content; unused
        // it is hidden.
        F.reuseBlock = true;
        F.firstBlock = false;
        spacers_.push_back(cur.block().position());
        // EnsureBlock uses this to put the spacing of the next block below the table, as long as
        // that block is the one noted here.
        afterTable_ = table;
        afterTablePos_ = cur.block().position();
        // The bottom margin waits, so that it can collapse with the top margin of what follows.
        F.pendingMargin = S.Margin[sdBottom];
    }

    void Cell(QTextTable* table, TTableCell* cell, int row, int col, float tableBorder)
    {
        const TBaseElementStyle& S = cell->Style();
        QTextTableCell qc = table->cellAt(row, col);
        // The whole writing state is put aside and restored at the end. Inside the cell, indents
        // and pending margins start at zero, and the cell is the owner whose style its blocks
        // take.
        const TFrame saved = frame_;
        THtNode* oldOwner = owner_;
        THtNode* oldItem = listItem_;
        QTextCursor oldCursor = cur;
        frame_ = TFrame();
        frame_.reuseBlock = true;
        owner_ = cell;
        listItem_ = nullptr;
        cur = qc.firstCursorPosition();
        // An empty cell is one line of its own font high.
        cur.mergeBlockCharFormat(CharFormat(cell, 0));
        const int start = cur.position();
        // EnsureBlock sees by these two that the cell's first block has its char format already
        // and does not merge it again.
        cellBlockOwner_ = cell;
        cellBlockPosition_ = start;
        Children(cell);
        // The last block has to be closed before the range is recorded and before the pending
        // margins are read for the bottom padding.
        CloseBlock();
        L.ranges_[cell->Id()] = {start, cur.position()};

        // The cell's format is also the char format of its first block. Qt
        // copies the whole format each time it asks a cell for its span,
        // many times per layout pass, so it carries the block's font only
        // where Qt reads it: an empty first line takes its height from it,
        // a list marker its font.
        const QTextBlock first = qc.firstCursorPosition().block();
        QTextTableCellFormat cf;
        if (first.length() <= 1 || first.textList())
            cf = qc.format().toTableCellFormat();
        // Margins at the ends of the cell become padding, because Qt would drop them: a padding of
        // 4 and a first paragraph with a margin of 12 give 16.
        cf.setTopPadding(S.Padding[sdTop] + frame_.topExtra);
        cf.setBottomPadding(S.Padding[sdBottom] + frame_.pendingFixed + std::max(0.0f, frame_.pendingMargin));
        cf.setLeftPadding(S.Padding[sdLeft]);
        cf.setRightPadding(S.Padding[sdRight]);
        // Every edge gets its own style: otherwise Qt draws the table's
        // border as a grid line. Without a table border an edge without a
        // width needs nothing: Qt copies a cell's whole format each time it
        // asks for its span, so every property counts in nested tables.
        const THtSide sides[4] = {sdTop, sdRight, sdBottom, sdLeft};
        for (THtSide side : sides) {
            const THtBorderSide& b = S.Border[side];
            const double w = b.Width;
            if (w <= 0 && tableBorder <= 0)
                continue;
            const QBrush brush(ToQColor(b.Color));
            // When the table has a border, an edge without a width is given the style None
            // expressly, so that it does not take over the table's line.
            const auto style = w > 0 ? BorderStyleOf(b.Style) : QTextFrameFormat::BorderStyle_None;
            switch (side) {
            case sdTop:
                cf.setTopBorder(w), cf.setTopBorderBrush(brush), cf.setTopBorderStyle(style);
                break;
            case sdRight:
                cf.setRightBorder(w), cf.setRightBorderBrush(brush), cf.setRightBorderStyle(style);
                break;
            case sdBottom:
                cf.setBottomBorder(w), cf.setBottomBorderBrush(brush), cf.setBottomBorderStyle(style);
                break;
            case sdLeft:
                cf.setLeftBorder(w), cf.setLeftBorderBrush(brush), cf.setLeftBorderStyle(style);
                break;
            }
        }
        if (S.BackgroundPresent())
            cf.setBackground(BackgroundBrush(S.Background));
        switch (S.VerticalAlign) {
        case THtVerticalAlign::Middle:
            cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            break;
        case THtVerticalAlign::Bottom:
            cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
            break;
        default:
            cf.setVerticalAlignment(QTextCharFormat::AlignTop);
            break;
        }
        qc.setFormat(cf);

        // The outer state returns, with the list item that may still be waiting for its marker and
        // the cursor as it was outside the cell.
        frame_ = saved;
        owner_ = oldOwner;
        listItem_ = oldItem;
        cur = oldCursor;
    }

    // Blocks Qt keeps after tables that no content used take no room.
    void HideSpacers()
    {
        for (int pos : spacers_) {
            QTextBlock b = D.findBlock(pos);
            // The length counts the block's separator, so more than 1 means that there is text. A
            // position that is no longer the start of a block is passed over.
            if (!b.isValid() || b.length() > 1 || b.position() != pos)
                continue;
            QTextCursor c(b);
            QTextBlockFormat bf;
            // The block cannot be removed, as Qt needs one after a table. Zero height, no margins
            // and a font of 1 pixel take its room away, and being invisible keeps
            // ComputeLineBlocks and BlockRangeRect from counting it.
            bf.setLineHeight(0, QTextBlockFormat::FixedHeight);
            bf.setTopMargin(0);
            bf.setBottomMargin(0);
            c.mergeBlockFormat(bf);
            QTextCharFormat cf;
            cf.setProperty(QTextFormat::FontPixelSize, 1);
            c.mergeBlockCharFormat(cf);
            b.setVisible(false);
        }
    }

    THtLayout& L;
    QTextDocument& D;
    QTextCursor cur;
    TFrame frame_;
    // The block element, or cell, whose style the next block takes. Null outside any of them.
    THtNode* owner_ = nullptr;
    // The list item whose marker is not written yet.
    THtNode* listItem_ = nullptr;
    bool open_ = false;
    // True at the start of a line and also after a collapsible space, so that a space that follows
    // is dropped.
    bool lineStart_ = true;
    // Index in the layout's runs of the last run if it ends with a collapsible space, else -1. An
    // index stays good when the vector grows.
    int lastSpaceRun_ = -1;
    // The largest line height met in the open block so far.
    float lineHeight_ = 0;
    float blockLineHeight_ = 0; // the line height the open block was given
    bool pendingBreak_ = false;
    QTextCharFormat breakFormat_;
    uint32_t breakNode_ = 0;
    int breakOffset_ = 0;
    std::unordered_map<uint32_t, QTextCharFormat> formats_;
    // Formats by what they hold, shared by the blocks and elements alike.
    struct TCharKey {
        QString family;
        int size = 0, weight = 0;
        bool italic = false;
        int decorations = 0;
        TAlphaColor color = 0;
        int verticalAlign = 0;
        // The comparison covers each field, so two keys are equal only if their formats would be
        // too. A new field has to be added here as well.
        auto Tie() const { return std::tie(family, size, weight, italic, decorations, color, verticalAlign); }
        bool operator<(const TCharKey& o) const { return Tie() < o.Tie(); }
    };
    struct TBlockKey {
        float left, right, top, textIndent; // top < 0: no top margin
        int alignment;
        bool nonBreakable;
        float lineHeight;
        int listIndex;
        auto Tie() const { return std::tie(left, right, top, textIndent, alignment, nonBreakable, lineHeight, listIndex); }
        bool operator<(const TBlockKey& o) const { return Tie() < o.Tie(); }
    };
    std::map<TCharKey, QTextCharFormat> styleFormats_;
    std::map<TBlockKey, QTextBlockFormat> blockFormats_;
    // The list made for each parent of list items, by the parent's id.
    std::unordered_map<uint32_t, QTextList*> lists_;
    // Positions of the blocks after tables that no content has used, in rising order.
    std::vector<int> spacers_;
    QTextTable* afterTable_ = nullptr; // the table just written, and the block after it
    int afterTablePos_ = -1;
    int tableDepth_ = 0; // tables laid out as tables around the cursor
    // The cell whose first block was last given the cell's char format.
    const THtNode* cellBlockOwner_ = nullptr;
    int cellBlockPosition_ = -1;
};

// --- layout -------------------------------------------------------------------

THtLayout::THtLayout(THtDocument* document) : owner_(document) {}

THtLayout::~THtLayout() = default;

namespace {
// Counts the layouts of all documents together, one for each text width set.
uint64_t gLayoutsMade = 0;
} // namespace

uint64_t THtLayout::LayoutsMade() { return gLayoutsMade; }

void THtLayout::Build(float width)
{
    // The old document goes with its tables, so the table pointers kept in tables_ and shares_ are
    // void from here and are cleared below before they are used again.
    doc_ = std::make_unique<TSealedTextDocument>();
    doc_->documentLayout()->setPaintDevice(LayoutDevice96());
    // A null page size keeps Qt from laying out after every insertion while
    // the document is written (each cell's content would lay its table out
    // again, which compounds with nesting); the width set at the end lays
    // the whole document out once.
    doc_->setPageSize(QSizeF(0, 0));
    // Without a margin the layout's coordinates start at the content itself.
    doc_->setDocumentMargin(0);
    doc_->setUndoRedoEnabled(false);
    QTextOption opt = doc_->defaultTextOption();
    opt.setWrapMode(QTextOption::WordWrap);
    doc_->setDefaultTextOption(opt);
    if (THtNode* body = owner_->Body(); body && body->IsElement())
        doc_->setDefaultFont(body->Style().Font());
    runs_.clear();
    ranges_.clear();
    tables_.clear();
    shares_.clear();
    geometry_.clear();
    lines_.clear();
    linesValid_ = false;
    // One edit block around the writing: Qt then neither places the cursor
    // (which lays out the block it is in) after each insertion nor tells the
    // layout of every change; it hears of the whole document once.
    tableCap_ = TableDepthCapFor(owner_->Root());
    // The builder writes through a cursor of its own. The edit block belongs to the document, so
    // it covers those changes too.
    QTextCursor edit(doc_.get());
    edit.beginEditBlock();
    THtLayoutBuilder builder(*this, *doc_);
    builder.Run(owner_->Root());
    edit.endEditBlock();
    // The queries search the runs by position with upper_bound, which needs them sorted.
    std::sort(runs_.begin(), runs_.end(), [](const TRun& a, const TRun& b) { return a.Position < b.Position; });
    // The width is at least 1, since a document starts with width 0, and Qt reads a negative text
    // width as no limit at all.
    const qreal w = std::max<qreal>(1, width);
    doc_->setTextWidth(w);
    ++gLayoutsMade;
    // The columns' content widths are known once the document is laid out;
    // only a table whose columns then share the room otherwise than Qt did
    // is laid out again.
    if (!shares_.empty()) {
        // The smallest widths depend on the content and not on the text width, so they are
        // measured once here and SetWidth uses them again.
        MeasureColumns();
        if (ShareColumns(w)) {
            doc_->setTextWidth(w);
            ++gLayoutsMade;
        }
    }
}

void THtLayout::MeasureColumns()
{
    for (TColumnShares& s : shares_) {
        QTextTable* table = s.table;
        const int rows = table->rows(), cols = table->columns();
        s.minWidth.assign(size_t(cols), 0);
        // A table whose columns do not match the list of percentages is left as Qt laid it out.
        s.measured = cols == int(s.percent.size());
        for (int r = 0; r < rows && s.measured; ++r)
            for (int c = 0; c < cols && s.measured; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // A cell that spans columns is skipped, as its width cannot be put down to one of
                // them. The test of row and column skips the further places of a merged cell.
                if (cell.row() != r || cell.column() != c || cell.columnSpan() != 1)
                    continue;
                double content = 0;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    // A table inside: its width is not one of a block; Qt's
                    // own sharing stays.
                    if (it.currentFrame()) {
                        s.measured = false;
                        break;
                    }
                    const QTextBlock b = it.currentBlock();
                    if (!b.isValid() || !b.layout())
                        continue;
                    const QTextBlockFormat bf = b.blockFormat();
                    // The smallest width is that of the longest piece that cannot be broken, with
                    // the block's margins and a positive first-line indent.
                    content = std::max(content, b.layout()->minimumWidth() + bf.leftMargin() + bf.rightMargin()
                                                    + std::max<qreal>(0, bf.textIndent()));
                }
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                // Padding and borders count as well: a word 60 wide with 4 of padding and 1 of
                // border on each side needs a column of 70.
                s.minWidth[size_t(c)] = std::max(s.minWidth[size_t(c)], content + cf.leftPadding() + cf.rightPadding()
                                                                             + cf.leftBorder() + cf.rightBorder());
            }
        if (!s.measured)
            continue;
        // The room the percentages share is the text width less the
        // table's margins and its outer borders.
        const QTextTableFormat tf = table->format();
        s.extra = tf.leftMargin() + tf.rightMargin() + 2 * tf.border();
    }
}

bool THtLayout::ShareColumns(qreal width)
{
    std::vector<std::pair<QTextTable*, QList<QTextLength>>> changes;
    for (TColumnShares& s : shares_) {
        // A table without usable measures, or one whose margins and borders leave no room, keeps
        // the columns it has.
        const double room = width - s.extra;
        if (!s.measured || room <= 0)
            continue;
        const size_t n = s.percent.size();
        const double total = std::accumulate(s.percent.begin(), s.percent.end(), 0.0);
        std::vector<double> w(n);
        double shares = 0, wanted = 0, spare = 0;
        for (size_t i = 0; i < n; ++i) {
            // The percentages share the whole room (three columns of 33%
            // fill a table of 100%).
            const double share = total > 0 ? s.percent[i] * room / total : room / double(n);
            // No column gets less than its content needs, which can make the sum larger than the
            // room.
            w[i] = std::max(s.minWidth[i], share);
            shares += share;
            wanted += w[i];
            spare += w[i] - s.minWidth[i];
        }
        // The excess is taken from columns that have more than their smallest width, in proportion
        // to what they can spare. In a room of 300 with three equal shares and smallest widths of
        // 150, 50 and 50, the columns want 150, 100 and 100. They are 50 over and can spare 100,
        // so k is 0.5 and the result is 150, 75 and 75.
        if (wanted > shares && spare > 0) {
            // With k limited to 1 no column falls below its smallest width. If those do not fit
            // together, the table stays wider than the room.
            const double k = std::min(1.0, (wanted - shares) / spare);
            for (size_t i = 0; i < n; ++i)
                w[i] -= (w[i] - s.minWidth[i]) * k;
        }
        QList<QTextLength> widths;
        // The widths go back to Qt as percentages of the room: 75 of 300 is 25.
        for (size_t i = 0; i < n; ++i)
            widths << QTextLength(QTextLength::PercentageLength, w[i] * 100 / room);
        // Only tables whose widths really change are collected. With none, the caller is spared
        // the second layout.
        if (s.table->format().columnWidthConstraints() != widths)
            changes.emplace_back(s.table, std::move(widths));
    }
    if (changes.empty())
        return false;
    // A null page size keeps Qt from laying out at each change; the caller
    // sets the width, which lays the document out once.
    doc_->setPageSize(QSizeF(0, 0));
    for (auto& [table, widths] : changes) {
        QTextTableFormat tf = table->format();
        tf.setColumnWidthConstraints(widths);
        table->setFormat(tf);
    }
    return true;
}

float THtLayout::FittingWidth(float width) const
{
    const double laid = ContentSize().width();
    // The content is measured as it is laid out now, so width has to be the width of the current
    // layout. Half a pixel over counts as fitting.
    if (laid <= width + 0.5)
        return width;
    double need = laid;
    for (const TColumnShares& s : shares_) {
        const double room = width - s.extra;
        if (!s.measured || room <= 0)
            continue;
        const size_t n = s.percent.size();
        const double total = std::accumulate(s.percent.begin(), s.percent.end(), 0.0);
        double lack = 0;
        // Adds up what the columns lack when each gets its plain share. With a width of 300, three
        // equal shares and smallest widths of 150, 50 and 50, the first column lacks 50, and the
        // table asks for 350.
        for (size_t i = 0; i < n; ++i)
            lack += std::max(0.0, s.minWidth[i] - (total > 0 ? s.percent[i] * room / total : room / double(n)));
        need = std::max(need, width + lack);
    }
    return float(std::ceil(need));
}

void THtLayout::SetWidth(float width)
{
    // The same lower limit as in Build, so that asking for the same width again is recognised and
    // costs nothing.
    const qreal w = std::max<qreal>(1, width);
    if (doc_ && doc_->textWidth() != w) {
        // The new shares go in before the one layout at the new width.
        ShareColumns(w);
        doc_->setTextWidth(w);
        ++gLayoutsMade;
        // Both caches hold coordinates, which the new width changes. The runs and ranges hold
        // positions in the text, which stay the same.
        geometry_.clear();
        lines_.clear();
        linesValid_ = false;
    }
}

QSizeF THtLayout::ContentSize() const { return doc_ ? doc_->documentLayout()->documentSize() : QSizeF(); }

void THtLayout::Paint(QPainter& painter, const QPointF& origin, const THtPaintExtras* extras)
{
    if (!doc_)
        return;
    painter.save();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Anything drawn without a colour of its own comes out black and does not follow the palette
    // of the application.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    if (extras) {
        // An empty selection is not drawn. The end may lie before the start, as the cursor keeps
        // one as its anchor and the other as its position.
        if (extras->SelectionStart >= 0 && extras->SelectionEnd != extras->SelectionStart) {
            QAbstractTextDocumentLayout::Selection sel;
            sel.cursor = QTextCursor(doc_.get());
            // The character count includes the separator of the last block, so the last position a
            // cursor can take is one less.
            sel.cursor.setPosition(std::clamp(extras->SelectionStart, 0, doc_->characterCount() - 1));
            sel.cursor.setPosition(std::clamp(extras->SelectionEnd, 0, doc_->characterCount() - 1),
                                   QTextCursor::KeepAnchor);
            sel.format.setBackground(ToQColor(extras->SelectionColor));
            ctx.selections << sel;
        }
        ctx.cursorPosition = extras->CaretPosition;
    }
    doc_->documentLayout()->draw(&painter, ctx);
    painter.restore();
}

int THtLayout::HitTest(const QPointF& point) const
{
    // The fuzzy search gives the nearest position when the point is beside the text, where an
    // exact one would find nothing.
    return doc_ ? doc_->documentLayout()->hitTest(point, Qt::FuzzyHit) : -1;
}

bool THtLayout::PositionToNode(int position, THtNode*& node, int& offset) const
{
    // Both results are set first, so they are defined also when the answer is false.
    node = nullptr;
    offset = 0;
    // The run that holds the position, else the one that ends there.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), position,
                               [](int p, const TRun& r) { return p < r.Position; });
    const TRun* hit = nullptr;
    if (it != runs_.begin()) {
        const TRun& r = *(it - 1);
        // With runs at 0 to 5 and 5 to 8, position 5 belongs to the second run at offset 0, and
        // position 8, where no run begins, is the end of the second at offset 3.
        if (position < r.Position + r.Length || position == r.Position + r.Length)
            hit = &r;
    }
    if (!hit)
        return false;
    node = owner_->NodeById(hit->NodeId);
    if (!node)
        return false;
    offset = hit->Offset + (position - hit->Position);
    // For a picture or a "br" the node is given but the answer is false, as there is no text to
    // have an offset in.
    if (!node->IsTextNode()) {
        offset = 0;
        return false;
    }
    return true;
}

int THtLayout::PositionOf(const THtNode* node, int offset) const
{
    if (!node)
        return -1;
    if (node->IsTextNode() || node->IsLineBreak() || node->Tag() == u"img") {
        const TRun* before = nullptr;
        for (const TRun& r : runs_) {
            if (r.NodeId != node->Id())
                continue;
            // The offset lies in text that was not laid out, such as a dropped space. It goes to
            // the end of the run before, or to the start of the first one: for " ab" written from
            // offset 1, offset 0 gives the position of "a".
            if (offset < r.Offset)
                return before ? before->Position + before->Length : r.Position;
            // The end of a run counts as part of it, so the caret can stand behind the last
            // character.
            if (offset <= r.Offset + r.Length)
                return r.Position + (offset - r.Offset);
            before = &r;
        }
        // An offset past the last run goes to that run's end.
        if (before)
            return before->Position + before->Length;
    }
    // Ranges are recorded for elements only, so a text node without runs ends here with -1.
    const auto it = ranges_.find(node->Id());
    return it == ranges_.end() ? -1 : it->second.first;
}

std::pair<int, int> THtLayout::RangeOf(const THtNode* node) const
{
    if (!node)
        return {-1, -1};
    if (node->IsTextNode()) {
        // A text node can have several runs, split at its line feeds. The range goes from the
        // start of the first to the end of the last, and stays (-1, -1) if there is none.
        int first = -1, last = -1;
        for (const TRun& r : runs_)
            if (r.NodeId == node->Id()) {
                if (first < 0)
                    first = r.Position;
                last = r.Position + r.Length;
            }
        return {first, last};
    }
    const auto it = ranges_.find(node->Id());
    return it == ranges_.end() ? std::pair<int, int>(-1, -1) : it->second;
}

QRectF THtLayout::CaretRect(int position) const
{
    if (!doc_)
        return QRectF();
    const QTextBlock b = doc_->findBlock(position);
    if (!b.isValid() || !b.layout())
        return QRectF();
    const QRectF br = doc_->documentLayout()->blockBoundingRect(b);
    const int rel = position - b.position();
    // A block without a line at this position gives a caret at its left edge, as high as the
    // block.
    const QTextLine line = b.layout()->lineForTextPosition(rel);
    if (!line.isValid())
        return QRectF(br.topLeft(), QSizeF(1, br.height()));
    const qreal x = line.cursorToX(rel);
    // The line's coordinates count from the block, so the block's corner is added. The caret is 1
    // wide.
    return QRectF(br.left() + x, br.top() + line.y(), 1, line.height());
}

void THtLayout::ComputeLineBlocks()
{
    lines_.clear();
    linesValid_ = true;
    if (!doc_)
        return;
    QAbstractTextDocumentLayout* dl = doc_->documentLayout();
    // Lines are numbered through the whole document, so equal numbers mean the same line, also
    // across blocks.
    int lineIndex = 0;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        if (!b.isVisible() || !b.layout())
            continue;
        const QTextLayout* tl = b.layout();
        const QRectF br = dl->blockBoundingRect(b);
        const QTextBlockFormat bf = b.blockFormat();
        const bool fixed = bf.lineHeightType() == QTextBlockFormat::FixedHeight;
        const QString text = b.text();
        for (int i = 0; i < tl->lineCount(); ++i, ++lineIndex) {
            const QTextLine line = tl->lineAt(i);
            // For a fixed height the box is reckoned from the baseline. With a height of 20, an
            // ascent of 12 and no leading, the top lies 12 - 16 = -4 from the line's y, so the
            // baseline is 16 below it, which is 80 % of 20.
            const qreal height = fixed ? bf.lineHeight() : line.height();
            // With a fixed height Qt puts the baseline at 80 % of the line.
            const qreal top = br.top() + line.y()
                + (fixed ? line.ascent() + std::max<qreal>(0, line.leading()) - 0.8 * height : 0);
            const qreal baseline = br.top() + line.y() + line.ascent();
            const int lineStart = b.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            // Finds the last run that starts at or before the line, since a wrapped run begins on
            // an earlier line. The loop then takes the runs up to the line's end.
            auto it = std::upper_bound(runs_.begin(), runs_.end(), lineStart,
                                       [](int p, const TRun& r) { return p < r.Position; });
            if (it != runs_.begin())
                --it;
            for (; it != runs_.end() && it->Position < lineEnd; ++it) {
                // The run is cut to the part on this line. A run that ends before the line leaves
                // nothing and is skipped.
                const int s = std::max(it->Position, lineStart);
                const int e = std::min(it->Position + it->Length, lineEnd);
                if (e <= s)
                    continue;
                const THtNode* node = owner_->NodeById(it->NodeId);
                if (!node || !node->IsTextNode())
                    continue;
                QString piece = text.mid(s - b.position(), e - s);
                // A line break takes up a position but is not part of the visible text.
                piece.remove(QChar(0x2028));
                const qreal x1 = br.left() + line.cursorToX(s - b.position());
                const qreal x2 = br.left() + line.cursorToX(e - b.position());
                THtLineBlocks& blocks = lines_[it->NodeId];
                auto& list = blocks.Blocks();
                // Runs of one node on the same line, such as a text and the line feed after it,
                // are joined into one block that reaches to the right end of the last.
                if (!list.empty() && list.back().Line == lineIndex) {
                    list.back().Text += piece;
                    list.back().Width = float(std::max<qreal>(x2, list.back().Left + list.back().Width) - list.back().Left);
                    continue;
                }
                THtLineBlock lb;
                lb.Text = piece;
                lb.Top = float(top);
                // In right-to-left text the end lies left of the start, so the smaller value is
                // the left edge and the width is the distance.
                lb.Left = float(std::min(x1, x2));
                lb.Width = float(std::fabs(x2 - x1));
                lb.Height = float(height);
                lb.Baseline = float(baseline);
                lb.Line = lineIndex;
                // The offset in the node's text where this piece begins: a run at position 10 with
                // offset 0 that wraps at position 18 gives 8 for its second line.
                lb.Start = it->Offset + (s - it->Position);
                list.push_back(lb);
            }
        }
    }
}

const THtLineBlocks& THtLayout::LineBlocksOf(const THtNode* node)
{
    static const THtLineBlocks none;
    // The lines of all nodes are worked out together at the first request and kept until a new
    // Build or another width.
    if (!linesValid_)
        ComputeLineBlocks();
    const auto it = lines_.find(node->Id());
    return it == lines_.end() ? none : it->second;
}

QRectF THtLayout::BlockRangeRect(int first, int last) const
{
    QRectF r;
    if (!doc_)
        return r;
    // Whole blocks are joined, so for an inline element the result is the box of the paragraphs it
    // lies in, not just of its words.
    for (QTextBlock b = doc_->findBlock(first); b.isValid() && b.position() <= last; b = b.next()) {
        if (!b.isVisible())
            continue;
        const QRectF br = doc_->documentLayout()->blockBoundingRect(b);
        r = r.isNull() ? br : r.united(br);
    }
    return r;
}

QRectF THtLayout::BoundsOf(const THtNode* node)
{
    if (!doc_ || !node)
        return QRectF();
    if (node->IsTextNode()) {
        QRectF r;
        // A text node has exact boxes, one for each line it is on, and its bounds enclose them.
        for (const THtLineBlock& lb : LineBlocksOf(node).Blocks()) {
            const QRectF one(lb.Left, lb.Top, lb.Width, lb.Height);
            r = r.isNull() ? one : r.united(one);
        }
        return r;
    }
    if (const auto t = tables_.find(node->Id()); t != tables_.end())
        return doc_->documentLayout()->frameBoundingRect(t->second);
    // A cell of a table written as a Qt table gets its box from the grid, from the edge of its
    // first row and column to the end of the last ones it spans, cut at the grid's edge. Without
    // grid geometry the blocks of its range are used.
    if (const TTableCell* cell = dynamic_cast<const TTableCell*>(node)) {
        const TTableElement* table = cell->Table();
        const TTableGeometry* g = table ? GeometryOf(table) : nullptr;
        const int r = cell->Row(), c = cell->Col();
        if (g && r >= 0 && c >= 0) {
            const int r2 = std::min(int(g->rowTop.size()) - 1, r + cell->RowSpan() - 1);
            const int c2 = std::min(int(g->colLeft.size()) - 1, c + cell->ColSpan() - 1);
            return QRectF(QPointF(g->colLeft[size_t(c)], g->rowTop[size_t(r)]),
                          QPointF(g->colLeft[size_t(c2)] + g->colWidth[size_t(c2)],
                                  g->rowTop[size_t(r2)] + g->rowHeight[size_t(r2)]));
        }
    }
    const auto it = ranges_.find(node->Id());
    if (it == ranges_.end())
        return QRectF();
    return BlockRangeRect(it->second.first, std::max(it->second.first, it->second.second - 1));
}

const THtLayout::TTableGeometry* THtLayout::GeometryOf(const TTableElement* table)
{
    const auto hit = geometry_.find(table->Id());
    if (hit != geometry_.end())
        return &hit->second;
    // A table that was not written as a Qt table, for instance one beyond the depth cap, has no
    // entry and gives null.
    const auto t = tables_.find(table->Id());
    if (t == tables_.end())
        return nullptr;
    QTextTable* qt = t->second;
    QAbstractTextDocumentLayout* dl = doc_->documentLayout();
    const int rows = qt->rows(), cols = qt->columns();
    TTableGeometry g;
    // 1e9 marks a column or row that no cell has set yet; the loops at the end look for values
    // above 1e8.
    g.colLeft.assign(size_t(cols), 1e9f);
    g.colWidth.assign(size_t(cols), 0);
    g.rowTop.assign(size_t(rows), 1e9f);
    g.rowHeight.assign(size_t(rows), 0);
    // A cell's box from its content, its padding and its borders; the
    // tallest cell of a row sits at the row's top whatever its alignment.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = qt->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            QRectF content;
            qreal left = 1e9, right = -1e9;
            // The blocks from the cell's first to its last position are joined, among them those
            // of tables inside the cell.
            for (QTextBlock b = doc_->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
                 b = b.next()) {
                const QRectF br = dl->blockBoundingRect(b);
                content = content.isNull() ? br : content.united(br);
                const QTextBlockFormat bf = b.blockFormat();
                if (b.layout() && b.layout()->lineCount() > 0) {
                    // The width of a line is the room it was given and not that of its text, so
                    // with the block's margins it yields the content width of the cell, also when
                    // the text is short.
                    const QTextLine line = b.layout()->lineAt(b.layout()->lineCount() - 1);
                    left = std::min(left, br.left() + line.x() - bf.leftMargin());
                    right = std::max(right, br.left() + line.x() + line.width() + bf.rightMargin());
                }
            }
            if (content.isNull())
                continue;
            // No block in the cell had a line, so the united box of the blocks has to serve.
            if (left > right) {
                left = content.left();
                right = content.right();
            }
            // The content box is widened by padding and border on each side: content at 20 with a
            // padding of 4 and a border of 1 starts at 15.
            const qreal top = content.top() - cf.topPadding() - cf.topBorder();
            const qreal height = content.height() + cf.topPadding() + cf.bottomPadding() + cf.topBorder()
                + cf.bottomBorder();
            const qreal x = left - cf.leftPadding() - cf.leftBorder();
            const qreal width = right - left + cf.leftPadding() + cf.rightPadding() + cf.leftBorder() + cf.rightBorder();
            // Only cells that span one row, or one column below, set its size. A spanning cell
            // would make a single row or column as large as all of those it covers.
            if (cell.rowSpan() == 1) {
                g.rowTop[size_t(r)] = std::min(g.rowTop[size_t(r)], float(top));
                g.rowHeight[size_t(r)] = std::max(g.rowHeight[size_t(r)], float(height));
            }
            if (cell.columnSpan() == 1) {
                g.colLeft[size_t(c)] = std::min(g.colLeft[size_t(c)], float(x));
                g.colWidth[size_t(c)] = std::max(g.colWidth[size_t(c)], float(width));
            }
        }
    // Rows or columns made only of spanned cells follow their neighbours.
    const QRectF frame = dl->frameBoundingRect(qt);
    // Going from the first to the last, each row already has its neighbour above settled: after a
    // row at 50 that is 20 high, an unset one goes to 70 with height 0. An unset first row starts
    // at the table's frame.
    for (int r = 0; r < rows; ++r)
        if (g.rowTop[size_t(r)] > 1e8f)
            g.rowTop[size_t(r)] = r > 0 ? g.rowTop[size_t(r - 1)] + g.rowHeight[size_t(r - 1)] : float(frame.top());
    for (int c = 0; c < cols; ++c)
        if (g.colLeft[size_t(c)] > 1e8f)
            g.colLeft[size_t(c)] = c > 0 ? g.colLeft[size_t(c - 1)] + g.colWidth[size_t(c - 1)] : float(frame.left());
    // The result is kept by the table's id until Build or a new width clears the cache.
    return &geometry_.emplace(table->Id(), std::move(g)).first->second;
}

std::pair<float, float> THtLayout::ColumnGeometry(const TTableElement* table, int col)
{
    const TTableGeometry* g = table ? GeometryOf(table) : nullptr;
    // Without grid geometry, or for a column outside the grid, the answer is (0, 0).
    if (!g || col < 0 || col >= int(g->colLeft.size()))
        return {0, 0};
    return {g->colLeft[size_t(col)], g->colWidth[size_t(col)]};
}

std::pair<float, float> THtLayout::RowGeometry(const TTableRow* row)
{
    const TTableElement* table = row ? row->Table() : nullptr;
    const TTableGeometry* g = table ? GeometryOf(table) : nullptr;
    // A null row gives the index -1 and with it (0, 0), as does a row whose table was not written
    // as a Qt table.
    const int r = row ? row->RowIndex() : -1;
    if (!g || r < 0 || r >= int(g->rowTop.size()))
        return {0, 0};
    return {g->rowTop[size_t(r)], g->rowHeight[size_t(r)]};
}
