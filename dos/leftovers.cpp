/*
 * Tells from a file's name whether the run that made it has ended, and deletes the files a caller
 * picks in one directory. is_dead_runs_temporary strips the stem and the random part and has
 * read_run_id and run_lives judge the number between them. remove_leftovers leaves the choice of
 * names to its callback and itself checks only the file type.
 */
#include "dos/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include "sys/owned.h"

namespace dos {
namespace {

// mkstemp's random part.
constexpr size_t kRandomPart = 6;

}  // namespace

bool is_random_part(std::string_view s) {
    return s.size() == kRandomPart && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

std::optional<pid_t> read_run_id(std::string_view digits) {
    // No leading zero, as std::to_string writes none; this also keeps out 0, with which kill would
    // address the caller's own process group.
    if (digits.empty() || digits[0] == '0') return std::nullopt;
    long long pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
        if (pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

bool run_lives(pid_t pid) {
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists under
    // another user.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string stem_of_this_run(std::string_view stem) {
    return std::string(stem) + std::to_string(::getpid()) + "-";
}

bool is_dead_runs_temporary(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem) || name.size() < stem.size() + kRandomPart + 1 ||
        !is_random_part(name.substr(name.size() - kRandomPart)))
        return false;
    // With the stem "pk", "pk412-a1B2c3" leaves "412-" here.
    std::string_view id = name.substr(stem.size(), name.size() - stem.size() - kRandomPart);
    if (!id.ends_with('-')) return false;
    id.remove_suffix(1);
    const std::optional<pid_t> pid = read_run_id(id);
    return pid && !run_lives(*pid);
}

void remove_leftovers(const HostPath& dir,
                      const std::function<bool(std::string_view name)>& is_leftover) {
    const sys::UniqueDir d(::opendir(dir.c_str()));
    if (!d) return;
    const int dir_fd = ::dirfd(d.get());
    std::vector<std::string> doomed;
    // The names are gathered first, so that nothing is unlinked while readdir still walks the
    // directory.
    while (const dirent* e = ::readdir(d.get())) {
        struct stat st;
        if (is_leftover(e->d_name) && ::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            doomed.push_back(e->d_name);
    }
    for (const std::string& name : doomed) ::unlinkat(dir_fd, name.c_str(), 0);
}

}  // namespace dos
