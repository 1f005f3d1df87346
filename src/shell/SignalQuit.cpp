/*
 * Turns SIGTERM and SIGINT into a Qt signal. A handler may do very little, so OnQuitSignal writes
 * one byte to a socket pair; the notifier on the other end then runs in the event loop, drains the
 * bytes and emits quitRequested once, however many had gathered. The pair is file-wide because a
 * handler receives no context pointer.
 */
#include "shell/SignalQuit.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gPipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int)
{
    // write may change errno under the interrupted code, which may be about to test it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TSignalQuit::TSignalQuit(QObject* parent) : QObject(parent)
{
    // Non-blocking on both ends: a full buffer cannot stall the handler, and the draining read
    // loop ends when nothing is left. On failure no handler is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
        }
        Q_EMIT quitRequested();
    });
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

TSignalQuit::~TSignalQuit()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : gPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
