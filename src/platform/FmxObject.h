#pragma once
// Tree nodes: every control and every effect is a node with ordered children.
//
// Ownership follows the tree: a node frees its children (last to first) when
// it is destroyed. A node without a parent belongs to whoever created it
// (normally a std::unique_ptr) until it is parented. Release() takes a node
// out of the tree at once and frees it later, after the current event.
#include "platform/Component.h"

#include <functional>
#include <vector>

class TControl;

class TFmxObject : public TComponent {
public:
    explicit TFmxObject(TComponent* owner = nullptr);
    ~TFmxObject() override;
    QString ClassName() const override { return QStringLiteral("TFmxObject"); }

    TFmxObject* Parent() const { return parent_; }
    // Moves the node to the end of the new parent's children; ownership moves
    // with it. A null parent hands the node back to the caller.
    void SetParent(TFmxObject* parent);

    const std::vector<TFmxObject*>& Children() const { return children_; }
    int ChildrenCount() const { return int(children_.size()); }
    TFmxObject* Child(int i) const { return children_.at(size_t(i)); }

    // A child that is this node or lies above it (the node would become its
    // own ancestor) is refused: nothing changes.
    void AddObject(TFmxObject* child);
    void InsertObject(int index, TFmxObject* child);
    // Whether Node is this node or lies below it.
    bool Contains(const TFmxObject* node) const;
    void RemoveObject(TFmxObject* child);

    // Position among the parent's children (z-order for controls); -1 without parent.
    int Index() const;
    void SetIndex(int index);
    void BringToFront();
    void SendToBack();

    // Takes the node out of the tree now and frees it after the current event
    // (or when the application ends, whichever comes first).
    void Release();
    bool IsReleased() const { return released_; }
    // Frees every released node; runs from the event loop and at application exit.
    static void FreeReleased();

    // --- the node as a control, without a dynamic_cast: hit tests and paints
    // walk many nodes. Null for nodes that are no control.
    virtual TControl* AsControl() const { return nullptr; }
    // --- end of the node as a control ------------------------------------

    template <class T> T* FirstChildOfType() const
    {
        for (TFmxObject* c : children_)
            if (auto* t = dynamic_cast<T*>(c))
                return t;
        return nullptr;
    }

protected:
    // Hooks around structural changes; the default only does the change.
    virtual void DoAddObject(TFmxObject* child);
    virtual void DoInsertObject(int index, TFmxObject* child);
    virtual void DoRemoveObject(TFmxObject* child);
    // Called on the parent after its list of children changed.
    virtual void ChildrenChanged() {}
    // Called on a node after its parent changed.
    virtual void ParentChanged() {}
    // Frees all children, last to first.
    void DeleteChildren();

private:
    TFmxObject* parent_ = nullptr;
    std::vector<TFmxObject*> children_;
    bool released_ = false;
};
