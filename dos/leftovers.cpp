/*
 * Scans one directory, not its subdirectories, and unlinks the regular files that the caller's
 * test picks by name.
 */
#include "dos/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "dos/ascii_case.h"
#include "sys/owned.h"

namespace dos {
namespace {

// mkstemp's random part.
constexpr size_t kRandomPart = 6;

}  // namespace

bool is_stem_and_random_part(std::string_view name, std::string_view stem) {
    // The exact length keeps the iterator offset below within the name: a stem of 4 characters
    // needs a name of 10.
    if (name.size() != stem.size() + kRandomPart ||
        !equal_ignoring_case(name.substr(0, stem.size()), stem))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

void remove_leftovers(const HostPath& dir,
                      const std::function<bool(std::string_view name)>& is_leftover) {
    const sys::UniqueDir d(::opendir(dir.c_str()));
    if (!d) return;
    const int dir_fd = ::dirfd(d.get());
    std::vector<std::string> doomed;
    while (const dirent* e = ::readdir(d.get())) {
        struct stat st;
        // The link itself is examined, not its target, so S_ISREG turns links away.
        if (is_leftover(e->d_name) && ::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            doomed.push_back(e->d_name);
    }
    // Unlinking waits until the scan is over, so readdir never walks a directory that this loop is
    // changing.
    for (const std::string& name : doomed) ::unlinkat(dir_fd, name.c_str(), 0);
}

}  // namespace dos
