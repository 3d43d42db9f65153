// Whether an open file lies inside a directory once every symlink on its
// way is followed. A name typed for a directory may be a link to a file
// there, but it must not reach a file elsewhere on the system.
#pragma once

#include "dos/path.h"

namespace dos {

// True when the file open on `fd`, opened by `path`, is the file that path
// leads to and lies in `dir` or below it. A path that changed between the
// open and this check, or that cannot be followed, is outside.
bool opened_within_directory(int fd, const HostPath& path, const HostPath& dir);

}  // namespace dos
