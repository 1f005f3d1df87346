/*
 * Adapts the engine's editor to the program's keys, pasting and table rules. KeyPress deals with
 * Escape and, for a table object, with caret moves and cell selections before the engine sees the
 * key. A paste ends in the engine's own paste or, in a table object, as escaped text inside one
 * edit transaction. When the table of a table object is removed, DoElementRemoved stores its
 * markup and DoAfterRemoval rebuilds it from that, so they must run in this order.
 */
#include "editing/KRVHtmlEditor.h"

#include "platform/richtext/HtEditTransaction.h"
#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

TKRVHtmlEditor::TKRVHtmlEditor(TComponent* owner) : THtmlEditor(owner) {}

void TKRVHtmlEditor::SelectAllText()
{
    CaretEnd();
    SelectAll();
}

void TKRVHtmlEditor::DoActivateForm() { SetFocus(); }

bool TKRVHtmlEditor::TakesShortcut(const QKeyEvent& e) const
{
    return e.key() == Qt::Key_Escape || THtmlEditor::TakesShortcut(e);
}

bool TKRVHtmlEditor::KeyPress(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        // Returns true even without a handler, so the engine does not get Escape from here.
        if (OnEscape)
            OnEscape();
        return true;
    }
    if (tableObject_) {
        const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key == Qt::Key_Right || key == Qt::Key_Down) && MoveCaretInTable(key == Qt::Key_Down))
            return true;
        // An edit while the selection runs across cells works on the cell at
        // its end alone.
        // (Deleting empties every selected cell instead.)
        const bool edits = key == Qt::Key_Return || key == Qt::Key_Enter
            || (!text.isEmpty() && text.at(0).isPrint() && !(modifiers & Qt::ControlModifier));
        if (edits && Selection().CellMode()) {
            // Looked up before ClearSelection, since the end element comes from the selection.
            TTableCell* cell = TableGetCell(Selection().EndElement());
            ClearSelection();
            if (cell)
                SelectTableCells({cell});
        }
    }
    return THtmlEditor::KeyPress(key, text, modifiers);
}

bool TKRVHtmlEditor::PastefromClipboard() { return PasteFrom(QGuiApplication::clipboard()->mimeData()); }

bool TKRVHtmlEditor::PasteFrom(const QMimeData* data)
{
    if (ReadOnly() || !data || (!data->hasText() && !data->hasHtml()))
        return false;
    if (!tableObject_)
        return PasteMimeData(data);
    if (!data->hasText() || data->data(QStringLiteral("text/plain")).size() > kMaxPasteBytes)
        return false;
    THtEditTransaction tx(*this, eopInsert);
    DeleteSelection(false, false, true);
    // The deletion may leave no caret element; the end of the document is tried before the paste
    // is given up.
    if (!Current())
        CaretEnd();
    if (!Current())
        return false;
    PasteTableText(data->text());
    return true;
}

void TKRVHtmlEditor::PasteTableText(const QString& text)
{
    const TBaseElementStyle* style = CurrentStyle();
    const bool pre = style && (style->WhiteSpace == wsPre || style->WhiteSpace == wsPreWrap);
    QString t;
    if (pre) {
        t = HtmlEncode(text);
    } else {
        // Every line break (CR LF, LF, CR) is a "br"; doubled blanks stay.
        QString lines = text;
        // CR LF goes first: the other order would turn it into two line feeds, and so into two
        // breaks.
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(u'\r', u'\n');
        QStringList encoded;
        for (const QString& line : lines.split(u'\n'))
            encoded << HtmlEncode(line);
        t = encoded.join(QStringLiteral("<br/>"));
        // HTML folds runs of blanks, so a pair becomes a no-break space and a blank.
        t.replace(QStringLiteral("  "), QString(QChar(0xA0)) + u' ');
    }
    if (!t.isEmpty())
        AddHTMLAtCursor(t);
}

void TKRVHtmlEditor::DoElementRemoved(THtNode* element)
{
    // Only the first table removed before DoAfterRemoval is stored; the flag keeps a later removal
    // from overwriting the markup.
    if (tableObject_ && element && element->Tag() == u"table" && !tableRemoved_) {
        keptTable_ = element->OuterHTML();
        tableRemoved_ = true;
    }
}

void TKRVHtmlEditor::DoAfterRemoval()
{
    if (!tableRemoved_)
        return;
    tableRemoved_ = false;
    if (OnTableRestored)
        OnTableRestored();
    // The table of a table object stays: it comes back with every cell emptied.
    ClearSelection();
    Doc()->Body()->SetInnerHTML(keptTable_);
    for (THtNode* n = Doc()->Body(); n; n = n->NextElement())
        if (TTableCell* cell = n->AsCell())
            cell->SetInnerHTML(QStringLiteral("<p>&#160;</p>"));
    keptTable_.clear();
    CaretStart();
}
