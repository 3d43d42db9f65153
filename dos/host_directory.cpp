/*
 * Splits a host path at its last slash, and syncs a directory through a descriptor opened for
 * reading.
 */
#include "dos/host_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include "sys/owned.h"

namespace dos {

std::string directory_of(const std::string& host_path) {
    const size_t slash = host_path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/name" the general case below would return an empty string, not the root.
    if (slash == 0) return "/";
    return host_path.substr(0, slash);
}

std::string name_of(const std::string& host_path) {
    const size_t slash = host_path.find_last_of('/');
    return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

void sync_directory(const std::string& dir) {
    const sys::UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace dos
