#include "sys/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "sys/owned.h"
#include "sys/termination.h"

namespace sys {
namespace {

// Room for a process id and its line end.
constexpr size_t kPidText = 24;
// Another run may remove the lock file at its end between our open and our
// lock; then the open is tried again, this many times at most.
constexpr int kAttempts = 8;

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;

std::string directory_part(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Read-only: a descriptor open for writing for the whole run would keep
// the disk from being remounted read-only.
struct LockTarget {
    UniqueFd fd;
    bool is_file = false;  // false: the directory itself, where no file can be made
};

LockTarget open_lock_target(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CREAT | kOpenFlags, 0644));
    if (fd.valid()) return {std::move(fd), true};
    return {UniqueFd(::open(directory_part(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
            false};
}

bool still_named(const std::string& path, int fd) {
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

pid_t pid_written_in(int fd) {
    char text[kPidText] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// The id only helps the message of a second start; a lock file that cannot
// take it still locks. Cut to the id after writing rather than opened with
// O_TRUNC: on ext4 a file truncated to nothing is flushed to the disk at its
// close, which costs a start a tenth of a millisecond.
void write_pid(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | kOpenFlags));
    if (!fd.valid()) return;
    const std::string text = std::to_string(::getpid()) + "\n";
    const ssize_t written = ::write(fd.get(), text.data(), text.size());
    [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), written > 0 ? written : 0);
}

}  // namespace

RunLock take_run_lock(const std::string& path) {
    // Held until the process ends: the descriptor is never closed, not even
    // by the static destructors, which run before the clean-up step that
    // removes the file - the lock must outlive that removal.
    static int held = -1;
    if (held >= 0) return {true, 0};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        LockTarget target = open_lock_target(path);
        // Nowhere to lock: the run goes on as it always could.
        if (!target.fd.valid()) return {true, 0};
        int status;
        do {
            status = ::flock(target.fd.get(), LOCK_EX | LOCK_NB);
        } while (status != 0 && errno == EINTR);
        if (status != 0) {
            // EWOULDBLOCK: another run. Anything else is a file system
            // without locks, where the run goes on as it always could.
            const bool other_run = errno == EWOULDBLOCK;
            return {!other_run, other_run ? pid_written_in(target.fd.get()) : 0};
        }
        if (target.is_file && !still_named(path, target.fd.get())) continue;
        held = target.fd.release();
        if (target.is_file) {
            write_pid(path);
            // Removed while still locked, as the last step of the run's end;
            // a run killed outright leaves the file, which the next one takes.
            on_termination([path] { ::unlink(path.c_str()); });
        }
        return {true, 0};
    }
    return {true, 0};
}

}  // namespace sys
