#pragma once
// Message boxes of the shell. The panels library supplies them; the
// default writes the message to the standard error and answers No.
#include <QString>

class QWidget;

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    virtual void Inform(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;

    // --- open-file question (picture insertion) ---------------------------------
    // Asks for one existing file, starting in folder; the filter in the
    // "description|pattern;pattern|..." form of the resource strings. Empty
    // when cancelled; the default asks nothing.
    virtual QString AskOpenFile(QWidget* /*parent*/, const QString& /*caption*/, const QString& /*folder*/,
                                const QString& /*filter*/)
    {
        return QString();
    }
    // --- end of open-file question -----------------------------------------------
};
