#pragma once
// Components: named parts of a document or window, indexed by their owner.
//
// The owner's component list is a non-owning index by name: it never frees
// what it lists, and a component leaves it when destroyed. Freeing follows
// the control tree (see FmxObject.h).
#include <QHash>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

class EComponentError : public std::runtime_error {
public:
    explicit EComponentError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A component used in a way it does not allow, such as a document reader or
// writer whose owner is not a canvas.
class EInvalidOperation : public std::runtime_error {
public:
    explicit EInvalidOperation(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The class name as the document formats know it ("TKRVShape").
    virtual QString ClassName() const { return QStringLiteral("TComponent"); }

    TComponent* Owner() const { return owner_; }
    // Moves the component into another owner's index; the name must be free there.
    void ChangeOwner(TComponent* newOwner);

    QString Name() const { return name_; }
    // Refuses, with EComponentError and without any change, a name that is not
    // an identifier or that another component of the same owner already has
    // (compared without regard to letter case). The empty name is allowed.
    void SetName(const QString& name);
    // An identifier: a letter or underscore, then letters, digits, underscores (ASCII).
    static bool IsValidIdent(const QString& name);

    TComponent* FindComponent(const QString& name) const;
    // Grows whenever a name leaves this component's index (a component of
    // it renamed, removed or freed); while it stays the same, every name
    // found taken is still taken (searches for a free name rely on that).
    uint64_t NamesFreed() const { return namesFreed_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    int ComponentCount() const { return int(components_.size()); }

    bool IsLoading() const { return loading_ > 0; }
    void BeginLoading() { ++loading_; }
    void EndLoading()
    {
        if (loading_ > 0)
            --loading_;
    }
    bool IsDestroying() const { return destroying_; }
    // A number given at construction, different for every component made in
    // this process and never given again (unlike the address, which a later
    // component may reuse). Starts at 1.
    uint64_t Serial() const { return serial_; }

protected:
    // Derived destructors call this first, so that everything they tear down
    // already sees the component as being destroyed.
    void MarkDestroying() { destroying_ = true; }

private:
    static QString Key(const QString& name) { return name.toLower(); }
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    TComponent* owner_ = nullptr;
    const uint64_t serial_;
    QString name_;
    std::vector<TComponent*> components_;
    QHash<QString, TComponent*> byName_;
    uint64_t namesFreed_ = 0;
    int loading_ = 0;
    bool destroying_ = false;
};
