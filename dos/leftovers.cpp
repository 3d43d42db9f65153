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

bool is_alive(pid_t pid) {
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string stem_of_this_run(std::string_view stem) {
    return std::string(stem) + std::to_string(::getpid()) + "-";
}

bool is_dead_runs_temporary(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem) || name.size() < stem.size() + kRandomPart + 2) return false;
    const std::string_view random = name.substr(name.size() - kRandomPart);
    const std::string_view id = name.substr(stem.size(), name.size() - stem.size() - kRandomPart);
    if (!id.ends_with('-') || id.size() < 2 || id[0] == '0' ||
        !std::all_of(random.begin(), random.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
        return false;
    long long pid = 0;
    for (const char c : id.substr(0, id.size() - 1)) {
        if (c < '0' || c > '9') return false;
        pid = pid * 10 + (c - '0');
        if (pid > std::numeric_limits<pid_t>::max()) return false;
    }
    return !is_alive(static_cast<pid_t>(pid));
}

void remove_leftovers(const HostPath& dir,
                      const std::function<bool(std::string_view name)>& is_leftover) {
    const sys::UniqueDir d(::opendir(dir.c_str()));
    if (!d) return;
    const int dir_fd = ::dirfd(d.get());
    std::vector<std::string> doomed;
    while (const dirent* e = ::readdir(d.get())) {
        struct stat st;
        if (is_leftover(e->d_name) && ::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            doomed.push_back(e->d_name);
    }
    for (const std::string& name : doomed) ::unlinkat(dir_fd, name.c_str(), 0);
}

}  // namespace dos
