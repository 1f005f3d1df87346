#pragma once
// Values read from several selected objects: equal values give that value,
// differing ones none (shown as "mixed"). Every panel folds through Add.
#include <optional>

template <class T> class TMixed {
public:
    // Folds one object's value in; an absent value (the object does not have
    // the property) counts for nothing.
    void Add(const T& value)
    {
        if (!any_) {
            value_ = value;
            any_ = true;
        } else if (!(value_ == value)) {
            mixed_ = true;
        }
    }
    void Add(const std::optional<T>& value)
    {
        if (value)
            Add(*value);
    }
    // Some object had the value.
    bool Any() const { return any_; }
    // The objects differ.
    bool Mixed() const { return mixed_; }
    // The common value; none when the objects differ or none had it.
    std::optional<T> Value() const { return any_ && !mixed_ ? std::optional<T>(value_) : std::nullopt; }
    T ValueOr(const T& otherwise) const { return any_ && !mixed_ ? value_ : otherwise; }

private:
    T value_{};
    bool any_ = false;
    bool mixed_ = false;
};

// The common value of Get over the objects (Get answers T, or
// std::optional<T> for objects that may not have it).
template <class T, class Objects, class Get> std::optional<T> FoldValues(const Objects& objects, Get get)
{
    TMixed<T> mixed;
    for (const auto& object : objects)
        mixed.Add(get(object));
    return mixed.Value();
}
