// DOS path strings resolved to host files. The configuration stores DOS
// directory strings ("C:\WWIV\NET\") that are used as prefixes exactly as
// stored; this layer turns the resulting strings into host paths.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "sys/owned.h"

namespace dos {

// `\` and `/` both separate components; each component is matched
// case-insensitively against what exists (an existing entry of that name
// ignoring case is used, else the name as written); relative paths start at
// the working directory; a drive-letter path is resolved from the nearest
// directory - the working directory first, then each parent up to `/` - in
// which its whole directory part exists, and from `/` if none. A leading
// separator without a drive is absolute from `/` (so Linux paths work as
// they are); "C:NET\X" is relative to the working directory. `.` and `..`
// mean what they mean to the kernel. The string ends at a NUL, as the C
// strings it is built from do; a trailing separator is kept. A relative
// path gives a relative result, a drive-letter path an absolute one.
std::string resolve(std::string_view dos_path);

// fopen on the resolved path; binary always (there is no text mode here).
sys::UniqueFile open_file(std::string_view dos_path, const char* mode);
// Deletes the file; false when it could not be deleted.
bool remove_file(std::string_view dos_path);

}  // namespace dos
