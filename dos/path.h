// DOS path strings resolved to host files. The configuration stores DOS
// directory strings ("C:\WWIV\NET\") that are used as prefixes as stored;
// this layer joins file names to them and turns the resulting strings into
// host paths. A host path is a type of its own, made only by resolving, so
// that an operation resolves its names once and checks and opens the same
// file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dos {

// A host path, made only by resolving a DOS path, with the DOS text it was
// resolved from for the messages (the names as the operator knows them).
class HostPath {
  public:
    const std::string& host() const { return host_; }
    const char* c_str() const { return host_.c_str(); }
    const std::string& dos() const { return dos_; }

  private:
    HostPath(std::string dos, std::string host) : dos_(std::move(dos)), host_(std::move(host)) {}
    friend HostPath resolve(std::string_view dos_path);
    friend HostPath resolve_directory(std::string_view dos_dir);
    friend HostPath resolve_in(const HostPath& dir, std::string_view name);
    friend HostPath exact_in(const HostPath& dir, std::string_view name);

    std::string dos_;
    std::string host_;
};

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
HostPath resolve(std::string_view dos_path);

// A directory prefix as stored, resolved as a directory whether or not it
// ends in a separator; "" is the working directory (host path ".").
HostPath resolve_directory(std::string_view dos_dir);

// `name` (a file name or a relative path below `dir`) in the directory
// `dir`, matched as resolve() matches it: resolve_in(resolve_directory(d),
// n) is the file of resolve(file_in_directory(d, n)), without walking the
// directory's part again. Its DOS text is file_in_directory(d, n).
HostPath resolve_in(const HostPath& dir, std::string_view name);

// The file `name` (no directory part) in `dir` exactly as written, never an
// entry of another case: the name a program that opens only that name
// reads (WWIV 5's network software on Linux opens bbslist.net, never
// BBSLIST.NET).
HostPath exact_in(const HostPath& dir, std::string_view name);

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
bool remove_file(const HostPath& path);

}  // namespace dos
