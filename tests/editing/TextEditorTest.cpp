// The rich-text editor on real views: what the object keeps when the edit
// is cancelled or accepted without typing, the box and margins it writes,
// typing through the view's keyboard focus, the menu request, the history
// and the input method.
#include "InplaceFixtures.h"
#include "editing/KRVHtmlEditor.h"
#include "editing/KRVTextEditor.h"
#include "model/KRVTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The line breaks, the indent and the runs of blanks are there on purpose: tests compare the
// stored markup with this string character by character, so a parse and rewrite that tidied them
// would show.
const QString kRich = QStringLiteral(
    "<body>\n  <p style=\"font-family:Arial;font-size:20px\">one <a href=\"https://example.org/\">link</a> two</p>\n"
    "  <p style=\"text-align:center\">  second   line </p>\n</body>");

// Adds a rich text with unequal left and right margins (10 and 20), so that swapped sides would be
// noticed.
struct TRichFixture : TInplaceFixture {
    TKRVText* rich = nullptr;
    TRichFixture()
    {
        rich = AddText(QRectF(250, 400, 300, 120), QString());
        rich->SetIsHTML(true);
        rich->SetMargins(QMarginsF(10, 0, 20, 0));
        rich->SetHTML(kRich);
    }
    // Clears the recorded actions after selecting, so a test sees those that opening caused. The
    // default point (0, 0) opens with the whole text selected, another point places the caret. The
    // answer is null if no text editor came up.
    TKRVTextEditor* OpenRich(QPointF at = QPointF())
    {
        Select(rich);
        actions.clear();
        sel->StartEdit(float(at.x()), float(at.y()));
        return dynamic_cast<TKRVTextEditor*>(sel->Editor());
    }
    // Looks the editor up on each call, because it is gone once the edit ends; null when no text
    // editor is open.
    TKRVHtmlEditor* Html() const
    {
        auto* e = dynamic_cast<TKRVTextEditor*>(sel->Editor());
        return e ? e->HtmlEditor() : nullptr;
    }
};

// The view in a window beside a field that takes the focus, as the side
// panels do, and a 2 x 2 table; keys go where the application sends them
// (to its focus widget).
struct TWindowFixture : TRichFixture {
    QWidget window;
    QLineEdit* field = nullptr;
    TKRVTable* table = nullptr;
    TWindowFixture()
    {
        auto* row = new QHBoxLayout(&window);
        view->setParent(&window);
        // The stretch of 1 gives the view the spare width and leaves the field at its natural
        // size.
        row->addWidget(view.get(), 1);
        field = new QLineEdit(&window);
        row->addWidget(field);
        window.resize(1000, 600);
        window.show();
        window.activateWindow();
        table = new TKRVTable(view->CNV());
        table->SetParent(slide);
        table->SetBoundsRect(QRectF(600, 100, 300, 60));
        table->SetHTML(QStringLiteral("<body><table style=\"width:100%\"><tr><td><p>a</p></td><td><p>b</p></td></tr>"
                                      "<tr><td><p>c</p></td><td><p>d</p></td></tr></table></body>"));
    }
    // The window is a member of this class and is destroyed before the base fixture's view. As a
    // child the view would be deleted by the window and then again by its own smart pointer, so it
    // is taken out first, after the open edit has been cancelled.
    ~TWindowFixture()
    {
        sel->EndEdit(false);
        view->setParent(nullptr);
    }
    // Waits until the window is active. Without that the application may have no focus widget, and
    // Press and Write would have no target.
    bool Active() { return QTest::qWaitForWindowActive(&window); }
    // Unlike OpenRich this also gives the view the keyboard focus, which keys sent to the focus
    // widget depend on.
    void Open(TKRVTextShape* o)
    {
        Select(o);
        sel->StartEdit(0, 0);
        view->setFocus();
    }
    // Keys to the application's focus widget, as typing does.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(static_cast<QWidget*>(nullptr), key, mods); }
    static void Write(const QString& text) { QTest::keyClicks(static_cast<QWidget*>(nullptr), text); }
    // Reads the cells in document order from the table's current panel, so after EndEdit it shows
    // what was stored. No-break spaces are dropped, as they would otherwise count as text.
    QStringList CellTexts() const
    {
        QStringList texts;
        for (THtNode* n = table->HtPanel()->Doc()->Body(); n; n = n->NextElement())
            if (n->AsCell())
                texts << n->TextContent().remove(QChar(0xA0)).trimmed();
        return texts;
    }
};

// Delivers the event to the view directly and synchronously. An empty commit leaves the commit
// string unset, so one call can stand for a preedit alone or for a commit alone.
void SendInputMethod(TfrmVIEW* view, const QString& preedit, const QString& commit)
{
    QInputMethodEvent e(preedit, {});
    if (!commit.isEmpty())
        e.setCommitString(commit);
    QApplication::sendEvent(view, &e);
}

} // namespace

TEST(TextEditor, OpeningStandsInForThePanelAndAcceptingUntouchedKeepsTheMarkup)
{
    TRichFixture f;
    // Kept from before opening, to show that the very same panel comes back afterwards and not a
    // new one.
    THtPanel* own = f.rich->HtPanel();
    TKRVTextEditor* editor = f.OpenRich();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f.rich->HtPanel(), editor->HtmlEditor()) << "the panels read the live editor";
    EXPECT_FALSE(own->Visible());
    EXPECT_TRUE(editor->AnyChanges()) << "fitting the box at the start counts as a change";
    EXPECT_TRUE(editor->IsAllSelected());
    EXPECT_EQ(f.Codes().back(), 25);
    f.sel->EndEdit(true);
    EXPECT_EQ(f.rich->HtPanel(), own);
    EXPECT_TRUE(own->Visible());
    // AnyChanges was already true, yet accepting must not rewrite the markup: that flag alone does
    // not mean that the text was edited.
    EXPECT_EQ(f.rich->HTML(), kRich);
    EXPECT_EQ(f.rich->BoundsRect(), QRectF(250, 400, 300, 120));
    EXPECT_NEAR(f.rich->Margins().left(), 10, 0.01);
    EXPECT_NEAR(f.rich->Margins().right(), 20, 0.01);
}

TEST(TextEditor, EscapeKeepsTheMarkupMarginsAndBox)
{
    TRichFixture f;
    f.OpenRich();
    // Opening selects the whole text; moving to the end drops the selection, so typing appends
    // instead of replacing everything.
    f.Key(Qt::Key_End, Qt::ControlModifier);
    f.Type(QStringLiteral("changed"));
    f.Key(Qt::Key_Escape);
    // Escape closes the editor by itself, without a call to EndEdit.
    EXPECT_EQ(f.sel->Editor(), nullptr);
    EXPECT_EQ(f.Find(4)->Data, QPoint(0, 1));
    EXPECT_EQ(f.rich->HTML(), kRich);
    EXPECT_EQ(f.rich->BoundsRect(), QRectF(250, 400, 300, 120));
    EXPECT_NEAR(f.rich->Margins().left(), 10, 0.01);
}

TEST(TextEditor, TypedTextStaysAsTypedAndALinkBesideItStays)
{
    TRichFixture f;
    f.OpenRich();
    f.Key(Qt::Key_End, Qt::ControlModifier);
    // A number with a dot and an address followed by a blank are what automatic lists and links
    // react to; neither may appear.
    f.Type(QStringLiteral("1. http://x "));
    // Typing just after the link.
    THtNode* afterLink = f.Html()->Doc()->Body()->NodebyName(u"a")->NextSibling();
    f.Html()->ClearSelection();
    // Positions in a text node count from 1, so 1 is in front of the blank of " two". The X
    // therefore lands between the link and that blank, outside the anchor.
    f.Html()->CarettoElement(afterLink, 1);
    f.Type(QStringLiteral("X"));
    f.sel->EndEdit(true);
    const QString html = f.rich->HTML();
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://example.org/\">link</a>X two"))) << html.toStdString();
    // The one link is the link of the original markup.
    EXPECT_EQ(html.count(QStringLiteral("<a ")), 1) << "no link was made";
    EXPECT_FALSE(html.contains(QStringLiteral("<ol"))) << "no list was made";
    // Blanks may be stored as no-break spaces, so they are made equal first. The blank typed after
    // the address does not appear at the end of this plain text.
    EXPECT_TRUE(QString(f.rich->GetPlainText(0)).replace(QChar(0xA0), u' ').endsWith(QStringLiteral("line 1. http://x")));
}

TEST(TextEditor, ABlankTypedAtTheEndOfAParagraphMovesTheCaretAndStays)
{
    TRichFixture f;
    // A second paragraph follows, so the blanks are typed at the end of a paragraph but not at the
    // end of the text.
    f.rich->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:20px\">abc</p>"
                                   "<p style=\"font-family:Arial;font-size:20px\">next</p></body>"));
    f.OpenRich();
    ASSERT_NE(f.Html(), nullptr);
    // The end of the first paragraph.
    f.Key(Qt::Key_Home, Qt::ControlModifier);
    f.Key(Qt::Key_End);
    // Asks for the caret rectangle anew on each call, so the values before and after a key can be
    // compared.
    const auto caretX = [&] { return f.Html()->Doc()->CaretRect(f.Html()->CaretPosition()).left(); };
    const double before = caretX();
    f.Type(QStringLiteral(" "));
    const double one = caretX();
    // HTML layout gives a plain blank at the end of a line no width, so the caret would stay put
    // although the text had changed. A step of more than 2 rules out mere rounding.
    EXPECT_GT(one, before + 2) << "the caret stood still";
    f.Type(QStringLiteral(" "));
    EXPECT_GT(caretX(), one + 2) << "a second blank";
    f.sel->EndEdit(true);
    const QString text = QString(f.rich->GetPlainText(0)).replace(QChar(0xA0), u' ');
    // Both blanks must be in the stored text, not just on the screen.
    EXPECT_TRUE(text.startsWith(QStringLiteral("abc  "))) << text.toStdString();

    // Opened again, the blanks are there to type after.
    f.OpenRich();
    f.Key(Qt::Key_Home, Qt::ControlModifier);
    f.Key(Qt::Key_End);
    // Had the blanks been lost on reopening, the letter would follow the c directly.
    f.Type(QStringLiteral("d"));
    f.sel->EndEdit(true);
    EXPECT_TRUE(QString(f.rich->GetPlainText(0)).replace(QChar(0xA0), u' ').startsWith(QStringLiteral("abc  d")))
        << f.rich->HTML().toStdString();
}

// Typing "ab", Return and typing "cd" make three steps. Ctrl+Z takes back "cd", the two commands
// take back Return and "ab"; redoing runs the same way forward, one command and two Ctrl+Y. Keys
// and commands share one history.
TEST(TextEditor, ControlZAndTheUndoCommandEachTakeOneStep)
{
    TRichFixture f;
    TKRVTextEditor* editor = f.OpenRich();
    f.Key(Qt::Key_End, Qt::ControlModifier);
    f.Type(QStringLiteral("ab"));
    f.Key(Qt::Key_Return);
    f.Type(QStringLiteral("cd"));
    const QString typed = f.Html()->Doc()->Body()->TextContent();
    ASSERT_TRUE(typed.endsWith(QStringLiteral("lineab")) || typed.contains(QStringLiteral("ab"))) << typed.toStdString();
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(f.Html()->Doc()->Body()->TextContent().contains(QStringLiteral("cd")));
    editor->Command(TKRVEditorCommand::editUndo, 0);
    editor->Command(TKRVEditorCommand::editUndo, 0);
    // With the three steps undone the markup is the original string again, blanks and line breaks
    // included.
    EXPECT_EQ(f.Html()->HTML(), kRich);
    editor->Command(TKRVEditorCommand::editRedo, 0);
    EXPECT_TRUE(f.Html()->Doc()->Body()->TextContent().contains(QStringLiteral("ab")));
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(f.Html()->Doc()->Body()->TextContent().contains(QStringLiteral("cd")));
}

TEST(TextEditor, ContentUnderTenHighGivesAFortyHighBox)
{
    TRichFixture f;
    f.rich->SetHTML(QStringLiteral("<body><p style=\"font-size:4px;line-height:4px;margin:0\">x</p></body>"));
    TKRVTextEditor* editor = f.OpenRich();
    // The sizer is measured in scaled units and the editor in its own: at a scale of 0.5 the sizer
    // would be 20 high and the editor still 41.
    const float k = float(editor->HtmlEditor()->Scale().x());
    EXPECT_NEAR(editor->HtmlEditor()->Height(), 41, 0.01);
    EXPECT_NEAR(editor->Sizer()->Height(), 40 * k, 0.01);
}

TEST(TextEditor, AcceptingWritesMarginsOfAFixedBoxAndMovesAnAutoSizedOne)
{
    {
        TRichFixture f;
        TKRVTextEditor* editor = f.OpenRich();
        TSelection* sizer = editor->Sizer();
        // The box is 300 wide, so a sizer at 50 with a width of 200 leaves 300 - 50 - 200 = 50 on
        // the right.
        sizer->SetBounds(50, sizer->Position().y(), 200, sizer->Height());
        f.Type(QStringLiteral("x"));
        f.sel->EndEdit(true);
        EXPECT_NEAR(f.rich->Margins().left(), 50, 0.01);
        EXPECT_NEAR(f.rich->Margins().right(), 50, 0.01);
        EXPECT_EQ(f.rich->BoundsRect(), QRectF(250, 400, 300, 120)) << "a fixed box keeps its place and size";
    }
    {
        TRichFixture f;
        f.rich->SetAutoSize(true);
        // Read after auto-size is switched on, since that may already change the box.
        const QRectF before = f.rich->BoundsRect();
        TKRVTextEditor* editor = f.OpenRich();
        TSelection* sizer = editor->Sizer();
        // With auto-size the box itself follows the sizer, 40 to the right and 100 narrower, where
        // the fixed box above turned the same kind of drag into margins.
        sizer->SetBounds(sizer->Position().x() + 40, sizer->Position().y(), sizer->Width() - 100, sizer->Height());
        f.sel->EndEdit(true);
        EXPECT_NEAR(f.rich->Position().x(), before.left() + 40, 0.5);
        EXPECT_NEAR(f.rich->Width(), before.width() - 100, 0.5);
    }
}

TEST(TextEditor, ARightClickAsksForTheMenuAndAClickPlacesTheCaret)
{
    TRichFixture f;
    f.OpenRich();
    const QPoint at = TInplaceFixture::CentreOf(f.Html());
    // Forgets what opening recorded, so that the request found below comes from the click.
    f.actions.clear();
    f.Click(at, Qt::RightButton);
    const TRecordedAction* menu = f.Find(30);
    ASSERT_NE(menu, nullptr);
    EXPECT_LE((menu->Data - at).manhattanLength(), 2);
    f.Click(at, Qt::LeftButton, Qt::ControlModifier);
    // Ctrl with the left button asks for the menu as well: one request from the right click and
    // one from this.
    EXPECT_EQ(f.Count(30), 2);
    f.sel->EndEdit(false);
    // Opening at a point puts the caret there with nothing selected.
    TKRVTextEditor* editor = f.OpenRich(QPointF(at));
    ASSERT_NE(editor, nullptr);
    // The contrast to opening at (0, 0), which selects the whole text.
    EXPECT_TRUE(editor->HtmlEditor()->Selection().IsEmpty());
    EXPECT_NE(editor->HtmlEditor()->Current(), nullptr);
}

TEST(TextEditor, TheInputMethodCommitsAndShowsItsPreeditApart)
{
    TRichFixture f;
    f.OpenRich();
    // Qt offers input method events and queries to widgets with this attribute, so it has to be
    // set while an editor is open.
    EXPECT_TRUE(f.view->testAttribute(Qt::WA_InputMethodEnabled));
    f.Key(Qt::Key_End, Qt::ControlModifier);
    SendInputMethod(f.view.get(), QString(), QStringLiteral("\u00e9"));
    EXPECT_TRUE(f.Html()->Doc()->Body()->TextContent().endsWith(QStringLiteral("\u00e9")));
    SendInputMethod(f.view.get(), QStringLiteral("ka"), QString());
    // Text still being composed is kept beside the document, so it reaches neither the markup nor,
    // if composing is abandoned, the stored text.
    EXPECT_EQ(f.Html()->PreeditText(), QStringLiteral("ka"));
    EXPECT_FALSE(f.Html()->Doc()->Body()->TextContent().contains(QStringLiteral("ka")));
    // The commit takes the place of the preedit: the new character follows the é directly and no
    // "ka" is left between them.
    SendInputMethod(f.view.get(), QString(), QStringLiteral("\u304b"));
    EXPECT_TRUE(f.Html()->Doc()->Body()->TextContent().endsWith(QStringLiteral("\u00e9\u304b")));
    // Called through QWidget, where the query is public; being virtual it still reaches the view's
    // own answer.
    const QRectF caret = static_cast<QWidget*>(f.view.get())->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    EXPECT_TRUE(f.rich->AbsoluteRect().adjusted(-2, -2, 2, 2).contains(caret.center()));
}

TEST(TextEditor, TextFormatsReadTheCaretAndApplyToTheSelection)
{
    TRichFixture f;
    TKRVTextEditor* editor = f.OpenRich();
    THtNode* one = f.Html()->Doc()->Body()->NodebyName(u"p")->FirstChild();
    // From position 1 up to 4 covers the three letters of "one" and leaves out the blank after
    // them.
    f.Html()->SelectRange(one, 1, one, 4);
    // The format is read at the caret, so the caret is put at the end of the selected word.
    f.Html()->CarettoElement(one, 4);
    EXPECT_FALSE(editor->IsAllSelected());
    TKRVTextFormat format;
    InitTextFormat(format);
    editor->GetCaretTextFormat(format);
    EXPECT_EQ(format.LineStyle, QStringLiteral("html/body/p"));
    EXPECT_EQ(format.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(format.FontSize, 20);
    EXPECT_EQ(format.bold, 0);
    TKRVTextFormat bold;
    // Starts from the neutral state, so bold is the one property applied; the span expected below
    // carries font-weight and nothing else.
    InitTextFormat(bold);
    bold.bold = 1;
    editor->ApplyTextFormat(bold);
    EXPECT_TRUE(f.Html()->HTML().contains(QStringLiteral("<span style=\"font-weight:bold;\">one</span>")))
        << f.Html()->HTML().toStdString();
}

TEST(TextEditor, TheSelectionsTextFormatsGoThroughTheOpenEditor)
{
    TRichFixture f;
    f.OpenRich();
    EXPECT_TRUE(f.sel->GetIsAllSelected());
    // The same word as in the test before, but formatted through the selection, which has to pass
    // the request on to the editor.
    THtNode* one = f.Html()->Doc()->Body()->NodebyName(u"p")->FirstChild();
    f.Html()->SelectRange(one, 1, one, 4);
    f.Html()->CarettoElement(one, 4);
    EXPECT_FALSE(f.sel->GetIsAllSelected());
    TKRVTextFormat read;
    f.sel->GetTextFormat(read);
    EXPECT_EQ(read.FontSize, 20);
    TKRVTextFormat italic;
    InitTextFormat(italic);
    italic.italic = 1;
    f.sel->SetTextFormat(italic, nullptr);
    ASSERT_NE(f.sel->Editor(), nullptr) << "a part of the text is formatted in the open editor";
    EXPECT_TRUE(f.Html()->HTML().contains(QStringLiteral("<span style=\"font-style:italic;\">one</span>")));
}

// Tab and Shift+Tab go from cell to cell in a table; in a text that is no
// table they go nowhere. Either way the focus stays with the open editor and
// every key typed after them reaches it.
TEST(TextEditor, TabMovesBetweenCellsAndNeverTakesTheKeysAway)
{
    TWindowFixture f;
    // The focus checks below mean nothing unless the window is active, so the test stops here
    // otherwise.
    ASSERT_TRUE(f.Active());
    f.Open(f.table);
    ASSERT_NE(f.Html(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), f.view.get());
    // Drops the selection and puts the caret in front of the "a" of the first cell.
    f.Press(Qt::Key_Home, Qt::ControlModifier);
    f.Write(QStringLiteral("1"));
    f.Press(Qt::Key_Tab);
    f.Write(QStringLiteral("2"));
    // Going back is tried in both forms, as Backtab here and as Tab with Shift further down, since
    // either may arrive for the same keys.
    f.Press(Qt::Key_Backtab, Qt::ShiftModifier);
    f.Write(QStringLiteral("3"));
    f.Press(Qt::Key_Tab);
    f.Press(Qt::Key_Tab);
    f.Write(QStringLiteral("4"));
    f.Press(Qt::Key_Tab, Qt::ShiftModifier);
    f.Write(QStringLiteral("5"));
    EXPECT_EQ(QApplication::focusWidget(), f.view.get());
    EXPECT_EQ(f.field->text(), QString());
    f.sel->EndEdit(true);
    // Entering a cell puts the caret at its start, so later digits stand first. The first cell
    // gets 1, then 3: "31a"; the second 2, then 5: "52b"; the third gets 4; the last is not
    // visited.
    EXPECT_EQ(f.CellTexts(), QStringList({QStringLiteral("31a"), QStringLiteral("52b"), QStringLiteral("4c"),
                                          QStringLiteral("d")}));

    f.Open(f.rich);
    f.Press(Qt::Key_End, Qt::ControlModifier);
    // Neither key may insert anything or move the caret here, which the adjoining "xy" at the end
    // proves.
    f.Press(Qt::Key_Tab);
    f.Write(QStringLiteral("x"));
    f.Press(Qt::Key_Backtab, Qt::ShiftModifier);
    f.Write(QStringLiteral("y"));
    EXPECT_EQ(QApplication::focusWidget(), f.view.get());
    EXPECT_EQ(f.field->text(), QString());
    f.sel->EndEdit(true);
    EXPECT_TRUE(f.rich->GetPlainText(0).endsWith(QStringLiteral("xy"))) << f.rich->HTML().toStdString();

    // Without an open editor Tab still leads on to the next field.
    f.Select(f.rich);
    // The edit has ended, so Tab is the ordinary step to the next widget again; keeping it is tied
    // to an open editor.
    f.Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
}
