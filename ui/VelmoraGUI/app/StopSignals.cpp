#include "StopSignals.h"

#include "gui/Windows.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// How often a quit that found no queue yet is tried again (real time: the
// GUI thread's start-up does not run on the layer's clock).
constexpr int kRetryMs = 10;

}  // namespace

CStopSignals::CStopSignals(int signals, DWORD guiThread)
    : _signals(signals), _end(eventfd(0, EFD_CLOEXEC)), _guiThread(guiThread), _thread([this] { Watch(); }) {}

CStopSignals::~CStopSignals() {
    const uint64_t one = 1;
    if (write(_end, &one, sizeof one) < 0) perror("Velmora: signal watcher");
    _thread.join();
    close(_signals);
    close(_end);
}

void CStopSignals::Watch() {
    pollfd fds[2] = {{_signals, POLLIN, 0}, {_end, POLLIN, 0}};
    bool quitPending = false;
    for (;;) {
        const int ready = poll(fds, 2, quitPending ? kRetryMs : -1);
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0 && fds[1].revents) return;
        if (ready > 0 && fds[0].revents) {
            signalfd_siginfo info;
            const ssize_t got = read(_signals, &info, sizeof info);
            if (got == (ssize_t)sizeof info) {
                _signalled = true;
                quitPending = true;
            } else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                fds[0].fd = -1;  // nothing more will come
            }
        }
        if (quitPending && PostThreadMessageW(_guiThread, WM_CLOSE, 0, 0)) quitPending = false;
    }
}
