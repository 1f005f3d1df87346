// The test programs' leak check itself: a leak made in code that Qt calls
// back (a timer, an event handler, a deferred Release) must fail the run, so
// the suppressions may only name the caches that system libraries keep on
// purpose.
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_do_recoverable_leak_check();
#endif

namespace {

// Allocates and forgets a block; kept out of line so that the pointer is
// gone from every live stack frame once it returns.
[[gnu::noinline]] void LeakABlock()
{
    auto* volatile block = new char[96];
    block[0] = 1;
}

// Lets a zero-time timer leak, runs the leak check with the program's own
// suppressions and ends the process with 23 when it found the leak.
[[noreturn]] void LeakInTimerCallbackAndCheck()
{
    QEventLoop loop;
    QTimer::singleShot(0, [&loop] {
        LeakABlock();
        loop.quit();
    });
    loop.exec();
#if defined(__SANITIZE_ADDRESS__)
    _exit(__lsan_do_recoverable_leak_check() != 0 ? 23 : 0);
#else
    _exit(0);
#endif
}

} // namespace

TEST(LeakCheckDeathTest, LeakInATimerCallbackIsReported)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak check runs only in the sanitizer build";
#else
    // The child runs this program again from the start: no fork of a process
    // that already has Qt's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LeakInTimerCallbackAndCheck(), ::testing::ExitedWithCode(23), "detected memory leaks");
#endif
}
