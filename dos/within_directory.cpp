/*
 * Resolves both paths to their real locations, confirms by device and inode that the descriptor is
 * the file found there, then tests the directory as a prefix; a failed call answers false.
 */
#include "dos/within_directory.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

namespace dos {

namespace {

std::optional<std::string> real_path(const HostPath& path) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) return std::nullopt;
    return std::string(real);
}

}  // namespace

bool opened_within_directory(int fd, const HostPath& path, const HostPath& dir_path) {
    const std::optional<std::string> file = real_path(path);
    const std::optional<std::string> dir = real_path(dir_path);
    if (!file || !dir) return false;
    // The path followed now must still lead to the file that was opened.
    struct stat opened, followed;
    if (::fstat(fd, &opened) != 0 || ::stat(file->c_str(), &followed) != 0) return false;
    if (opened.st_dev != followed.st_dev || opened.st_ino != followed.st_ino) return false;
    // The closing slash keeps /a/bc from counting as inside /a/b; the root already ends in one.
    const std::string prefix = dir->back() == '/' ? *dir : *dir + "/";
    return file->starts_with(prefix);
}

}  // namespace dos
