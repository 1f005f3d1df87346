#include "shell/FieldUndoKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>

namespace {

// Whether the text field (or the edit inside a combo or spin box) has a
// step of its own to take back (undo) or to do again; none for a widget
// that is no text field.
std::optional<bool> FieldHasOwnStep(QWidget* widget, bool undo)
{
    QLineEdit* line = qobject_cast<QLineEdit*>(widget);
    if (!line && (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)))
        line = widget->findChild<QLineEdit*>();
    if (line)
        return undo ? line->isUndoAvailable() : line->isRedoAvailable();
    QTextDocument* document = nullptr;
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        document = text->document();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        document = plain->document();
    if (document)
        return undo ? document->isUndoAvailable() : document->isRedoAvailable();
    return std::nullopt;
}

} // namespace

TFieldUndoKeys::TFieldUndoKeys(QWidget* area, QObject* parent) : QObject(parent), area_(area)
{
    qApp->installEventFilter(this);
}

bool TFieldUndoKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() || !area_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    if (!undo && !key->matches(QKeySequence::Redo))
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != area_ && !area_->isAncestorOf(widget))
        return false;
    const std::optional<bool> own = FieldHasOwnStep(widget, undo);
    if (!own || *own)
        return false;
    // Not taken by the field: the window's shortcut runs.
    key->ignore();
    return true;
}
