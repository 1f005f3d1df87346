#pragma once
// Waiting in a test for what the event loop brings about.
#include <QElapsedTimer>
#include <QTest>
#include <functional>

// Waits for a condition, handling events meanwhile; true when it came. The
// wait ends as soon as it holds: a long limit costs nothing on a quick
// machine and keeps a loaded one from failing.
inline bool WaitFor(const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}
