#pragma once
// Common base of the document root and of every document object.
#include "platform/Control.h"

#include <QString>
#include <vector>

class TKRVBase : public TControl {
public:
    explicit TKRVBase(TComponent* owner = nullptr) : TControl(owner) {}
    QString ClassName() const override { return QStringLiteral("TKRVBase"); }

    // Positions and sizes of documents land on whole units when edited.
    bool PixelPerfect() const { return true; }

    bool SelectedParent() const { return selectedParent_; }
    // The base ignores the value; document objects store it.
    virtual void SetSelectedParent(bool value) {}

    // Every component owned by this one whose name begins with prefix
    // (ASCII letters compared without regard to case).
    void GetComponentList(std::vector<TComponent*>& list, const QString& prefix) const;

    // Walks the children in order: a child of type T is collected (and not
    // searched further); any other document node is searched recursively.
    template <class T> void GetChildObjectsByClass(std::vector<T*>& list) const
    {
        for (TFmxObject* c : Children()) {
            if (auto* t = dynamic_cast<T*>(c))
                list.push_back(t);
            else if (auto* b = dynamic_cast<TKRVBase*>(c))
                b->GetChildObjectsByClass<T>(list);
        }
    }

protected:
    bool selectedParent_ = false;
};
