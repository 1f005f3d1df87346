#pragma once
// The flag a panel or dialog raises while it writes its own controls: every
// change handler returns at once while it is set. The guard sets it for a
// scope and puts the previous state back on every exit, exceptions
// included; Release ends it early.
class TUpdatingGuard {
public:
    explicit TUpdatingGuard(bool& flag) : flag_(&flag), previous_(flag) { flag = true; }
    ~TUpdatingGuard() { Release(); }
    TUpdatingGuard(const TUpdatingGuard&) = delete;
    TUpdatingGuard& operator=(const TUpdatingGuard&) = delete;
    void Release()
    {
        if (flag_)
            *flag_ = previous_;
        flag_ = nullptr;
    }

private:
    bool* flag_;
    bool previous_;
};
