#pragma once
// Open requests and quits from outside (a second start, a signal) wait while
// a modal dialog is open and run, in the order they came, once it closes.
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

class TModalGate : public QObject {
    Q_OBJECT
public:
    explicit TModalGate(QObject* parent = nullptr);
    // Runs Work now when no modal dialog is open (and nothing waits before
    // it), otherwise later.
    void Run(std::function<void()> work);
    bool HasWaiting() const { return !waiting_.empty(); }

private:
    void Drain();
    std::deque<std::function<void()>> waiting_;
    QTimer timer_;
};
