// The history of the rich-text editor: each step holds the whole document's
// markup and the caret and selection by their place in the tree, so that
// undoing to the first step gives back the markup that was set, byte for byte.
#include "platform/richtext/HtmlEditor.h"

namespace {

constexpr size_t kMaxSteps = 500;

// The path lists child indexes from the root down: the first child of the root's third child gives
// 2, 0. The root itself and null both give an empty path.
std::vector<int> PathOf(const THtNode* node)
{
    std::vector<int> path;
    for (const THtNode* n = node; n && n->Parent(); n = n->Parent())
        path.insert(path.begin(), n->Index());
    return path;
}

THtNode* NodeAtPath(THtNode* root, const std::vector<int>& path)
{
    THtNode* n = root;
    for (int i : path) {
        // A path that does not fit the tree gives null, and the caller falls back to the
        // document's start.
        if (!n || i < 0 || i >= n->ChildCount())
            return nullptr;
        n = n->Child(i);
    }
    return n;
}

} // namespace

THtmlEditor::THistoryStep THtmlEditor::Snapshot() const
{
    THistoryStep step;
    // Places are stored as paths because setting the markup again builds new nodes, so pointers
    // would not survive.
    step.html = HTML();
    if (THtNode* c = Current()) {
        step.caretPath = PathOf(c);
        step.caretPos = caretPos_;
    }
    // Only the anchor is stored; the caret's place serves as the other end when restoring.
    if (!selection_.IsEmpty()) {
        step.anchorPath = PathOf(selection_.StartElement());
        step.anchorPos = selection_.StartPos;
    }
    return step;
}

void THtmlEditor::RestoreSnapshot(const THistoryStep& step)
{
    // The raised depth makes any transaction opened meanwhile a nested one, so restoring neither
    // records a step nor runs EditDone; Undo and Redo call that themselves.
    ++depth_;
    SetHTML(step.html);
    selection_.Clear();
    THtNode* caret = step.caretPath.empty() ? nullptr : NodeAtPath(Doc()->Root(), step.caretPath);
    if (THtNode* anchor = step.anchorPath.empty() ? nullptr : NodeAtPath(Doc()->Root(), step.anchorPath)) {
        selection_.SetStart(anchor, step.anchorPos);
        selection_.SetEnd(caret, step.caretPos);
    }
    if (caret)
        CarettoElement(caret, step.caretPos);
    else
        CaretStart();
    --depth_;
}

void THtmlEditor::DocChanged(THtNode* element, TEditOp kind, bool clearRedo)
{
    Q_UNUSED(element);
    // Further typing adds no step, so one Undo goes back to before the whole run.
    if (kind == eopTyping && typingRun_) {
        if (clearRedo)
            redo_.clear();
        return;
    }
    undo_.push_back(Snapshot());
    if (undo_.size() > kMaxSteps)
        undo_.erase(undo_.begin());
    if (clearRedo)
        redo_.clear();
    typingRun_ = kind == eopTyping;
}

bool THtmlEditor::Undo()
{
    if (undo_.empty() || readOnly_)
        return false;
    // The present state is saved before it is replaced, so that Redo can return to it.
    redo_.push_back(Snapshot());
    const THistoryStep step = std::move(undo_.back());
    undo_.pop_back();
    RestoreSnapshot(step);
    typingRun_ = false;
    EditDone();
    return true;
}

bool THtmlEditor::Redo()
{
    if (redo_.empty() || readOnly_)
        return false;
    undo_.push_back(Snapshot());
    const THistoryStep step = std::move(redo_.back());
    redo_.pop_back();
    RestoreSnapshot(step);
    typingRun_ = false;
    EditDone();
    return true;
}

void THtmlEditor::ClearHistory()
{
    undo_.clear();
    redo_.clear();
    typingRun_ = false;
}
