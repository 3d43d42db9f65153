#include "dos/fd_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "sys/owned.h"

namespace dos {
namespace {

// The pipe between the two splices. A megabyte is the most an unprivileged
// process may ask for by default (/proc/sys/fs/pipe-max-size) and measured
// fastest on a 1 GiB copy: a quarter of it took 15 % longer, four times it
// half as long again. Where the kernel grants less, the pipe's own size is
// used.
constexpr int kPipeSize = 1 << 20;

// The buffer of the copy where splice is refused (measured: 128 KiB beats
// both 64 KiB and a megabyte; it stays in the processor's cache).
constexpr size_t kCopyBuffer = 128 * 1024;

struct Pipe {
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        read_end.reset(fds[0]);
        write_end.reset(fds[1]);
        const int granted = ::fcntl(write_end.get(), F_SETPIPE_SZ, kPipeSize);
        const int size = granted > 0 ? granted : ::fcntl(write_end.get(), F_GETPIPE_SZ);
        capacity = size > 0 ? static_cast<size_t>(size) : 0;
    }
    bool usable() const { return capacity > 0; }

    sys::UniqueFd read_end, write_end;
    size_t capacity = 0;
};

using Status = CopyResult::Status;

CopyResult failed(int error) {
    return {Status::kFailed, error};
}

CopyResult write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return failed(done < 0 ? errno : ENOSPC);
        p += done;
        n -= static_cast<size_t>(done);
    }
    return {};
}

CopyResult copy_through_buffer(int in_fd, int out_fd, size_t n) {
    std::vector<char> buffer(kCopyBuffer);
    while (n > 0) {
        const ssize_t done = ::read(in_fd, buffer.data(), std::min(n, buffer.size()));
        if (done < 0 && errno == EINTR) continue;
        if (done == 0) return {Status::kInputEnded, 0};
        if (done < 0) return failed(errno);
        const CopyResult written = write_all(out_fd, buffer.data(), static_cast<size_t>(done));
        if (written.status != Status::kCopied) return written;
        n -= static_cast<size_t>(done);
    }
    return {};
}

// The errors with which the kernel says that a file cannot be spliced at
// all (a file system or device without splice support, a target opened for
// appending), rather than that this copy went wrong.
bool splice_refused(int err) {
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

enum class Splice { kMoved, kRefused, kNothingMoved, kFailed };

// Moves `n` bytes between a file and the pipe; `moved` counts what went
// before it stopped, `error` is the errno of a failure. Filling the pipe,
// it stops early when the pipe is full: a file read from an offset that is
// no page boundary fills more of the pipe's page slots than its bytes
// count, and a blocking splice would wait for ever for a reader that is
// this same thread.
Splice splice_exactly(int from, int to, size_t n, size_t& moved, int& error, bool filling = false) {
    moved = 0;
    while (moved < n) {
        const ssize_t done = ::splice(from, nullptr, to, nullptr, n - moved,
                                      SPLICE_F_MOVE | (filling ? SPLICE_F_NONBLOCK : 0u));
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && errno == EAGAIN && filling && moved > 0) return Splice::kMoved;
        if (done < 0 && splice_refused(errno)) return Splice::kRefused;
        if (done < 0) {
            error = errno;
            return Splice::kFailed;
        }
        if (done == 0) return Splice::kNothingMoved;
        moved += static_cast<size_t>(done);
    }
    return Splice::kMoved;
}

}  // namespace

CopyResult copy_bytes(int in_fd, int out_fd, size_t n) {
    Pipe pipe;
    if (!pipe.usable()) return copy_through_buffer(in_fd, out_fd, n);
    while (n > 0) {
        size_t filled = 0, emptied = 0;
        int error = 0;
        const Splice in = splice_exactly(in_fd, pipe.write_end.get(), std::min(n, pipe.capacity),
                                         filled, error, true);
        if (in == Splice::kFailed) return failed(error);
        if (in == Splice::kNothingMoved) return {Status::kInputEnded, 0};
        const Splice out = splice_exactly(pipe.read_end.get(), out_fd, filled, emptied, error);
        if (out == Splice::kFailed) return failed(error);
        if (out == Splice::kNothingMoved) return failed(ENOSPC);
        n -= filled;
        // The rest goes through the buffer, what is still in the pipe first,
        // so the order stays.
        if (in == Splice::kRefused || out == Splice::kRefused) {
            const CopyResult rest =
                copy_through_buffer(pipe.read_end.get(), out_fd, filled - emptied);
            return rest.status != Status::kCopied ? rest : copy_through_buffer(in_fd, out_fd, n);
        }
    }
    return {};
}

}  // namespace dos
