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
};
