// DOS path strings resolved to host files. The configuration stores DOS
// directory strings ("C:\WWIV\NET\") that are used as prefixes as stored;
// this layer joins file names to them and turns the resulting strings into
// host paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// `name` in the directory `dir`: the directory as stored, then the name. A
// directory that ends in `\` or `/` is used exactly as it is; one without
// (WWIV 5 stores "data" and "newnet.dir") gets a `/` in between, since a
// name run into it ("dataNETWORKS.DAT") is never the file meant. An empty
// directory is the working directory and stays empty.
std::string file_in_directory(std::string_view dir, std::string_view name);

// `dir` as a path relative to the working directory, with a trailing `/`,
// when it lies inside it (itself included, as "./"); nothing when it lies
// elsewhere. Judged on the path as written first, then with symbolic links
// followed, so that a working directory reached through a link still counts.
std::optional<std::string> relative_to_working_directory(std::string_view dir);

// Deletes the file; false when it could not be deleted.
bool remove_file(std::string_view dos_path);

}  // namespace dos
