/*
 * Keeps callables in a queue and runs them in order while no modal dialog is open, looking again
 * every 100 ms.
 */
#include "shell/ModalGate.h"

#include <QApplication>

TModalGate::TModalGate(QObject* parent) : QObject(parent)
{
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &TModalGate::Drain);
}

void TModalGate::Run(std::function<void()> work)
{
    waiting_.push_back(std::move(work));
    Drain();
}

void TModalGate::Drain()
{
    while (!waiting_.empty() && !QApplication::activeModalWidget()) {
        auto work = std::move(waiting_.front());
        // Taken out before the call, since the work may re-enter Drain.
        waiting_.pop_front();
        work();
    }
    if (waiting_.empty())
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}
