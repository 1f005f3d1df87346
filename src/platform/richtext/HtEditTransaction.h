#pragma once
// One editing command of THtmlEditor: the outermost command records its
// history step when it starts and lays out and raises the change events
// when it ends. Commands called inside another are part of its step.
#include "platform/richtext/HtmlEditor.h"

class THtEditTransaction {
public:
    THtEditTransaction(THtmlEditor& editor, THtmlEditor::TEditOp op, bool record = true);
    ~THtEditTransaction();
    THtEditTransaction(const THtEditTransaction&) = delete;
    THtEditTransaction& operator=(const THtEditTransaction&) = delete;

private:
    THtmlEditor& e_;
};
