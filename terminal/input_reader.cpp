/*
 * Moves bytes from a descriptor into a buffer that callers drain, and writes byte strings out
 * whole. One fill makes at most one wait and one read, then reports the outcome, so a caller that
 * needs more bytes calls again.
 */
#include "terminal/input_reader.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

namespace {

// The signals whose arrival a waiting reader must notice: the termination
// requests, a window size change, a resumed process.
sigset_t wake_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGWINCH, SIGCONT}) sigaddset(&set, sig);
    return set;
}

constexpr size_t kReadChunk = 4096;

}  // namespace

InputReader::Fill InputReader::fill(std::optional<std::chrono::milliseconds> timeout,
                                    bool (*stop)()) {
    const sigset_t wake = wake_signals();
    sigset_t during_wait;
    pthread_sigmask(SIG_BLOCK, &wake, &during_wait);
    Fill result = Fill::kWoken;
    if (!stop || !stop()) {
        pollfd pfd{fd_, POLLIN, 0};
        timespec ts{};
        if (timeout) {
            ts.tv_sec = static_cast<time_t>(timeout->count() / 1000);
            // The part below a second, in nanoseconds: 1500 ms gives 1 s and 500000000 ns.
            ts.tv_nsec = static_cast<long>((timeout->count() % 1000) * 1000000);
        }
        const int ready = ppoll(&pfd, 1, timeout ? &ts : nullptr, &during_wait);
        if (ready == 0) {
            result = Fill::kTimeout;
        } else if (ready > 0) {
            char buf[kReadChunk];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                pending_.append(buf, static_cast<size_t>(n));
                last_arrival_ = std::chrono::steady_clock::now();
                result = Fill::kData;
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // A read of 0 bytes is end of input; EINTR and EAGAIN are no end and leave the
                // result at kWoken.
                result = Fill::kEnd;
            }
        } else if (errno != EINTR) {
            result = Fill::kEnd;
        }
    }
    // Puts back the caller's own mask rather than unblocking the set, so a signal blocked before
    // the call stays blocked.
    pthread_sigmask(SIG_SETMASK, &during_wait, nullptr);
    return result;
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The descriptor is non-blocking and full: sleep until it takes bytes again instead of
            // spinning on write.
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, -1);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace terminal
