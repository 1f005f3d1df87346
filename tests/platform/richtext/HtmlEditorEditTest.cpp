// The rich-text editor's editing commands on the tree: typing, blocks,
// deleting, history, styles and the clipboard.
#include "platform/richtext/HtmlEditor.h"
#include "platform/richtext/HtStyle.h"

#include <QInputMethodEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Drives a THtmlEditor through key presses and direct commands on a small HTML document, then
// compares the body's markup with the expected string. A test builds a TEditor from HTML, finds a
// text node by its exact content, puts the caret or a selection there, and acts. Positions handed
// to the editor count from 1, so position 1 is before the first character. Edits change and split
// text nodes, so a later lookup has to use the content as it stands by then.
struct TEditor {
    THtmlEditor ed;
    explicit TEditor(const QString& html, float width = 400)
    {
        ed.SetSize(width, 100);
        ed.SetStyles(QStringLiteral("body{font-family:Arial;font-size:16px;margin:0} p{margin:0}"));
        ed.SetHTML(html);
        ed.SetPreserveStyleOnNewBlock(true);
    }
    // Walks the tree in NextElement order and returns the first text node whose content matches
    // exactly, or null if there is none. Part of a node's text does not match: after an edit turns
    // "cd" into "cXYd", looking for "cd" finds nothing.
    THtNode* Text(const QString& content)
    {
        for (THtNode* n = ed.Doc()->Root(); n; n = n->NextElement())
            if (n->IsTextNode() && n->IsText() && n->Text() == content)
                return n;
        return nullptr;
    }
    // Caret inside the text node whose text is content, before character at.
    void Caret(const QString& content, int at)
    {
        ed.ClearSelection();
        ed.CarettoElement(Text(content), at + 1);
    }
    QString Body() const { return ed.Doc()->BodyHTML(); }
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString())
    {
        ed.KeyPress(key, text, m);
    }
    // Sends one key press per UTF-16 unit, with key code 0 and the character as the key's text.
    void Type(const QString& s)
    {
        for (QChar c : s)
            ed.KeyPress(0, QString(c), Qt::NoModifier);
    }
};

} // namespace

TEST(HtmlEditorEdit, TypingGoesIntoTheCaretsTextAndStyle)
{
    TEditor t(QStringLiteral("<p>ab<b>cd</b></p>"));
    t.Caret(QStringLiteral("cd"), 1);
    t.Type(QStringLiteral("XY"));
    EXPECT_EQ(t.Body(), QStringLiteral("<p>ab<b>cXYd</b></p>"));
    // The caret started at 1 + 1 = 2 and moved one position for each of the two typed characters.
    EXPECT_EQ(t.ed.CaretPos(), 4);
}

TEST(HtmlEditorEdit, ShiftWithACaretKeySelectsWhatTheCaretPassesOver)
{
    // Each key with Shift from a caret in "hello world", then a typed X replaces the selection.
    struct TCase {
        int key;
        Qt::KeyboardModifiers mods;
        int from;
        int presses;
        const char* after;
    };
    // Ctrl+Shift+Right from 0 stops at 6, before "world", so the blank is selected too and X lands
    // directly against "world". Ctrl+Shift+Left from 11 also stops at 6, which leaves the blank in
    // place.
    const TCase cases[] = {
        {Qt::Key_Right, Qt::ShiftModifier, 0, 5, "<p>X world</p>"},
        {Qt::Key_Left, Qt::ShiftModifier, 11, 5, "<p>hello X</p>"},
        // A word to the right ends at the next word.
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 0, 1, "<p>Xworld</p>"},
        {Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier, 11, 1, "<p>hello X</p>"},
        {Qt::Key_End, Qt::ShiftModifier, 6, 1, "<p>hello X</p>"},
        {Qt::Key_Home, Qt::ShiftModifier, 5, 1, "<p>X world</p>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from));
        TEditor t(QStringLiteral("<p>hello world</p>"));
        t.Caret(QStringLiteral("hello world"), c.from);
        for (int i = 0; i < c.presses; ++i)
            t.Key(c.key, c.mods);
        t.Type(QStringLiteral("X"));
        // A blank may be held as a no-break space, so those are turned into plain blanks before
        // comparing. The replacement works on a copy because QString::replace changes the string
        // in place.
        EXPECT_EQ(QString(t.Body()).replace(QChar(0xA0), u' '), QLatin1String(c.after));
    }
}

TEST(HtmlEditorEdit, BlanksStayVisibleAndTypedTextIsNeverReformatted)
{
    TEditor t(QStringLiteral("<p>x</p>"));
    t.Caret(QStringLiteral("x"), 1);
    // The input has leading, doubled and trailing blanks, which HTML would normally collapse, and
    // also the beginnings of a numbered list and of a web address.
    t.Type(QStringLiteral("  1. http://x "));
    const QString text = t.ed.Doc()->Body()->TextContent();
    EXPECT_EQ(QString(text).replace(QChar(0xA0), u' '), QStringLiteral("x  1. http://x "));
    // The two "<" are those of the opening and closing p tags; a link, list or line break would
    // add more.
    EXPECT_EQ(t.Body().count(u'<'), 2) << t.Body().toStdString(); // still one paragraph, no link or list
}

TEST(HtmlEditorEdit, EnterSplitsTheBlockKeepingItsKindAndInlineStyle)
{
    TEditor t(QStringLiteral("<h2 style=\"color:red\">ab<b>cd</b></h2>"));
    t.Caret(QStringLiteral("cd"), 1);
    t.Key(Qt::Key_Return);
    // The split falls inside the b element, so both halves need their own b. The new heading also
    // repeats the tag and the style attribute of the old one.
    EXPECT_EQ(t.Body(), QStringLiteral("<h2 style=\"color:red\">ab<b>c</b></h2><h2 style=\"color:red\"><b>d</b></h2>"));
    t.Type(QStringLiteral("Z"));
    EXPECT_EQ(t.Body(), QStringLiteral("<h2 style=\"color:red\">ab<b>c</b></h2><h2 style=\"color:red\"><b>Zd</b></h2>"));
    // Enter at the end makes an empty block of the same kind holding a placeholder.
    t.Key(Qt::Key_End);
    t.Key(Qt::Key_Return);
    t.Type(QStringLiteral("q"));
    // The last block holds only q, so typing replaced the placeholder and still picked up the bold
    // of the block before it.
    EXPECT_TRUE(t.Body().endsWith(QStringLiteral("<h2 style=\"color:red\"><b>q</b></h2>"))) << t.Body().toStdString();
}

// The first Enter at the end of an item adds an empty item; the second, pressed in that empty
// item, takes it out of its list. In a top-level list it becomes a paragraph, and items after it
// go into a second list with the same attributes. In a nested list it becomes an item of the outer
// list.
TEST(HtmlEditorEdit, EnterInAnEmptyListItemLeavesTheList)
{
    struct TCase {
        const char* name;
        const char* html;
        const char* caretText; // the caret goes to this text's end
        const char* expected;  // after Enter, Enter and typing "z"
    };
    const TCase cases[] = {
        {"last item", "<ul><li>a</li><li>b</li></ul>", "b", "<ul><li>a</li><li>b</li></ul><p>z</p>"},
        {"middle item splits the list", "<ol style=\"color:red\"><li>a</li><li>b</li></ol>", "a",
         "<ol style=\"color:red\"><li>a</li></ol><p>z</p><ol style=\"color:red\"><li>b</li></ol>"},
        {"nested item goes to the outer list", "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", "b",
         "<ul><li>a<ul><li>b</li></ul></li><li>z</li><li>c</li></ul>"},
        {"item style stays", "<ul><li><b>a</b></li></ul>", "a", "<ul><li><b>a</b></li></ul><p><b>z</b></p>"},
    };
    for (const TCase& c : cases) {
        TEditor t(QString::fromUtf8(c.html));
        const QString text = QString::fromUtf8(c.caretText);
        t.Caret(text, int(text.size()));
        t.Key(Qt::Key_Return);
        t.Key(Qt::Key_Return);
        t.Type(QStringLiteral("z"));
        EXPECT_EQ(t.Body(), QString::fromUtf8(c.expected)) << c.name;
        // One step each: the first undo brings the empty item back.
        t.Key(Qt::Key_Z, Qt::ControlModifier);
        t.Key(Qt::Key_Z, Qt::ControlModifier);
        // Enter, Enter and the typed z are three steps, so two undos leave just the first Enter
        // and its extra item: 2 + 1 = 3 in the first case. Counting "<li" finds opening tags only,
        // since closing ones begin with "</".
        EXPECT_EQ(t.Body().count(QStringLiteral("<li")), QString::fromUtf8(c.html).count(QStringLiteral("<li")) + 1)
            << c.name << ": " << t.Body().toStdString();
    }
}

TEST(HtmlEditorEdit, ShiftEnterInsertsALineBreak)
{
    TEditor t(QStringLiteral("<p>abcd</p>"));
    t.Caret(QStringLiteral("abcd"), 2);
    t.Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(t.Body(), QStringLiteral("<p>ab<br/>cd</p>"));
    t.Key(Qt::Key_End);
    t.Key(Qt::Key_Return, Qt::ShiftModifier);
    t.Type(QStringLiteral("e"));
    // The second break was made at the very end of the paragraph; the e typed next stands after
    // it, on a line of its own.
    EXPECT_EQ(t.Body(), QStringLiteral("<p>ab<br/>cd<br/>e</p>"));
}

TEST(HtmlEditorEdit, BackspaceAndDeleteJoinBlocksButNeverCells)
{
    TEditor t(QStringLiteral("<p>ab</p><p><i>cd</i></p>"));
    t.Caret(QStringLiteral("cd"), 0);
    t.Key(Qt::Key_Backspace);
    EXPECT_EQ(t.Body(), QStringLiteral("<p>ab<i>cd</i></p>"));
    // After the join the caret stands at the seam between "ab" and "cd", so this Backspace removes
    // the b and the Delete below removes the c.
    t.Key(Qt::Key_Backspace);
    EXPECT_EQ(t.Body(), QStringLiteral("<p>a<i>cd</i></p>"));
    t.Key(Qt::Key_Delete);
    EXPECT_EQ(t.Body(), QStringLiteral("<p>a<i>d</i></p>"));

    TEditor cells(QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>"));
    cells.Caret(QStringLiteral("b"), 0);
    const QString before = cells.ed.HTML();
    // Backspace at the start of one cell and Delete at the end of the other both meet the cell
    // border, and neither may change the markup.
    cells.Key(Qt::Key_Backspace);
    cells.Caret(QStringLiteral("a"), 1);
    cells.Key(Qt::Key_Delete);
    EXPECT_EQ(cells.ed.HTML(), before);
}

TEST(HtmlEditorEdit, DeleteSelectionAcrossBlocksJoinsTheirRests)
{
    TEditor t(QStringLiteral("<p>abc</p><ul><li>one</li></ul><p>def</p>"));
    // Position 2 is after the a of "abc" and position 3 is after the e of "def". What remains is
    // "a" and "f", and the list in between goes entirely.
    t.ed.SelectRange(t.Text(QStringLiteral("abc")), 2, t.Text(QStringLiteral("def")), 3);
    t.ed.DeleteSelection();
    EXPECT_EQ(t.Body(), QStringLiteral("<p>af</p>"));
    EXPECT_EQ(t.ed.CaretPos(), 2);
}

TEST(HtmlEditorEdit, GraphemeClustersMoveAndDeleteWhole)
{
    // A flag (two regional indicators), e with a combining accent, a family emoji sequence.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    const QString accent = QString::fromUtf8("e\xCC\x81");
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    TEditor t(QStringLiteral("<p>a") + flag + accent + family + QStringLiteral("b</p>"));
    const QString all = QStringLiteral("a") + flag + accent + family + QStringLiteral("b");
    t.Caret(all, 1);
    t.Key(Qt::Key_Right);
    // The flag takes four UTF-16 units, so one key press moves the caret from index 1 to 5. The
    // accented e adds two units, which makes 7.
    EXPECT_EQ(t.ed.CaretPos() - 1, 1 + flag.size());
    t.Key(Qt::Key_Right);
    EXPECT_EQ(t.ed.CaretPos() - 1, 1 + flag.size() + accent.size());
    // One Delete removes the whole family sequence, eight UTF-16 units; removing less would leave
    // broken emoji or stray joiners behind.
    t.Key(Qt::Key_Delete);
    EXPECT_EQ(t.ed.Doc()->Body()->TextContent(), QStringLiteral("a") + flag + accent + QStringLiteral("b"));
    t.Key(Qt::Key_Backspace);
    EXPECT_EQ(t.ed.Doc()->Body()->TextContent(), QStringLiteral("a") + flag + QStringLiteral("b"));
    t.Key(Qt::Key_Left);
    EXPECT_EQ(t.ed.CaretPos(), 2);
}

TEST(HtmlEditorEdit, HistoryTakesTypingRunsAndCommandsAsOneStepEach)
{
    // The line break between the paragraphs and the repeated blanks would be lost if undo rebuilt
    // the markup in a normalised form.
    const QString html = QStringLiteral("<p>ab</p>\n<p>  odd   spacing  </p>");
    TEditor t(html);
    t.Caret(QStringLiteral("ab"), 2);
    t.Key(Qt::Key_Left);
    t.Key(Qt::Key_End);
    EXPECT_EQ(t.ed.HTML(), html); // moving changes nothing
    t.Type(QStringLiteral("cd"));
    t.Key(Qt::Key_Return);
    t.Type(QStringLiteral("ef"));
    // The first 24 characters are 11 for the first paragraph, 9 for the second, the line break,
    // and the next opening tag.
    EXPECT_EQ(t.Body().left(24), QStringLiteral("<p>abcd</p><p>ef</p>\n<p>")) << t.Body().toStdString();
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    // Undoing "ef" leaves the empty block made by Enter, which holds a no-break space as its
    // placeholder; it may be written as the character or as a numeric reference.
    EXPECT_TRUE(t.Body().startsWith(QStringLiteral("<p>abcd</p><p>\u00A0</p>")) || t.Body().startsWith(QStringLiteral("<p>abcd</p><p>&#160;</p>")))
        << t.Body().toStdString();
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(t.Body().startsWith(QStringLiteral("<p>abcd</p>\n")));
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.ed.HTML(), html); // byte for byte
    EXPECT_FALSE(t.ed.CanUndo());
    // Ctrl+Shift+Z and Ctrl+Y both redo. Three redos bring back "cd", the split and "ef", in that
    // order.
    t.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(t.Body().startsWith(QStringLiteral("<p>abcd</p>\n")));
    t.Key(Qt::Key_Y, Qt::ControlModifier);
    t.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(t.Body().startsWith(QStringLiteral("<p>abcd</p><p>ef</p>")));
}

TEST(HtmlEditorEdit, StylesApplyToTheSelectionOrToWhatIsTypedNext)
{
    TEditor t(QStringLiteral("<p>hello world</p>"));
    THtNode* text = t.Text(QStringLiteral("hello world"));
    // Positions 7 to 12 cover characters 6 to 10, the word "world".
    t.ed.SelectRange(text, 7, text, 12);
    t.ed.SetBold(true);
    EXPECT_EQ(t.Body(), QStringLiteral("<p>hello <span style=\"font-weight:bold;\">world</span></p>"));
    t.ed.SetFontFamily(QStringLiteral("Times New Roman"));
    // The second style joins the existing span instead of nesting another, and the selection has
    // survived the first command.
    EXPECT_EQ(t.Body(), QStringLiteral("<p>hello <span style=\"font-weight:bold;font-family:'Times New Roman';\">world</span></p>"));
    t.Caret(QStringLiteral("hello "), 0);
    t.ed.SetItalic(true);
    t.Type(QStringLiteral("I"));
    EXPECT_TRUE(t.Body().startsWith(QStringLiteral("<p><span style=\"font-style:italic;\">I</span>hello <span")));
    ASSERT_NE(t.ed.CurrentStyle(), nullptr);
    EXPECT_TRUE(t.ed.CurrentStyle()->Italic);
    t.ed.SetAlignment(thCenter);
    t.ed.SetListStyle(QStringLiteral("ul"));
    // The alignment belongs to the block, so it moves from the paragraph to the list item, and
    // from there to the heading.
    EXPECT_TRUE(t.Body().startsWith(QStringLiteral("<ul><li style=\"text-align:center;\">"))) << t.Body().toStdString();
    t.ed.SetBlockTag(QStringLiteral("h1"));
    EXPECT_TRUE(t.Body().startsWith(QStringLiteral("<h1 style=\"text-align:center;\">"))) << t.Body().toStdString();
}

TEST(HtmlEditorEdit, CopyGivesOurMarkupAndPlainText)
{
    TEditor t(QStringLiteral("<p>ab<b>cd</b></p><p>ef</p>"));
    t.ed.SelectRange(t.Text(QStringLiteral("cd")), 2, t.Text(QStringLiteral("ef")), 2);
    auto data = t.ed.SelectionMimeData();
    ASSERT_TRUE(data);
    // Elements cut by the selection are closed and reopened, so the d keeps its paragraph and its
    // bold. In plain text the block border becomes a line break.
    EXPECT_EQ(data->html(), QStringLiteral("<p><b>d</b></p><p>e</p>"));
    EXPECT_EQ(data->text(), QStringLiteral("d\ne"));
    t.ed.SelectRange(t.Text(QStringLiteral("ab")), 2, t.Text(QStringLiteral("cd")), 2);
    // A selection inside one paragraph is given without the paragraph's tags.
    EXPECT_EQ(t.ed.SelectedHTML(), QStringLiteral("b<b>c</b>"));
}

TEST(HtmlEditorEdit, PlainTextPastesAsBlocksInTheCaretsFormat)
{
    TEditor t(QStringLiteral("<p style=\"color:red\">ab</p>"));
    t.Caret(QStringLiteral("ab"), 1);
    QMimeData data;
    // CR LF counts as one break, like a single LF, which gives three lines. The first joins the
    // text before the caret, the last the text after it, and the middle one gets a block of its
    // own.
    data.setText(QStringLiteral("x\r\ny\nz"));
    EXPECT_TRUE(t.ed.PasteMimeData(&data));
    EXPECT_EQ(t.Body(), QStringLiteral("<p style=\"color:red\">ax</p><p style=\"color:red\">y</p><p style=\"color:red\">zb</p>"));
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.Body(), QStringLiteral("<p style=\"color:red\">ab</p>"));
    QMimeData big;
    // Even at one byte per character this is 8 bytes over the limit. The paste is refused as a
    // whole, not cut short.
    big.setText(QString(int(THtmlEditor::kMaxPasteBytes + 8), u'a'));
    EXPECT_FALSE(t.ed.PasteMimeData(&big));
    EXPECT_EQ(t.Body(), QStringLiteral("<p style=\"color:red\">ab</p>"));
}

TEST(HtmlEditorEdit, ImeCommitTypesAndPreeditOnlyShows)
{
    TEditor t(QStringLiteral("<p>ab</p>"));
    t.Caret(QStringLiteral("ab"), 1);
    QInputMethodEvent pre(QStringLiteral("e"), {});
    t.ed.InputMethodEvent(pre);
    EXPECT_EQ(t.ed.PreeditText(), QStringLiteral("e"));
    EXPECT_EQ(t.Body(), QStringLiteral("<p>ab</p>"));
    // This event has an empty preedit string, so the commit both ends the composition and inserts
    // the text.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xC3\xA9"));
    t.ed.InputMethodEvent(commit);
    EXPECT_TRUE(t.ed.PreeditText().isEmpty());
    // The literal is split because a hex escape runs on over following hex digits, and b is one.
    EXPECT_EQ(t.Body(), QString::fromUtf8("<p>a\xC3\xA9" "b</p>"));
    // This query counts from 0, unlike CaretPos: two characters stand before the caret.
    EXPECT_EQ(t.ed.InputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
}
