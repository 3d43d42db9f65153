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

constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;

// A run that ends removes its lock file, so one starting meanwhile may lock
// a file that no longer has the name and must open the name again; a few
// rounds settle any such race.
constexpr int kOpenRounds = 8;

// The run goes on as it always could, holding nothing.
constexpr RunLock kWithoutLock{true, 0, false};

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

FileId id_of(const struct stat& st) {
    return {st.st_dev, st.st_ino};
}

// The lock files this process holds. Their descriptors are never closed:
// the lock must outlive the clean-up step that removes the lock file, which
// runs after the static destructors.
std::vector<FileId>& held_files() {
    // Locks belong to the process.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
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

// Read and write for exactly those the directory lets write, whatever the
// umask of the run that made the file.
mode_t lock_file_mode(const struct stat& dir) {
    mode_t mode = S_IRUSR | S_IWUSR;
    if ((dir.st_mode & S_IWGRP) != 0) mode |= S_IRGRP | S_IWGRP;
    if ((dir.st_mode & S_IWOTH) != 0) mode |= S_IROTH | S_IWOTH;
    return mode;
}

// The group first: a change of group may clear bits the mode then sets. A
// group this user is not in stays the user's, which only the group's other
// members then miss.
void give_directory_permissions(int fd, const struct stat& dir) {
    [[maybe_unused]] const int group = ::fchown(fd, static_cast<uid_t>(-1), dir.st_gid);
    [[maybe_unused]] const int mode = ::fchmod(fd, lock_file_mode(dir));
}

// The id in the lock file when that process still lives: a run killed
// outright, or one whose successor could not write the file, leaves a
// number that is no one's.
pid_t live_pid_in(int fd) {
    char text[kPidText] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    const long pid = std::strtol(text, nullptr, 10);
    if (pid <= 0 || static_cast<pid_t>(pid) != pid) return 0;
    const bool lives = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    return lives ? static_cast<pid_t>(pid) : 0;
}

// The id only helps the message of a second start. Cut to the id after
// writing rather than opened with O_TRUNC: on ext4 a file truncated to
// nothing is flushed to the disk at its close, which costs a start a tenth
// of a millisecond.
void write_pid(int fd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    const ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
    [[maybe_unused]] const int ignored = ::ftruncate(fd, n > 0 ? n : 0);
}

// Removed while still locked, as the last step of the run's end, and only
// while it is still the file written.
void remove_lock_file(const std::string& path, FileId written) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && is_own_lock_file(st) && id_of(st) == written)
        ::unlink(path.c_str());
}

// The lock itself, through a descriptor open for reading only: one open for
// writing, held all through the run, would keep the file system from being
// made read-only under it.
int lock_exclusively(int fd) {
    int status;
    do {
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    return status;
}

// What to do about a lock file there that this user may not open for
// writing: a user who may not write the directory neither keeps anyone out
// nor is kept out; to one who may, it is held by another run, or a dead
// run's file to make anew (kReplace), or one it cannot tell.
struct Unwritable {
    bool replace = false;
    RunLock lock;
};

Unwritable judge_unwritable(const std::string& path) {
    if (::faccessat(AT_FDCWD, directory_part(path).c_str(), W_OK, AT_EACCESS) != 0)
        return {false, kWithoutLock};
    const UniqueFd reader(::open(path.c_str(), O_RDONLY | kOpenFlags));
    struct stat st;
    if (!reader.valid() || ::fstat(reader.get(), &st) != 0) return {false, {false, 0, false}};
    if (!S_ISREG(st.st_mode)) return {false, kWithoutLock};
    if (lock_exclusively(reader.get()) != 0) {
        if (errno != EWOULDBLOCK) return {false, kWithoutLock};
        return {false, {false, live_pid_in(reader.get()), false}};
    }
    return {true, {}};
}

}  // namespace

RunLock take_run_lock(const std::string& path) {
    struct stat dir;
    // Nowhere to lock: the run goes on as it always could.
    if (::stat(directory_part(path).c_str(), &dir) != 0) return kWithoutLock;
    for (int round = 0; round < kOpenRounds; ++round) {
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0600));
        const bool made = fd.valid();
        if (!made && errno == EEXIST) fd.reset(::open(path.c_str(), O_RDWR | kOpenFlags));
        if (!fd.valid()) {
            if (errno == ENOENT) continue;  // removed since
            if (errno != EACCES && errno != EPERM && errno != EROFS) return kWithoutLock;
            const Unwritable judged = judge_unwritable(path);
            if (!judged.replace) return judged.lock;
            if (::unlink(path.c_str()) != 0) return {false, 0, false};
            continue;
        }
        struct stat st;
        // A FIFO or device of that name is no lock file.
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kWithoutLock;
        for (const FileId& held : held_files()) {
            if (held == id_of(st)) return {true, 0, true};
        }
        UniqueFd lock(::open(path.c_str(), O_RDONLY | kOpenFlags));
        struct stat locked;
        if (!lock.valid() || ::fstat(lock.get(), &locked) != 0 || id_of(locked) != id_of(st))
            continue;  // replaced since
        if (lock_exclusively(lock.get()) != 0) {
            // Anything but another run's lock is a file system without
            // locks, where the run goes on as it always could.
            return errno == EWOULDBLOCK ? RunLock{false, live_pid_in(fd.get()), false}
                                        : kWithoutLock;
        }
        struct stat now;
        if (::lstat(path.c_str(), &now) != 0 || id_of(now) != id_of(st)) continue;
        held_files().push_back(id_of(st));
        [[maybe_unused]] const int kept_open = lock.release();
        if (is_own_lock_file(st)) {
            if (made || st.st_uid == ::geteuid()) give_directory_permissions(fd.get(), dir);
            write_pid(fd.get());
            on_termination([path, id = id_of(st)] { remove_lock_file(path, id); });
        }
        return {true, 0, true};
    }
    return {false, 0, false};
}

}  // namespace sys
