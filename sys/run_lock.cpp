#include "sys/run_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "sys/owned.h"
#include "sys/termination.h"

namespace sys {
namespace {

// Room for a process id and its line end.
constexpr size_t kPidText = 24;
// Read by every user, whatever the first run's umask.
constexpr mode_t kLockFileMode = 0644;

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

FileId id_of(const struct stat& st) {
    return {st.st_dev, st.st_ino};
}

// The directories this process holds. Their descriptors are never closed:
// the lock must outlive the clean-up step that removes the lock file, which
// runs after the static destructors.
std::vector<FileId>& held_directories() {
    static std::vector<FileId> held;
    return held;
}

std::string directory_part(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The program's own lock file: a regular file with no other name.
bool is_own_lock_file(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// The id in the lock file when that process still lives: a run killed
// outright, or one whose successor could not write the file, leaves a
// number that is no one's.
pid_t live_pid_in(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | kOpenFlags));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    char text[kPidText] = {};
    const ssize_t n = ::pread(fd.get(), text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    if (pid <= 0 || static_cast<pid_t>(pid) != pid) return 0;
    const bool lives = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    return lives ? static_cast<pid_t>(pid) : 0;
}

// The id only helps the message of a second start; a lock file that cannot
// take it changes nothing of the lock. Cut to the id after writing rather
// than opened with O_TRUNC: on ext4 a file truncated to nothing is flushed
// to the disk at its close, which costs a start a tenth of a millisecond.
// The file written, or nothing when it is not the program's own.
bool write_pid(const std::string& path, FileId& written) {
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | kOpenFlags, kLockFileMode));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !is_own_lock_file(st)) return false;
    if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != kLockFileMode) {
        [[maybe_unused]] const int ignored = ::fchmod(fd.get(), kLockFileMode);
    }
    const std::string text = std::to_string(::getpid()) + "\n";
    const ssize_t n = ::write(fd.get(), text.data(), text.size());
    [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), n > 0 ? n : 0);
    written = id_of(st);
    return true;
}

// Removed while still locked, as the last step of the run's end, and only
// while it is still the file written.
void remove_lock_file(const std::string& path, FileId written) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && is_own_lock_file(st) && id_of(st) == written)
        ::unlink(path.c_str());
}

}  // namespace

RunLock take_run_lock(const std::string& path) {
    UniqueFd dir(::open(directory_part(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    // Nowhere to lock: the run goes on as it always could.
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0) return {true, 0};
    for (const FileId& held : held_directories()) {
        if (held == id_of(st)) return {true, 0};
    }
    int status;
    do {
        status = ::flock(dir.get(), LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        // EWOULDBLOCK: another run. Anything else is a file system without
        // locks, where the run goes on as it always could.
        const bool other_run = errno == EWOULDBLOCK;
        return {!other_run, other_run ? live_pid_in(path) : 0};
    }
    held_directories().push_back(id_of(st));
    dir.release();
    FileId written;
    if (write_pid(path, written))
        on_termination([path, written] { remove_lock_file(path, written); });
    return {true, 0};
}

}  // namespace sys
