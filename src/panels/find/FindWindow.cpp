/*
 * Lists the elements of a view's canvas as indented rows and turns selecting, renaming and
 * deleting in the list into changes of the view. Init walks the element tree and stores a depth
 * and an object address in each row; painting, selecting and renaming go through RowObject, which
 * gives null once the element is gone. Left clicks and keyboard changes both end in
 * UpdateSelection, which rewrites the view's selection from the rows. The flag updatingControls_
 * keeps changes made by the code itself from being handled as the user's. EndEdit has to run
 * before the rows are cleared, because the rename editor belongs to one of them.
 */
#include "panels/find/FindWindow.h"

#include "panels/find/FindIcons.h"

#include "shell/ElementIdCheck.h"
#include "shell/MainCommands.h"
#include "shell/UserPrompts.h"
#include "shell/Userdata.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "model/KRVTextShape.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kDepthRole = Qt::UserRole;
// Holds the element's address as an integer, which may outlive the element; read it through
// RowObject.
constexpr int kObjectRole = Qt::UserRole + 1;

// The characters an id may be typed with.
bool IsIdCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII counts, so an accented letter is refused although QChar would call it a letter.
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// Sets a flag for the life of a scope, also when it is left by an exception.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    // Puts back the former value rather than false, so an inner guard does not switch off an outer
    // one.
    ~TFlagGuard() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

// Paints a row: the picture of the element's kind at its depth, then its
// text computed now (so a rename or an edited text shows at once).
class TFindRowDelegate : public QStyledItemDelegate {
public:
    // The window becomes the parent and so the owner, because setItemDelegate does not take
    // ownership.
    explicit TFindRowDelegate(TFrmFind& window) : QStyledItemDelegate(&window), window_(window) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), TFrmFind::kRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        // Only the row's background comes from the style; picture and text are painted below,
        // since the item itself holds no text.
        if (style)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        const QListWidgetItem* item = window_.List()->item(index.row());
        const TKRVObject* object = window_.RowObject(item);
        // A row whose element has been freed keeps its background but shows nothing else until the
        // list is rebuilt.
        if (!object)
            return;
        // Each level moves the row right by kIndent, so depth 2 starts at twice that. The picture
        // is a square with 4 pixels free on every side.
        const int left = opt.rect.left() + window_.RowDepth(item) * TFrmFind::kIndent;
        const int side = opt.rect.height();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(QRect(left + 4, opt.rect.top() + 4, side - 8, side - 8),
                           FindIconImage(FindIconOf(*object)));
        painter->restore();
        // The rename editor covers the rest of its row.
        if (window_.EditingItem() == item)
            return;
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setPen((window_.DarkRows() || selected) ? QColor(Qt::white) : QColor(Qt::black));
        painter->setFont(opt.font);
        // Deep nesting in a narrow window can push the text start past the right edge; the width
        // is then held at 0 instead of going negative.
        const QRect textRect(left + TFrmFind::kIndent + 2, opt.rect.top(),
                             std::max(0, opt.rect.right() - (left + TFrmFind::kIndent + 2)), opt.rect.height());
        const QString text = opt.fontMetrics.elidedText(TFrmFind::RowText(*object), Qt::ElideRight,
                                                        textRect.width(), Qt::TextSingleLine);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

private:
    TFrmFind& window_;
};

} // namespace

TFrmFind::TFrmFind(QWidget* owner, TUserdata& settings, UserPrompts& prompts)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::CustomizeWindowHint),
      settings_(settings), prompts_(prompts)
{
    setObjectName(QStringLiteral("frmFind"));
    // Closing the window also deletes it, so it must be created with new, and pointers to it are
    // dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Find Element"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lbObjects"));
    // The view may measure one row and use that for all; this holds because the delegate's
    // sizeHint gives every row the same height.
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new TFindRowDelegate(*this));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Both are watched because key presses go to the list, while mouse events go to its viewport.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    layout->addWidget(list_);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("popObjects"));
    QAction* rename = menu_->addAction(tr("Rename Element"), this, [this] { StartEdit(); });
    rename->setObjectName(QStringLiteral("popObjectsRename"));
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    menu_->addSeparator();
    QAction* remove = menu_->addAction(tr("Delete Element"), this, [this] { DeleteElements(); });
    remove->setObjectName(QStringLiteral("popObjectsDelete"));
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(list_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (list_->itemAt(at))
            menu_->popup(list_->viewport()->mapToGlobal(at));
    });
    // This serves selection changes the list makes itself, such as by arrow keys. RowPressed
    // changes the selection with the flag set and calls UpdateSelection on its own.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { ListSelectionChanged(); });

    resize(385, 456);
    if (owner) {
        const QRect frame = owner->frameGeometry();
        // Lines up the right edges of window and owner. QRect::right() is left + width - 1, hence
        // the + 1: an owner at 100 with width 1000 gives 1099 + 1 - 385 = 715, and 715 + 385 is
        // again 1100.
        move(frame.right() + 1 - 385, frame.top());
    }
    // Comes after the default size and place, which would otherwise overwrite what is restored.
    settings_.RestoreWindow(*this);
}

TFrmFind::~TFrmFind() = default;

TfrmVIEW* TFrmFind::View() const { return view_; }

TKRVCanvas* TFrmFind::Canvas() const { return view_ ? view_->CNV() : nullptr; }

bool TFrmFind::DarkRows() const { return settings_.CurrentThemeDarkmode(); }

int TFrmFind::RowDepth(const QListWidgetItem* item) const { return item ? item->data(kDepthRole).toInt() : 0; }

// Gives the row's element, or null without an item, without a canvas or when the element is gone.
// The stored address is only compared with the live_ set and is not dereferenced here.
TKRVObject* TFrmFind::RowObject(const QListWidgetItem* item) const
{
    TKRVCanvas* canvas = Canvas();
    if (!item || !canvas)
        return nullptr;
    auto* object = reinterpret_cast<TKRVObject*>(item->data(kObjectRole).value<quintptr>());
    // Freeing or renaming an element takes its name out of the canvas's
    // index: only then can a row's element be gone, so only then is the
    // list of live objects taken again.
    if (canvas->NamesFreed() != liveNamesFreed_ || canvas->ComponentCount() != liveCount_) {
        live_.clear();
        for (TComponent* c : canvas->Components())
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                live_.insert(o);
        // Both numbers are remembered with the set, so painting many rows costs a lookup each and
        // not a walk through the components.
        liveNamesFreed_ = canvas->NamesFreed();
        liveCount_ = canvas->ComponentCount();
    }
    return live_.count(object) ? object : nullptr;
}

// A shape named Text1 with the text Hello gives Text1 "Hello". Text of nothing but white space is
// left out; other text is shown untrimmed.
QString TFrmFind::RowText(const TKRVObject& object)
{
    QString text = object.Name();
    if (auto* shape = dynamic_cast<const TKRVTextShape*>(&object); shape && !shape->PlainText().trimmed().isEmpty())
        text += QStringLiteral(" \"") + shape->PlainText() + QLatin1Char('"');
    if (!object.Visible())
        text += ResStr("crKRVObjectInvisible");
    return text;
}

// ------------------------------------------------------------ the list

void TFrmFind::Init(TfrmVIEW* view)
{
    // Connections change only with the view. Loading the same view again, as DeleteElements does,
    // must not add a second destroyed handler.
    if (view_ != view) {
        if (view_)
            disconnect(view_, nullptr, this, nullptr);
        if (view)
            connect(view, &QObject::destroyed, this, [this] {
                // Clearing first makes view_ equal to the null passed on, so the nested Init skips
                // the disconnect and just empties the list.
                view_.clear(); // the view is no TfrmVIEW any more
                Init(nullptr);
            });
    }
    view_ = view;
    // Must precede clear(), which deletes the item that editItem_ points to.
    EndEdit(false);
    {
        // Clearing and selecting rows emit selection signals; unguarded, they would overwrite the
        // view's selection from a half-filled list.
        TFlagGuard updating(updatingControls_);
        list_->setUpdatesEnabled(false);
        list_->clear();
        liveCount_ = -1; // the live objects are taken again on first use
        if (TKRVCanvas* canvas = Canvas()) {
            // When the canvas has frames, only the first one's children are listed; otherwise the
            // canvas's own children are.
            const TFmxObject* parent = canvas->Frames().empty() ? static_cast<const TFmxObject*>(canvas)
                                                                : canvas->Frames().front();
            AddRows(parent, 0);
        }
        list_->setUpdatesEnabled(true);
        // The first selected row becomes the current one, the starting point for Shift clicks and
        // renaming. NoUpdate leaves the other selected rows as they are.
        int first = -1;
        for (int i = 0; i < list_->count() && first < 0; ++i)
            if (list_->item(i)->isSelected())
                first = i;
        if (first >= 0)
            list_->setCurrentRow(first, QItemSelectionModel::NoUpdate);
        else
            list_->setCurrentIndex(QModelIndex());
    }
}

// Adds each element before its children, so a group with two shapes at the top gives rows of depth
// 0, 1, 1. A child that is no TKRVObject is skipped together with everything below it.
void TFrmFind::AddRows(const TFmxObject* parent, int depth)
{
    TViewSelection* selection = view_ ? view_->Selector() : nullptr;
    for (TFmxObject* child : parent->Children()) {
        auto* object = dynamic_cast<TKRVObject*>(child);
        if (!object)
            continue;
        // Passing the list appends the item at once; it has to be in the list before setSelected
        // can work.
        auto* item = new QListWidgetItem(list_);
        item->setData(kDepthRole, depth);
        item->setData(kObjectRole, QVariant::fromValue(quintptr(object)));
        if (selection && selection->Contains(object))
            item->setSelected(true);
        AddRows(object, depth + 1);
    }
}

void TFrmFind::ListSelectionChanged()
{
    if (updatingControls_)
        return;
    // Moving to other rows drops an unfinished rename instead of applying it.
    EndEdit(false);
    UpdateSelection();
}

// Copies one way, from the rows to the view: the view's selection is emptied and then filled with
// the selected rows in list order. Rows whose element is gone are passed over.
void TFrmFind::UpdateSelection()
{
    if (updatingControls_ || !view_)
        return;
    TFlagGuard updating(updatingControls_);
    TViewSelection* selection = view_->Selector();
    // An edit still open in the view is ended before the selection it belongs to is replaced.
    if (selection->IsEditing())
        selection->EndEdit(true);
    selection->BeginUpdate();
    try {
        selection->ClearSelection(true);
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->isSelected())
                if (TKRVObject* object = RowObject(list_->item(i)))
                    selection->AddOrRemoveObject(object, false);
    } catch (...) {
        // BeginUpdate needs its EndUpdate on this way out too; the flag is restored by its guard.
        selection->EndUpdate();
        throw;
    }
    selection->EndUpdate();
}

// Does the selecting that the list would do for a click, because eventFilter keeps the press from
// it. Control is tested first, so Control with Shift acts like Control alone.
void TFrmFind::RowPressed(QListWidgetItem* item, Qt::KeyboardModifiers modifiers)
{
    EndEdit(false);
    const int row = list_->row(item);
    {
        // The steps below may emit several signals; with the flag set, the view is updated once,
        // at the end.
        TFlagGuard updating(updatingControls_);
        QItemSelectionModel* model = list_->selectionModel();
        const QModelIndex index = list_->model()->index(row, 0);
        if (modifiers & Qt::ControlModifier) {
            model->setCurrentIndex(index, QItemSelectionModel::Toggle);
        } else if (modifiers & Qt::ShiftModifier) {
            const QModelIndex current = list_->currentIndex();
            if (current.isValid()) {
                // Selects all rows between the current one and the clicked one, in either
                // direction. The current row does not move and stays the anchor: with row 3
                // current, Shift on 6 selects 3 to 6, and Shift on 1 then selects 1 to 3.
                const QItemSelection range(list_->model()->index(std::min(row, current.row()), 0),
                                           list_->model()->index(std::max(row, current.row()), 0));
                model->select(range, QItemSelectionModel::ClearAndSelect);
            } else {
                model->setCurrentIndex(index, QItemSelectionModel::Select);
            }
        } else {
            model->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    UpdateSelection();
}

// ------------------------------------------------------------ rename

void TFrmFind::StartEdit()
{
    // An open rename is finished first; if its id is refused, that editor stays and no second one
    // opens.
    if (!EndEdit(true))
        return;
    QListWidgetItem* item = list_->currentItem();
    // The current row may be unselected, for instance after a Control click switched it off; a
    // selected row is then taken instead. With none selected, the null item makes RowObject return
    // null.
    if (!item || !item->isSelected()) {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.front();
    }
    TKRVObject* object = RowObject(item);
    if (!object)
        return;
    // Has to come before editor_ is set: a changed selection runs ListSelectionChanged, whose
    // EndEdit would close the new editor at once.
    list_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    list_->scrollToItem(item);
    editItem_ = item;
    editor_ = new QLineEdit(list_->viewport());
    editor_->setObjectName(QStringLiteral("edRename"));
    editor_->setText(object->Name());
    editor_->setPlaceholderText(object->Name()); // keeps the old id for a refusal
    // Read after scrolling, since the rectangle is in viewport coordinates, as is the editor's
    // geometry.
    const QRect rect = list_->visualItemRect(item);
    // One indent more than the row's depth leaves the picture visible beside the editor.
    const int margin = RowDepth(item) * kIndent + kIndent;
    editor_->setGeometry(rect.adjusted(margin, 0, 0, 0));
    editor_->installEventFilter(this);
    editor_->show();
    editor_->selectAll();
    editor_->setFocus();
    list_->viewport()->update();
}

// Closes the rename editor, with accept applying its text first. Returns false only when the id
// was refused and the editor is to stay; without an editor it returns true at once.
bool TFrmFind::EndEdit(bool accept)
{
    if (!editor_)
        return true;
    TKRVObject* object = RowObject(editItem_);
    if (accept && object && view_) {
        const TElementIdCheck check = CheckElementId(*object, editor_->text());
        if (check.verdict == TElementIdVerdict::Refuse) {
            prompts_.Error(this, check.message);
            // Tested again because the editor may have been closed while the message was showing.
            if (editor_) {
                editor_->setText(editor_->placeholderText());
                editor_->selectAll();
                editor_->setFocus();
            }
            return false;
        }
        // A verdict that is neither Refuse nor Accept renames nothing, and the editor still
        // closes.
        if (check.verdict == TElementIdVerdict::Accept)
            RenameElement(*view_, *object, check.name);
    }
    QLineEdit* editor = editor_;
    // Cleared before hiding, so an EndEdit set off by the focus change finds no editor and
    // returns.
    editor_ = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    // The call can come from the editor's own key press, so deleting it right here would free an
    // object still handling its event.
    editor->deleteLater();
    if (editItem_ && list_->row(editItem_) >= 0) {
        // Selecting the row again is kept from reaching the view.
        TFlagGuard updating(updatingControls_);
        editItem_->setSelected(true);
    }
    editItem_ = nullptr;
    list_->viewport()->update();
    list_->setFocus();
    return true;
}

// ------------------------------------------------------------ delete

void TFrmFind::DeleteElements()
{
    EndEdit(false);
    // Deletes what is selected in the view, not the rows as such. Without a view, or with another
    // kind of selection, nothing happens.
    auto* selection = view_ ? dynamic_cast<TKRVSelection*>(view_->Selector()) : nullptr;
    if (!selection || selection->IsEmpty())
        return;
    if (!prompts_.Confirm(this, ResStr("crDeleteSelection")))
        return;
    selection->DeleteSelection();
    // The rows still hold the addresses of deleted elements, so the list is built anew.
    if (view_)
        Init(view_);
}

// ------------------------------------------------------------ keys and mouse

bool TFrmFind::HandleKey(int key)
{
    // While renaming, only Return, Enter and Escape are taken. Delete and F2 return false, so
    // Delete edits the text and does not remove the element.
    if (editor_) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndEdit(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            EndEdit(false);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (key == Qt::Key_F2) {
        StartEdit();
        return true;
    }
    if (key == Qt::Key_Delete) {
        DeleteElements();
        return true;
    }
    return false;
}

// True swallows the key. An "a" goes through and a "-" is dropped.
bool TFrmFind::FilterEditorKey(QKeyEvent* event)
{
    if (HandleKey(event->key()))
        return true;
    // Typed characters are kept to those of an id; pasted text is checked
    // as a whole when the rename ends.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Arrow keys carry no text and Backspace carries a control character; both must reach the
    // editor.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    for (QChar c : text)
        if (!IsIdCharacter(c))
            return true;
    return false;
}

// Serves keys that arrive at the window itself, past the filters on list and editor.
void TFrmFind::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool TFrmFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::KeyPress)
        return FilterEditorKey(static_cast<QKeyEvent*>(event));
    if (watched == list_ && event->type() == QEvent::KeyPress)
        return HandleKey(static_cast<QKeyEvent*>(event)->key());
    if (watched == list_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QListWidgetItem* item = list_->itemAt(mouse->position().toPoint());
            // Empty space and the row being renamed are left to the list's own handling.
            if (!item || (editor_ && item == editItem_))
                break;
            list_->setFocus(Qt::MouseFocusReason);
            // A right click keeps a selection it falls into, for the menu.
            if (mouse->button() == Qt::LeftButton || !item->isSelected())
                RowPressed(item, mouse->button() == Qt::LeftButton ? mouse->modifiers() : Qt::NoModifier);
            // Swallowed so the list does not select a second time. The context menu still opens,
            // as its request is a separate event.
            return mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton;
        }
        case QEvent::MouseMove:
            // No rubber-band selection by dragging.
            return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmFind::closeEvent(QCloseEvent* event)
{
    // Closing the window discards an unfinished rename.
    EndEdit(false);
    settings_.StoreWindow(*this);
    QWidget::closeEvent(event);
}
