// The plain-text editor on real views: the memo's text and size, the line
// breaks of what is applied, the commands, the menu request, the input
// method and the memo's own undo history.
#include "EventWaits.h"
#include "InplaceFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <gtest/gtest.h>

namespace {
// The event goes to the view, not to the memo, so a caller must have the memo focused for the text
// to reach it. The call is synchronous, and checks may follow at once.
void SendInputMethod(TfrmVIEW* view, const QString& preedit, const QString& commit)
{
    QList<QInputMethodEvent::Attribute> attributes;
    QInputMethodEvent e(preedit, attributes);
    // With an empty commit the event changes the preedit only; with an empty preedit and a commit
    // it ends the composition.
    if (!commit.isEmpty())
        e.setCommitString(commit);
    QApplication::sendEvent(view, &e);
}
} // namespace

TEST(PlainTextEditor, TheTextIsShownTrimmedAndCountsAsChanged)
{
    TInplaceFixture f;
    // Blanks surround the words in several forms: no-break spaces and a plain space in front, a
    // line break behind. All of them must be gone from the memo and from the applied text.
    f.text->SetHTML(QStringLiteral("<body><p style=\"font-size:20px\">&#160; &#160;hello world<br/></p></body>"));
    TKRVPlainTextEditor* editor = f.Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello world"));
    EXPECT_TRUE(editor->AnyChanges()) << "fitting the frame at the start counts as a change";
    EXPECT_GE(f.Count(25), 1);
    // The whole text is selected when the edit starts.
    EXPECT_EQ(f.Memo()->SelectedText(), QStringLiteral("hello world"));
    // Cleared so that the checks below count only what ending the edit raises, not what opening it
    // raised.
    f.actions.clear();
    f.sel->EndEdit(true);
    EXPECT_EQ(f.Find(4)->Data, QPoint(1, 1));
    EXPECT_EQ(f.text->GetPlainText(0), QStringLiteral("hello world"));
    EXPECT_EQ(f.Count(21), 1);
}

TEST(PlainTextEditor, EveryLineBreakBecomesOneBlank)
{
    // An empty text marks the case that is typed with real keys, Return included. The others hand
    // the memo their break in one insertion, without key handling.
    struct Case {
        const char* name;
        QString typed;
    };
    const Case cases[] = {
        {"Return", QString()},
        {"line separator", QStringLiteral("a\u2028b")},
        {"CR LF", QStringLiteral("a\r\nb")},
        {"CR", QStringLiteral("a\rb")},
        {"paragraph separator", QStringLiteral("a\u2029b")},
    };
    for (const Case& c : cases) {
        TInplaceFixture f;
        f.Open();
        if (c.typed.isEmpty()) {
            f.Type(QStringLiteral("a"));
            f.Key(Qt::Key_Return);
            f.Type(QStringLiteral("b"));
        } else {
            // The edit starts with the whole text selected, so the insertion replaces it. For CR
            // LF the two characters together must give one blank: "a b", not "a" and "b" two
            // blanks apart.
            f.Memo()->InsertText(c.typed);
        }
        f.sel->EndEdit(true);
        EXPECT_EQ(f.text->GetPlainText(0), QStringLiteral("a b")) << c.name;
        // Events still posted after the edit are handled while this case's view exists; the
        // fixture goes out of scope right after.
        QCoreApplication::processEvents();
    }
}

TEST(PlainTextEditor, AnEmptyMemoIsFortyHigh)
{
    TInplaceFixture f;
    f.Open();
    // One key empties the memo because the whole text is selected at the start.
    f.Key(Qt::Key_Delete);
    EXPECT_TRUE(f.Memo()->IsEmpty());
    EXPECT_FLOAT_EQ(f.Memo()->Height(), 40);
    // Text makes it follow the lines again.
    f.Type(QStringLiteral("one"));
    const float oneLine = f.Memo()->Height();
    // A single line is lower than 40, so that height belongs to the empty memo alone and is no
    // minimum for one with text.
    EXPECT_LT(oneLine, 40);
    f.Key(Qt::Key_Return);
    f.Type(QStringLiteral("two"));
    EXPECT_GT(f.Memo()->Height(), oneLine);
}

TEST(PlainTextEditor, SelectAllRaisesNoTextFormatChange)
{
    TInplaceFixture f;
    TKRVPlainTextEditor* editor = f.Open();
    // This drops the selection the edit starts with. Otherwise the command would find everything
    // selected already, and the checks on it would prove nothing.
    f.Key(Qt::Key_End);
    EXPECT_TRUE(f.Memo()->SelectedText().isEmpty());
    f.actions.clear();
    ASSERT_TRUE(editor->CanExecute(TKRVEditorCommand::editSelectAll, 0));
    editor->Command(TKRVEditorCommand::editSelectAll, 0);
    EXPECT_EQ(f.Memo()->SelectedText(), QStringLiteral("hello"));
    EXPECT_EQ(f.Count(25), 0);
    // Delete and typing do.
    editor->Command(TKRVEditorCommand::editDelete, 0);
    // The list is not cleared between the steps, so the counts add up: 1 after the deletion, 2
    // after the typed character.
    EXPECT_EQ(f.Count(25), 1);
    f.Type(QStringLiteral("x"));
    EXPECT_EQ(f.Count(25), 2);
}

TEST(PlainTextEditor, ClipboardCommandsWorkOnTheMemo)
{
    TInplaceFixture f;
    TKRVPlainTextEditor* editor = f.Open();
    editor->Command(TKRVEditorCommand::editCut, 0);
    EXPECT_TRUE(f.Memo()->IsEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
    // The first paste goes into the emptied memo and leaves the caret behind "hello" with nothing
    // selected, so the second appends instead of replacing.
    editor->Command(TKRVEditorCommand::editPaste, 0);
    editor->Command(TKRVEditorCommand::editPaste, 0);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hellohello"));
    // The window's shortcuts leave the memo its keys.
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QApplication::sendEvent(f.view.get(), &copy);
    EXPECT_TRUE(copy.isAccepted());
    QKeyEvent f5(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
    // A new event counts as accepted. It is ignored first so that the check below can tell whether
    // the view claimed F5; an unclaimed key stays free for the window's shortcuts.
    f5.ignore();
    QApplication::sendEvent(f.view.get(), &f5);
    EXPECT_FALSE(f5.isAccepted());
}

TEST(PlainTextEditor, RightClickAndControlClickAskForTheMenuAndOpenNone)
{
    TInplaceFixture f;
    f.Open();
    const QPoint at = TInplaceFixture::CentreOf(f.Memo()) - QPoint(40, 0);
    f.actions.clear();
    f.Click(at, Qt::RightButton);
    // This must stop the test on failure, because the next line dereferences the recorded action.
    ASSERT_EQ(f.Count(30), 1);
    EXPECT_EQ(f.Find(30)->Data, at);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_NE(f.sel->Editor(), nullptr);
    f.Click(at, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(f.Count(30), 2);
    // With Shift added the click is no menu request, so the count stays at 2.
    f.Click(at, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.Count(30), 2);
    EXPECT_EQ(f.Count(1), 0) << "not the canvas's context menu";
}

TEST(PlainTextEditor, TheInputMethodCommitsTextAndShowsItsPreeditApart)
{
    TInplaceFixture f;
    f.Open();
    EXPECT_TRUE(f.view->testAttribute(Qt::WA_InputMethodEnabled));
    // The caret goes behind the text and the selection is dropped, so the commit is added to
    // "hello" and does not replace it.
    f.Key(Qt::Key_End);
    SendInputMethod(f.view.get(), QString(), QStringLiteral("\u00e9"));
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello\u00e9"));

    // Both pictures are taken with nothing focused, so a blinking caret cannot be what makes them
    // differ. The focus has to return to the memo before each further input method event.
    f.view->Focus().SetFocused(nullptr);
    const QImage before = f.Render();
    f.Memo()->SetFocus();
    SendInputMethod(f.view.get(), QStringLiteral("ka"), QString());
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello\u00e9")) << "the preedit is not text";
    EXPECT_EQ(f.Memo()->PreeditText(), QStringLiteral("ka"));
    f.view->Focus().SetFocused(nullptr);
    EXPECT_NE(f.Render(), before) << "the preedit shows";
    f.Memo()->SetFocus();
    SendInputMethod(f.view.get(), QString(), QStringLiteral("\u304b"));
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello\u00e9\u304b"));
    EXPECT_TRUE(f.Memo()->PreeditText().isEmpty());
    f.sel->EndEdit(false);
    EXPECT_FALSE(f.view->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(PlainTextEditor, TheInputMethodGetsTheTurnedCaretRectangle)
{
    TInplaceFixture f;
    f.text->SetRotationAngle(30);
    f.Open();
    f.Key(Qt::Key_End);
    const QRectF caret = f.Memo()->CaretRect();
    // Asked through QWidget, where this virtual method is public; an override in the view is still
    // the one that answers.
    const QRectF asked = static_cast<QWidget*>(f.view.get())->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const QRectF expected = f.Memo()->AbsoluteMatrix().mapRect(caret);
    EXPECT_TRUE(Near(asked, expected, 0.01));
    // A caret turned by 30 degrees: its box is as wide as half its length.
    const double length = caret.height() * f.Memo()->Scale().y();
    // The box around a turned w by h rectangle is h sin 30 + w cos 30 wide. A caret 20 long and 1
    // wide would give 20 * 0.5 + 0.87 = 10.87.
    EXPECT_NEAR(asked.width(), length * 0.5 + std::cos(M_PI / 6) * caret.width(), 0.6);
    // The caret lies on the object, after the text.
    EXPECT_TRUE(f.text->AbsoluteRect().contains(asked.center()));
}

TEST(PlainTextEditor, ControlZAndTheUndoCommandEachTakeOneStep)
{
    TInplaceFixture f;
    TKRVPlainTextEditor* editor = f.Open();
    f.Key(Qt::Key_End);
    f.Type(QStringLiteral("1"));
    // Moving the caret between the two characters makes them separate inputs at opposite ends of
    // the text: "hello", "hello1", "2hello1". Key and command must walk this same history, one
    // state at a time.
    f.Key(Qt::Key_Home, Qt::ControlModifier);
    f.Type(QStringLiteral("2"));
    ASSERT_EQ(f.Memo()->Text(), QStringLiteral("2hello1"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello1"));
    editor->Command(TKRVEditorCommand::editUndo, 0);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello"));
    editor->Command(TKRVEditorCommand::editUndo, 0);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello")) << "the text the edit started with is not undone";
    // The undo that found nothing to take back must not disturb the redo steps: "1" returns first,
    // then "2".
    editor->Command(TKRVEditorCommand::editRedo, 0);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("hello1"));
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("2hello1"));
}

TEST(PlainTextEditor, CaretMovesAndDeletesWholeGraphemeClusters)
{
    TInplaceFixture f;
    f.Open();
    // "e" with a combining acute accent, then a flag of two regional indicators.
    const QString text = QStringLiteral("ae\u0301\U0001F1E9\U0001F1EA");
    f.Memo()->SelectAll();
    f.Memo()->InsertText(text);
    // The text has 7 UTF-16 units: "a", "e", the accent, and two for each indicator. Backspace
    // must take the flag's last 4 together, leaving 3.
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("ae\u0301"));
    f.Key(Qt::Key_Left);
    // From position 3 the caret skips the accent and the "e" in one move to 1; stopping at 2 would
    // split the cluster. Delete then removes both units.
    EXPECT_EQ(f.Memo()->Cursor().position(), 1);
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(f.Memo()->Text(), QStringLiteral("a"));
}

TEST(PlainTextEditor, AppliedMarginsFollowTheFrameOfAFixedBox)
{
    TInplaceFixture f;
    TKRVPlainTextEditor* editor = f.Open();
    TSelection* sizer = editor->Sizer();
    // The frame is narrowed to 100..200 of the 300-unit box.
    sizer->SetBounds(100, sizer->Position().y(), 100, sizer->Height());
    f.sel->EndEdit(true);
    // Margins are measured from the box's own edges: 100 on the left, and 300 - 200 = 100 on the
    // right. The box's place at 250 does not enter into them.
    const QMarginsF m = f.text->Margins();
    EXPECT_NEAR(m.left(), 100, 0.01);
    EXPECT_NEAR(m.right(), 100, 0.01);
    EXPECT_EQ(f.text->BoundsRect(), QRectF(250, 200, 300, 100)) << "a fixed box keeps its place and size";
}

TEST(PlainTextEditor, ArrowKeysMoveTheCaretNotTheObjectAndTheCaretBlinks)
{
    TInplaceFixture f;
    f.Open();
    const QRectF before = f.text->BoundsRect();
    f.Key(Qt::Key_End);
    // The caret goes from 5 to 4, then with Shift to 3, which selects the second "l" of "hello".
    f.Key(Qt::Key_Left);
    f.Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(f.Memo()->SelectedText(), QStringLiteral("l"));
    EXPECT_EQ(f.text->BoundsRect(), before);
    EXPECT_TRUE(f.Memo()->IsFocused());
    // The caret shows after a key and blinks off within the flash time.
    EXPECT_TRUE(TKeyboardFocus::CaretShownFor(f.Memo()));
    // Blinking runs on a timer, so the test waits for the dark phase. It must be reached, or the
    // check after the next key could pass on a caret that never went off.
    ASSERT_TRUE(WaitFor([&] { return !TKeyboardFocus::CaretShownFor(f.Memo()); })) << "!TKeyboardFocus::CaretShownFor(f.Memo())";
    f.Key(Qt::Key_Right);
    EXPECT_TRUE(TKeyboardFocus::CaretShownFor(f.Memo()));
}
