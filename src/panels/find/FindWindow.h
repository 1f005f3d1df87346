#pragma once
// The find window: a modeless tool window listing the elements of a
// document (those of its first slide, or the canvas's own children when it
// has no slides) as an indented tree, one row an element with a picture of
// its kind. Selecting rows selects the elements in the view; a row is
// renamed in place (F2 or the menu), and the selected elements are deleted
// after a question. The list follows the document only when Init rebuilds
// it; the main window does that after the commands that change elements.
#include <QPointer>
#include <QWidget>
#include <unordered_set>

class QListWidget;
class QListWidgetItem;
class QLineEdit;
class QMenu;
class TfrmVIEW;
class TKRVCanvas;
class TKRVObject;
class TUserdata;
class UserPrompts;

class TFrmFind : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 24;
    static constexpr int kIndent = 24;

    // Owner is the main window: the window sits at its top right, or where
    // it was when last closed. It frees itself when closed.
    TFrmFind(QWidget* owner, TUserdata& settings, UserPrompts& prompts);
    ~TFrmFind() override;

    // Rebuilds the list for the view (null: empty), discarding a rename.
    void Init(TfrmVIEW* view);
    TfrmVIEW* View() const;
    // Makes the view's selection the elements of the selected rows.
    void UpdateSelection();
    // Opens the rename editor on the selected row.
    void StartEdit();
    // Closes the rename editor, renaming when accept and the id passes the
    // id rules; false only when the id was refused (the editor then stays
    // open, showing the old id again).
    bool EndEdit(bool accept);
    // Asks, then deletes the view's selected elements and rebuilds.
    void DeleteElements();

    QListWidget* List() const { return list_; }
    QLineEdit* InplaceEdit() const { return editor_; }
    bool Editing() const { return editor_ != nullptr; }
    const QListWidgetItem* EditingItem() const { return editor_ ? editItem_ : nullptr; }
    QMenu* RowMenu() const { return menu_; }
    // A row's element while it is still part of the view's document.
    TKRVObject* RowObject(const QListWidgetItem* item) const;
    int RowDepth(const QListWidgetItem* item) const;
    // What a row shows: the id, a text element's plain text in quotes, and
    // " (invisible)" for a hidden element.
    static QString RowText(const TKRVObject& object);
    bool DarkRows() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRows(const class TFmxObject* parent, int depth);
    // The rows' clicks: Ctrl toggles, Shift selects a range to the current
    // row (or adds the row when there is none), a plain click selects one.
    void RowPressed(QListWidgetItem* item, Qt::KeyboardModifiers modifiers);
    void ListSelectionChanged();
    bool HandleKey(int key);
    bool FilterEditorKey(QKeyEvent* event);
    TKRVCanvas* Canvas() const;

    TUserdata& settings_;
    UserPrompts& prompts_;
    QPointer<TfrmVIEW> view_;
    QListWidget* list_ = nullptr;
    QMenu* menu_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QListWidgetItem* editItem_ = nullptr;
    bool updatingControls_ = false;
    // The document's objects as Init found them; looked at again once a
    // name has left the canvas (an element freed or renamed), so that a row
    // never reaches a freed element.
    mutable std::unordered_set<const TKRVObject*> live_;
    mutable quint64 liveNamesFreed_ = 0;
    mutable int liveCount_ = -1;
};
