/*
 * Keeps an owner's list and case-insensitive name index in step with the components' names and
 * owner pointers. SetName, ChangeOwner and destruction all update the owner's index, and a name
 * that leaves it raises the owner's count of freed names. Neither side frees the other: a dying
 * owner just clears the pointers of what it listed.
 */
#include "platform/Component.h"

#include <algorithm>
#include <atomic>

EComponentError::EComponentError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {
uint64_t NextSerial()
{
    // Atomic, so that components made on different threads at the same time still get distinct
    // numbers.
    static std::atomic<uint64_t> last{0};
    return ++last;
}
} // namespace

TComponent::TComponent(TComponent* owner) : serial_(NextSerial())
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    destroying_ = true;
    if (owner_)
        owner_->RemoveComponent(this);
    // What this component indexes outlives it only through the control tree;
    // make sure nothing keeps pointing back here.
    for (TComponent* c : components_)
        c->owner_ = nullptr;
}

bool TComponent::IsValidIdent(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar ch = name.at(i);
        const ushort u = ch.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
        const bool digit = u >= '0' && u <= '9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

void TComponent::SetName(const QString& name)
{
    if (name == name_)
        return;
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError(QStringLiteral("\"%1\" is not a valid component name").arg(name));
    if (owner_ && !name.isEmpty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
    }
    // The old key must go before name_ changes, since it is computed from name_. Changing "Box" to
    // "box" removes and inserts the same key, because lookup ignores case.
    if (owner_ && !name_.isEmpty()) {
        owner_->byName_.remove(Key(name_));
        ++owner_->namesFreed_;
    }
    name_ = name;
    if (owner_ && !name_.isEmpty())
        owner_->byName_.insert(Key(name_), this);
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return byName_.value(Key(name), nullptr);
}

void TComponent::ChangeOwner(TComponent* newOwner)
{
    if (newOwner == owner_)
        return;
    // Checked before leaving the old owner, so a clash throws with the component still where it
    // was.
    if (newOwner && !name_.isEmpty() && newOwner->FindComponent(name_))
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name_));
    if (owner_)
        owner_->RemoveComponent(this);
    if (newOwner)
        newOwner->InsertComponent(this);
}

void TComponent::InsertComponent(TComponent* c)
{
    c->owner_ = this;
    components_.push_back(c);
    if (!c->name_.isEmpty())
        byName_.insert(Key(c->name_), c);
}

void TComponent::RemoveComponent(TComponent* c)
{
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end())
        components_.erase(it);
    if (!c->name_.isEmpty()) {
        auto h = byName_.find(Key(c->name_));
        // Erases the key only when it maps to c, so another component's entry under that name
        // stays.
        if (h != byName_.end() && h.value() == c) {
            byName_.erase(h);
            ++namesFreed_;
        }
    }
    c->owner_ = nullptr;
}
