/*
 * Keeps a tree of nodes in which a node's parent link and its parent's child list change together.
 * Adding, inserting and reparenting go through DoAddObject or DoInsertObject, after the node has
 * left any old parent through DoRemoveObject; a reorder within one parent edits the list directly
 * and calls only ChildrenChanged. Deleting a node deletes its subtree, while Release detaches it
 * and queues it in a list shared by all nodes, which FreeReleased empties.
 */
#include "platform/FmxObject.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace {
std::vector<TFmxObject*>& ReleasedNodes()
{
    static std::vector<TFmxObject*> nodes;
    return nodes;
}
bool postRoutineInstalled = false;
} // namespace

TFmxObject::TFmxObject(TComponent* owner) : TComponent(owner) {}

TFmxObject::~TFmxObject()
{
    // Set first, so that DoRemoveObject skips ChildrenChanged on this node for each child that
    // leaves during DeleteChildren.
    MarkDestroying();
    DeleteChildren();
    if (parent_)
        parent_->RemoveObject(this);
    // A node deleted directly while still queued would otherwise leave a dangling pointer that
    // FreeReleased deletes again.
    if (released_) {
        auto& nodes = ReleasedNodes();
        nodes.erase(std::remove(nodes.begin(), nodes.end(), this), nodes.end());
    }
}

void TFmxObject::DeleteChildren()
{
    while (!children_.empty()) {
        TFmxObject* c = children_.back();
        delete c; // removes itself from children_
    }
}

void TFmxObject::SetParent(TFmxObject* parent)
{
    // Refused before the node leaves its parent: it must not end up orphaned.
    if (parent == parent_ || (parent && Contains(parent)))
        return;
    if (parent_)
        parent_->RemoveObject(this);
    if (parent)
        parent->AddObject(this);
}

void TFmxObject::AddObject(TFmxObject* child) { InsertObject(ChildrenCount(), child); }

bool TFmxObject::Contains(const TFmxObject* node) const
{
    for (; node; node = node->parent_)
        if (node == this)
            return true;
    return false;
}

void TFmxObject::InsertObject(int index, TFmxObject* child)
{
    // A cycle would free nodes twice and make every walk up the tree endless.
    if (!child || child->Contains(this))
        return;
    if (child->parent_ == this) {
        child->SetIndex(index);
        return;
    }
    if (child->parent_)
        child->parent_->RemoveObject(child);
    index = std::clamp(index, 0, ChildrenCount());
    if (index == ChildrenCount())
        DoAddObject(child);
    else
        DoInsertObject(index, child);
}

void TFmxObject::DoAddObject(TFmxObject* child)
{
    children_.push_back(child);
    child->parent_ = this;
    child->ParentChanged();
    ChildrenChanged();
}

void TFmxObject::DoInsertObject(int index, TFmxObject* child)
{
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    child->ParentChanged();
    ChildrenChanged();
}

void TFmxObject::RemoveObject(TFmxObject* child)
{
    if (!child || child->parent_ != this)
        return;
    DoRemoveObject(child);
}

void TFmxObject::DoRemoveObject(TFmxObject* child)
{
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    child->parent_ = nullptr;
    if (!child->IsDestroying())
        child->ParentChanged();
    if (!IsDestroying())
        ChildrenChanged();
}

int TFmxObject::Index() const
{
    if (!parent_)
        return -1;
    const auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void TFmxObject::SetIndex(int index)
{
    if (!parent_)
        return;
    auto& s = parent_->children_;
    const int old = Index();
    index = std::clamp(index, 0, int(s.size()) - 1);
    if (index == old)
        return;
    // The index counts positions after the node is taken out: with children A, B, C, moving A to 2
    // gives B, C, A.
    s.erase(s.begin() + old);
    s.insert(s.begin() + index, this);
    parent_->ChildrenChanged();
}

void TFmxObject::BringToFront()
{
    if (parent_)
        SetIndex(parent_->ChildrenCount() - 1);
}

void TFmxObject::SendToBack() { SetIndex(0); }

void TFmxObject::Release()
{
    if (released_)
        return;
    released_ = true;
    if (parent_)
        parent_->RemoveObject(this);
    ReleasedNodes().push_back(this);
    // Without an application object nothing is scheduled and the node waits in the list; the flag
    // stays false, so a later Release can still register the routine.
    if (!postRoutineInstalled && QCoreApplication::instance()) {
        postRoutineInstalled = true;
        qAddPostRoutine(&TFmxObject::FreeReleased);
    }
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), &TFmxObject::FreeReleased);
}

void TFmxObject::FreeReleased()
{
    auto& nodes = ReleasedNodes();
    // Each node leaves the list before its delete, and the list is tested anew each time, because
    // a destructor may release or delete other queued nodes.
    while (!nodes.empty()) {
        TFmxObject* n = nodes.back();
        nodes.pop_back();
        n->released_ = false;
        delete n;
    }
}
