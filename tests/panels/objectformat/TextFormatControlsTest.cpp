// The text and table controls of the object panel: font values, sizes,
// the shortcuts' buttons, lists, vertical alignment, changes while a text
// is edited, and the table menu with its dialog.
#include "../kit/PanelFixture.h"

#include "panels/dialogs/InsertTableDialog.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/NumberBox.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/objectformat/TextFormatControls.h"

#include "editing/KRVHtmlEditor.h"
#include "editing/KRVTextEditor.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/KRVTextFormat.h"
#include "shell/Helpers.h"
#include "shell/ObjectInsertion.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh panel over its own settings and view. A test builds objects with Text()
// or Table(), selects and loads them with Load(), drives the controls through t, and then checks
// the widgets, the model and the number of undo steps. Format() reads the selection itself, so it
// shows whether a change reached the document and not just the widget.
class TextControls : public ::testing::Test, public TPanelViewFixture {
protected:
    TextControls()
    {
        // The default size of 36 differs from the 15 px that Text() writes, so a reset to the
        // defaults can be told from a text that was left alone.
        settings.SetCanvasDefFontName(QStringLiteral("Arial"));
        settings.SetCanvasDefFontSize(36);
        context.settings = &settings;
        panel = std::make_unique<TfrmFormatObject>(context);
        panel->Widget()->resize(260, 900);
        panel->Widget()->show();
        // The mouse clicks and the isVisible() check further down need widgets that are really
        // shown, so the panel is shown and its text section expanded before any test body runs.
        panel->TextSection().header->SetExpanded(true);
        t = panel->Text();
    }
    // Puts the body into one paragraph with inline Arial, 15 px and black, so the format before
    // any change is known. The body is inserted as markup, so tags such as <b> take effect. The
    // HTML flag is set before the content; with html false the same markup goes in as plain text
    // content.
    TKRVText* Text(QRectF r, bool html = true, const QString& body = QStringLiteral("hello world"))
    {
        auto* text = Add<TKRVText>(r);
        text->SetIsHTML(html);
        text->SetHTML(QStringLiteral("<body><p style=\"font-family:Arial;font-size:15px;color:#000000\">%1</p></body>")
                          .arg(body));
        return text;
    }
    // The third number in the braces is the cell padding: a fresh table reports CellPadding() 1.
    // Tables all get the same rectangle, so two of them lie on top of each other, which does no
    // harm as they are selected by pointer.
    TKRVTable* Table(int rows, int cols)
    {
        auto* table = Add<TKRVTable>(QRectF(100, 400, 300, 100));
        table->SetHTML(TableHtml({rows, cols, 1}, QStringLiteral("Arial"), 16));
        return table;
    }
    // Init() is handed the view and no objects, so the selection has to be made first. Calling
    // Init() again later reloads the panel after a test has changed an object directly.
    void Load(std::initializer_list<TKRVObject*> objects)
    {
        Select(objects);
        panel->Init(view.get());
    }
    // Reads whatever is selected at the moment of the call, so the object under test must still be
    // selected, also after an edit has ended.
    TKRVTextFormat Format() const
    {
        TKRVTextFormat f;
        sel->GetTextFormat(f);
        return f;
    }
    // Answers the next modal table dialog: fields then OK or Cancel.
    void AnswerTableDialog(std::function<void(TFrmInsertTable&)> fill, bool ok)
    {
        // Call this before the action that opens the dialog: that action does not return until the
        // dialog closes, and the timer fires inside the dialog's own event loop. fill and ok are
        // captured by value because the lambda runs after this function has returned.
        QTimer::singleShot(0, [fill, ok] {
            // The ASSERT leaves just the lambda when no table dialog is the active modal widget;
            // the test body itself goes on.
            auto* dialog = qobject_cast<TFrmInsertTable*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            (ok ? dialog->btnOK : dialog->btnCancel)->click();
        });
    }

    // Declared before the panel, which reaches it by pointer through the context. Members are
    // destroyed in reverse order, so the panel goes first.
    TUserdata settings;
    TPanelContext context;
    std::unique_ptr<TfrmFormatObject> panel;
    // Borrowed from the panel and valid as long as the panel lives.
    TTextFormatControls* t = nullptr;
};

// Covers the three outcomes: a family with a fallback stack gets the whole stack, a name with a
// space and no stack is put in quotes, and a single word without a stack stays as it is. Comic
// Sans MS has spaces but is not quoted, because it has a stack.
TEST(FontValues, FamiliesBecomeCssValues)
{
    EXPECT_EQ(GetFontFamily(QStringLiteral("Arial")), QStringLiteral("Arial, Helvetica, sans-serif"));
    EXPECT_EQ(GetFontFamily(QStringLiteral("Comic Sans MS")), QStringLiteral("Comic Sans MS, cursive, sans-serif"));
    EXPECT_EQ(GetFontFamily(QStringLiteral("Helvetica Neue")), QStringLiteral("'Helvetica Neue'"));
    EXPECT_EQ(GetFontFamily(QStringLiteral("Menlo")), QStringLiteral("Menlo"));
}

// The box works in points and the format in pixels, at 96 pixels to 72 points. 15 px is 11.25 pt
// and shows as 11; typing 12 pt stores 12 * 96 / 72 = 16 px.
TEST_F(TextControls, SizesAreShownInPointsAndStoredInPixels)
{
    TKRVText* text = Text(QRectF(10, 10, 300, 80));
    Load({text});
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(t->cbFormatFontsize->currentText(), QStringLiteral("11")); // 15 px
    const int before = Steps();
    // No number, zero, a fraction below one and a size far too large are all refused. The stored
    // size stays 15 and the box goes back to 11, so a refused entry does not stay on screen.
    for (const char* bad : {"abc", "0", "0.4", "5000"}) {
        t->cbFormatFontsize->setEditText(QLatin1String(bad));
        t->DoTextFormatChanged(t->cbFormatFontsize);
        EXPECT_EQ(Format().FontSize, 15) << bad;
        EXPECT_EQ(t->cbFormatFontsize->currentText(), QStringLiteral("11")) << bad;
    }
    // Compared after all four refused entries: none of them may leave an empty undo step behind.
    EXPECT_EQ(Steps(), before);
    t->cbFormatFontsize->setEditText(QStringLiteral("12"));
    t->DoTextFormatChanged(t->cbFormatFontsize);
    EXPECT_EQ(Format().FontSize, 16);
    EXPECT_EQ(Steps(), before + 1);
}

TEST_F(TextControls, FontEntries)
{
    TKRVText* text = Text(QRectF(10, 10, 300, 80));
    Load({text});
    // A family that is not installed shows in the hidden first entry.
    text->SetHTML(QStringLiteral("<body><p style=\"font-family:NoSuchFamilyXyz;font-size:15px\">x</p></body>"));
    // The HTML was changed on the object without the panel's knowledge, so the panel has to load
    // it again.
    panel->Init(view.get());
    EXPECT_EQ(t->cbFormatFontname->currentIndex(), 0);
    EXPECT_EQ(t->cbFormatFontname->currentText(), QStringLiteral("NoSuchFamilyXyz"));
    EXPECT_TRUE(t->cbFormatFontname->styleSheet().contains(QStringLiteral("#FF0000")));
    // No entry chosen: the Arial stack.
    t->cbFormatFontname->setCurrentIndex(-1);
    EXPECT_TRUE(Format().FontName.startsWith(QStringLiteral("Arial")));
    // How many families are listed depends on the fonts of the machine. With just the hidden first
    // entry there is no index 1 to choose.
    if (t->cbFormatFontname->count() > 1) {
        // Choosing a listed family also takes away the red style that marked the missing one. A
        // leading @ marks the vertical variants of fonts on Windows, and the first listed family
        // must not be one of them.
        t->cbFormatFontname->setCurrentIndex(1);
        EXPECT_FALSE(t->cbFormatFontname->itemText(1).startsWith(QLatin1Char('@')));
        EXPECT_EQ(t->cbFormatFontname->styleSheet(), QString());
    }
}

// The text starts as a bold list item at 15 px, so size, line style and weight all differ from the
// expected result and each has to be reset by the one click.
TEST_F(TextControls, RemoveTextFormatWritesTheDefaults)
{
    TKRVText* text = Text(QRectF(10, 10, 300, 80), true, QStringLiteral("<b>bold</b> text"));
    // Text() wraps its body in a paragraph, so the list has to be set as a whole document
    // afterwards.
    text->SetHTML(QStringLiteral("<body><ul><li style=\"font-size:15px\"><b>bold</b> text</li></ul></body>"));
    Load({text});
    QTest::mouseClick(t->btnClearFormat, Qt::LeftButton);
    const TKRVTextFormat f = Format();
    EXPECT_EQ(f.FontSize, 36);
    EXPECT_TRUE(f.FontName.startsWith(QStringLiteral("Arial")));
    EXPECT_EQ(NormalizeLineStyle(f.LineStyle), QStringLiteral("p"));
    EXPECT_EQ(f.bold, 0);
}

// With a shape next to the text in the selection the text section is off, and ToggleTextFormat()
// reports false so that the caller knows nothing was pressed. With a text alone it returns true;
// the checks show 1 to be bold and 3 underline.
TEST_F(TextControls, ShortcutsPressTheButtonsOnlyWithTheTextSection)
{
    TKRVShape* shape = Rect(slide, QRectF(10, 200, 100, 60));
    shape->Stroke().SetKind(TBrushKind::None);
    Load({shape, Text(QRectF(10, 10, 300, 80))});
    EXPECT_FALSE(t->Enabled());
    EXPECT_FALSE(panel->ToggleTextFormat(1));
    TKRVText* text = Text(QRectF(10, 100, 300, 80));
    Load({text});
    EXPECT_TRUE(panel->ToggleTextFormat(1));
    EXPECT_EQ(Format().bold, 1);
    EXPECT_TRUE(t->btnBold->isChecked());
    EXPECT_TRUE(panel->ToggleTextFormat(3));
    EXPECT_EQ(Format().underline, 1);
}

// A single plain text switches both list buttons off for the whole selection. Both orders are
// loaded, since a check of just the first or just the last object would pass one of them. The
// section as a whole stays enabled.
TEST_F(TextControls, ListsNeedRichTextAndVerticalAlignmentSizes)
{
    TKRVText* plain = Text(QRectF(10, 10, 300, 80), false);
    TKRVText* rich = Text(QRectF(10, 100, 300, 80));
    // Plain text anywhere in the selection, first or after rich text.
    Load({plain, rich});
    EXPECT_FALSE(t->btnBullets->isEnabled());
    EXPECT_FALSE(t->btnNumbers->isEnabled());
    Load({rich, plain});
    EXPECT_TRUE(t->Enabled());
    EXPECT_FALSE(t->btnBullets->isEnabled());
    EXPECT_FALSE(t->btnNumbers->isEnabled());
    Load({rich});
    EXPECT_TRUE(t->btnBullets->isEnabled());
    QTest::mouseClick(t->btnBullets, Qt::LeftButton);
    EXPECT_EQ(NormalizeLineStyle(Format().LineStyle), QStringLiteral("ul"));
    EXPECT_TRUE(t->btnBullets->isChecked());

    rich->SetAutoSize(true);
    // Auto size was set on the object directly, so the panel is loaded again before the alignment
    // menu is used.
    panel->Init(view.get());
    t->VAlignClick(t->mnuVAlignTop);
    EXPECT_EQ(rich->VAlign(), TKRVTextShape::TVerticalAlign::vaTop);
    EXPECT_TRUE(rich->AutoSize());
    // Top alignment leaves auto size on, while middle alignment turns it off. Code that sets an
    // alignment must therefore expect the size mode to change with it.
    t->VAlignClick(t->mnuVAlignMiddle);
    EXPECT_EQ(rich->VAlign(), TKRVTextShape::TVerticalAlign::vaMiddle);
    EXPECT_FALSE(rich->AutoSize());
    // Tables size themselves.
    Load({Table(2, 2)});
    EXPECT_FALSE(t->mnuAutoSize->isEnabled());
}

TEST_F(TextControls, WhileEditing)
{
    TKRVText* text = Text(QRectF(10, 10, 300, 80));
    // Kept so that the undo at the end can be compared with the exact markup and not just with the
    // bold flag.
    const QString original = text->BodyHTML();
    Load({text});
    sel->StartEdit(0, 0);
    auto* editor = dynamic_cast<TKRVTextEditor*>(sel->Editor());
    ASSERT_NE(editor, nullptr);
    // A caret only: the editor's own business, no document step.
    editor->HtmlEditor()->ClearSelection();
    // The editor's selection was changed in code, so the panel is told to read it again before the
    // button is clicked.
    panel->Refresh();
    int before = Steps();
    QTest::mouseClick(t->btnItalic, Qt::LeftButton);
    EXPECT_EQ(Steps(), before);
    EXPECT_TRUE(sel->IsEditing());
    // Everything selected: the edit ends (its own step, when it changed
    // something), the format is the next step, and the edit opens again.
    ASSERT_NE(dynamic_cast<TKRVTextEditor*>(sel->Editor()), nullptr);
    // The editor is fetched from the selection again and not taken from the variable above:
    // applying a format may end the edit and open a new one, which would leave the old pointer
    // dangling.
    dynamic_cast<TKRVTextEditor*>(sel->Editor())->HtmlEditor()->SelectAllText();
    panel->Refresh();
    before = Steps();
    QTest::mouseClick(t->btnBold, Qt::LeftButton);
    EXPECT_TRUE(sel->IsEditing());
    // The edit changed no text: the format is the one step.
    EXPECT_EQ(Steps(), before + 1);
    // Cancelling the reopened edit must not take the bold away, because the format was already
    // written as a document step of its own.
    sel->EndEdit(false);
    TFmxObject::FreeReleased();
    EXPECT_EQ(Format().bold, 1);
    // One undo has to bring back the original markup exactly, which also shows that closing and
    // reopening the edit left no traces in the text.
    Undo();
    EXPECT_NE(Format().bold, 1);
    EXPECT_EQ(text->BodyHTML(), original);
}

// The enabled state of the items is worked out in TableActionsPopup(), so it is called again after
// each change of state: no edit, a caret in a cell, and two selected cells. Formatting the table
// is possible without an edit, adding rows needs one, and merging needs several cells as well.
TEST_F(TextControls, TableMenuNeedsAnEditAndMergesSeveralCells)
{
    TKRVTable* table = Table(3, 3);
    Load({table});
    EXPECT_TRUE(t->TablePanel()->isVisible());
    t->TableActionsPopup();
    EXPECT_FALSE(t->mnuAddRow->isEnabled());
    EXPECT_FALSE(t->mnuMergeCells->isEnabled());
    EXPECT_TRUE(t->mnuFormatTable->isEnabled());
    sel->StartEdit(0, 0);
    auto* editor = dynamic_cast<TKRVTextEditor*>(sel->Editor());
    ASSERT_NE(editor, nullptr);
    TKRVHtmlEditor* html = editor->HtmlEditor();
    html->ClearSelection();
    t->TableActionsPopup();
    EXPECT_TRUE(t->mnuAddRow->isEnabled());
    EXPECT_FALSE(t->mnuMergeCells->isEnabled());
    std::vector<THtNode*> cells;
    // Walks the elements in document order, so the first two cells found are neighbours in the
    // first row and can be merged.
    for (THtNode* n = html->Doc()->Root(); n; n = n->NextElement())
        if (n->AsCell())
            cells.push_back(n);
    // Stops the test before cells[0] and cells[1] are used if the walk found too few.
    ASSERT_GE(cells.size(), 2u);
    html->SelectTableCells({cells[0], cells[1]});
    t->TableActionsPopup();
    EXPECT_TRUE(t->mnuMergeCells->isEnabled());
    // -1 is the merge action. The edit is then accepted, so that the result can be read from the
    // table itself.
    t->TableActionClick(-1);
    sel->EndEdit(true);
    TFmxObject::FreeReleased();
    EXPECT_EQ(table->RowCount(), 3);
    // Nine cells become eight, because the two merged ones count as one, while the row count stays
    // 3.
    int cellCount = 0;
    for (THtNode* n = table->HtPanel()->Doc()->Root(); n; n = n->NextElement())
        cellCount += n->AsCell() ? 1 : 0;
    EXPECT_EQ(cellCount, 8);
}

TEST_F(TextControls, FormatTable)
{
    TKRVTable* table = Table(3, 2);
    Load({table});
    // Not editing: one document step; Cancel writes nothing.
    int before = Steps();
    // The answer is queued before the action is started, here and below; otherwise the dialog
    // would wait for input that does not come.
    AnswerTableDialog([](TFrmInsertTable& d) { d.edRows->Edit()->setText(QStringLiteral("4")); }, false);
    t->TableActionClick(0);
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Steps(), before);
    AnswerTableDialog([](TFrmInsertTable& d) { d.edRows->Edit()->setText(QStringLiteral("4")); }, true);
    t->TableActionClick(0);
    EXPECT_EQ(table->RowCount(), 4);
    EXPECT_EQ(table->ColCount(), 2);
    EXPECT_EQ(Steps(), before + 1);
    Undo();
    EXPECT_EQ(table->RowCount(), 3);

    // Editing: a step of the editor's history; cancelling the edit drops it.
    sel->StartEdit(0, 0);
    // Counted after the edit has begun, so that the comparison below covers just the dialog's
    // change made inside it.
    before = Steps();
    AnswerTableDialog([](TFrmInsertTable& d) { d.edCols->Edit()->setText(QStringLiteral("5")); }, true);
    t->TableActionClick(0);
    // The table already has the new column count while the edit is still open, although no
    // document step was added. Cancelling the edit must then bring back 2.
    EXPECT_EQ(table->ColCount(), 5);
    EXPECT_TRUE(sel->IsEditing());
    EXPECT_EQ(Steps(), before);
    sel->EndEdit(false);
    TFmxObject::FreeReleased();
    EXPECT_EQ(table->ColCount(), 2);
    // Accepted, it stays.
    sel->StartEdit(0, 0);
    AnswerTableDialog([](TFrmInsertTable& d) { d.edCols->Edit()->setText(QStringLiteral("5")); }, true);
    t->TableActionClick(0);
    sel->EndEdit(true);
    TFmxObject::FreeReleased();
    EXPECT_EQ(table->ColCount(), 5);
}

// ------------------------------------------------------------- the dialog

TEST_F(TextControls, TableDialogShowsMixedValuesAndClamps)
{
    TKRVTable* a = Table(3, 2);
    TKRVTable* b = Table(5, 2);
    Select({a, b});
    TFrmInsertTable dialog;
    dialog.Init(view.get());
    EXPECT_EQ(dialog.RowsText(), QString());
    EXPECT_EQ(dialog.edRows->Edit()->placeholderText(), QStringLiteral("(Mixed)"));
    EXPECT_EQ(dialog.ColumnsText(), QStringLiteral("2"));
    // The field is empty because the row counts differ; one step up gives 6, one more than the 5
    // rows of table b.
    QTest::mouseClick(dialog.edRows->UpButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.RowsText(), QStringLiteral("6"));
    // An empty field yields no value rather than zero, which lets the caller leave the rows of
    // each table as they are.
    dialog.edRows->Edit()->clear();
    dialog.accept();
    EXPECT_EQ(dialog.Rows(), std::nullopt);

    struct Case {
        TNumberBox* box;
        const char* typed;
        const char* shown;
    };
    TFrmInsertTable fresh;
    // Without a view there is no selection to read, so the dialog starts from its defaults of 3
    // rows, 3 columns and padding 1.
    fresh.Init(nullptr);
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Insert New Table"));
    EXPECT_EQ(fresh.RowsText(), QStringLiteral("3"));
    EXPECT_EQ(fresh.ColumnsText(), QStringLiteral("3"));
    EXPECT_EQ(fresh.CellPaddingText(), QStringLiteral("1"));
    fresh.show();
    fresh.activateWindow();
    // Typed keys and the loss of focus reach a field reliably only in an active window, so the
    // test waits for that and stops if it does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    // Typed values are kept up to what a new table may have.
    const Case cases[] = {{fresh.edRows, "100", "100"},          {fresh.edRows, "0", "1"},
                          {fresh.edRows, "-5", "1"},             {fresh.edRows, "abc", "1"},
                          {fresh.edCols, "100000", "100"},       {fresh.edCols, "55", "55"},
                          {fresh.edCellPadding, "77", "77"},     {fresh.edCellPadding, "1000", "100"},
                          {fresh.edCellPadding, "-5", "0"}};
    for (const Case& c : cases) {
        QLineEdit* edit = c.box->Edit();
        edit->setFocus();
        // Selected so that the typed keys replace the old value; otherwise typing 55 over 100
        // would add digits to it.
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        QTest::keyClick(edit, Qt::Key_Tab); // leaving the field
        EXPECT_EQ(edit->text(), QLatin1String(c.shown)) << c.typed;
    }
    // Spins stop at the bounds.
    for (int i = 0; i < 3; ++i)
        fresh.edRows->Step(-1);
    EXPECT_EQ(fresh.RowsText(), QStringLiteral("1"));
    fresh.edCellPadding->Step(-1);
    EXPECT_EQ(fresh.CellPaddingText(), QStringLiteral("0"));
    // The up button stops at 40 although larger values may be typed, as 55 was above. From 39 the
    // first click gives 40 and the second changes nothing.
    fresh.edCols->SetValue(39);
    QTest::mouseClick(fresh.edCols->UpButton(), Qt::LeftButton);
    QTest::mouseClick(fresh.edCols->UpButton(), Qt::LeftButton);
    EXPECT_EQ(fresh.ColumnsText(), QStringLiteral("40")) << "the up button stops at 40";
    // A typed 60 lies beyond the reach of the up button, but a step down still counts from it and
    // gives 59. It does not fall back to 40 first.
    fresh.edCols->Edit()->setText(QStringLiteral("60"));
    QTest::mouseClick(fresh.edCols->DownButton(), Qt::LeftButton);
    EXPECT_EQ(fresh.ColumnsText(), QStringLiteral("59")) << "down from a typed value";
    // Typed and confirmed without leaving the field: bounded the same way.
    fresh.edRows->Edit()->setText(QStringLiteral("100000"));
    fresh.edCols->Edit()->setText(QStringLiteral("-5"));
    fresh.edCellPadding->Edit()->setText(QStringLiteral("100"));
    // No field has lost the focus since its text was set, so accept() has to apply the limits
    // itself: -5 columns become 1, and a padding of 100 is just allowed.
    fresh.accept();
    EXPECT_EQ(fresh.RowsText(), QString::number(MaxTableCells));
    EXPECT_EQ(fresh.ColumnsText(), QStringLiteral("1"));
    EXPECT_EQ(fresh.Rows(), MaxTableCells);
    EXPECT_EQ(fresh.CellPadding(), 100);
}

// A table larger than the spin buttons reach keeps its rows and columns
// when only another value is changed, also beyond what may be typed.
TEST_F(TextControls, TableDialogKeepsWhatWasNotChanged)
{
    // 45 rows and 41 columns are above the 40 where the up button stops, and the second row count
    // is also above MaxTableCells, the most that typing gives. Bounding a value the user did not
    // touch would cut the table.
    for (const int rows : {45, MaxTableCells + 20}) {
        SCOPED_TRACE(rows);
        TKRVTable* table = Table(rows, 41);
        // Text in the last cell.
        QString html = table->HTML();
        // 6 is the length of &nbsp;. The last blank is replaced, which puts the marker into the
        // last cell, where a lost row or column would take it away.
        html.replace(html.lastIndexOf(QLatin1String("&nbsp;")), 6, QStringLiteral("kept"));
        table->SetHTML(html);
        Load({table});
        AnswerTableDialog([](TFrmInsertTable& d) { d.edCellPadding->Edit()->setText(QStringLiteral("4")); }, true);
        t->mnuFormatTable->trigger();
        EXPECT_EQ(table->CellPadding(), 4);
        EXPECT_EQ(table->RowCount(), rows);
        EXPECT_EQ(table->ColCount(), 41);
        // The match includes the closing tags up to the end of the table, so the marker must still
        // be in the very last cell.
        EXPECT_TRUE(table->HTML().contains(QLatin1String("kept</p></td></tr></table>"))) << "the last cell";
        sel->ClearSelection(true);
    }
}

// Two selected tables: rows, columns and padding of the dialog reach both
// in one undo step, which one Undo takes back for both.
TEST_F(TextControls, TableDialogChangesEverySelectedTableInOneStep)
{
    TKRVTable* a = Table(3, 2);
    TKRVTable* b = Table(5, 4);
    Load({a, b});
    const int before = Steps();
    AnswerTableDialog(
        [](TFrmInsertTable& d) {
            for (auto [box, text] : {std::pair{d.edRows, "6"}, std::pair{d.edCols, "3"}, std::pair{d.edCellPadding, "7"}}) {
                // The values are typed with keys here, as a user would enter them; selecting the
                // old text first makes the keys replace it.
                box->Edit()->setFocus();
                box->Edit()->selectAll();
                QTest::keyClicks(box->Edit(), QLatin1String(text));
            }
        },
        true);
    t->mnuFormatTable->trigger();
    for (TKRVTable* table : {a, b}) {
        EXPECT_EQ(table->RowCount(), 6);
        EXPECT_EQ(table->ColCount(), 3);
        EXPECT_EQ(table->CellPadding(), 7);
    }
    EXPECT_EQ(Steps(), before + 1);
    Undo();
    // Gathered as rows, columns and padding after a single undo, so each comparison shows whether
    // the whole table came back.
    const std::vector<int> shapeA = {a->RowCount(), a->ColCount(), a->CellPadding()};
    const std::vector<int> shapeB = {b->RowCount(), b->ColCount(), b->CellPadding()};
    EXPECT_EQ(shapeA, std::vector<int>({3, 2, 1}));
    EXPECT_EQ(shapeB, std::vector<int>({5, 4, 1}));
}

} // namespace
