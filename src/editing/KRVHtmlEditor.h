#pragma once
// The rich-text editor's editing control: the engine's THtmlEditor adapted to
// the program. Escape ends the edit without accepting it; typing never
// reformats; while the edited object is a table object the table stays a
// grid: Right and Down are first tried against the cells, a selection across
// cells shrinks to one cell before an edit, pasting brings in plain text
// only, and deleting the whole table empties its cells instead. The table
// operations of the object panel work on whatever table holds the caret
// (KRVHtmlEditorTable.cpp).
#include "platform/richtext/HtmlEditor.h"

#include <functional>

class TKRVHtmlEditor : public THtmlEditor {
public:
    explicit TKRVHtmlEditor(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TKRVHtmlEditor"); }

    // The markup inside the body (the whole document's when it has none).
    QString BodyHTML() const { return Doc()->BodyHTML(); }
    // While editing: the object's own display panel this editor stands in for.
    THtPanel* OrgHtPanel() const { return orgHtPanel_; }
    void SetOrgHtPanel(THtPanel* panel) { orgHtPanel_ = panel; }
    // The edited object is a table object.
    bool IsTableObject() const { return tableObject_; }
    void SetTableObject(bool value) { tableObject_ = value; }

    // Selects the whole document.
    void SelectAllText();
    // Takes the keyboard focus (the view's window and the view follow it).
    void DoActivateForm();

    // --- tables ---------------------------------------------------------------
    // Selects from the first to the last of the elements (cells).
    void SelectTableCells(const std::vector<THtNode*>& blocks);
    void TableMergeCells();
    void TableUnmergeCells();
    void TableAddRow();
    void TableAddCol();
    void TableDeleteRow();
    void TableDeleteCol();

    bool KeyPress(int key, const QString& text, Qt::KeyboardModifiers modifiers) override;
    bool TakesShortcut(const QKeyEvent& e) const override;
    bool PastefromClipboard() override;
    // Pastes what a paste would take from this data (the table rule included).
    bool PasteFrom(const QMimeData* data);

    // Escape was pressed: the owner ends the edit without accepting it.
    std::function<void()> OnEscape;
    // The table of a table object was deleted and is being put back.
    std::function<void()> OnTableRestored;

protected:
    bool DoAutoFormat() override { return false; }
    void DoElementRemoved(THtNode* element) override;
    void DoAfterRemoval() override;

private:
    // Right (down false) and Down in a table object; true when the key was
    // handled here.
    bool MoveCaretInTable(bool down);
    // The element's block holds only the placeholder of a new cell.
    bool IsEmptyCellBlock(const THtNode* element) const;
    // Plain text into a table cell: escaped, line breaks as "br" and doubled
    // blanks kept, unless the text is preformatted.
    void PasteTableText(const QString& text);
    // The rows (or columns) the selection touches, else the caret's.
    std::vector<int> SelectedRows(TTableElement* table) const;
    std::vector<int> SelectedCols(TTableElement* table) const;

    THtPanel* orgHtPanel_ = nullptr;
    bool tableObject_ = false;
    QString keptTable_;
    bool tableRemoved_ = false;
};
