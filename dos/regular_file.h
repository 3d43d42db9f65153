// Only regular files are read. A FIFO without a writer, a terminal or a
// tape device would make a plain open or read wait for ever, and a directory
// is no file at all; each of them is a file that cannot be opened.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dos/file_cause.h"
#include "dos/path.h"
#include "sys/owned.h"

namespace dos {

// Opens `host_path` for reading without blocking (O_NONBLOCK, so the open
// itself cannot wait on a FIFO or a device) and checks with fstat that it is
// a regular file before anything is read. An invalid descriptor with
// `cause` telling why when it cannot be opened.
sys::UniqueFd open_regular(const std::string& host_path, FileCause& cause);

// The same, where `host_path` itself must be the file: a symbolic link
// there is not followed (kSymbolicLink), so a file that others fill is
// read, never what a link put in its place names.
sys::UniqueFd open_regular_not_followed(const std::string& host_path, FileCause& cause);

// The whole regular file at `host_path` when it holds at most `largest`
// bytes; none when it cannot be opened or read to its end, or holds more
// (kTooLarge), with `cause` telling why. The program's one whole-file
// reader: every file read whole is read so, with its bound.
std::optional<std::string> read_regular_file(const std::string& host_path, size_t largest,
                                             FileCause& cause);

// The same for a file opened already (`fd`, read from its start).
std::optional<std::string> read_opened_file(int fd, size_t largest, FileCause& cause);

// The same as a binary stream.
sys::UniqueFile open_regular_stream(const std::string& host_path, FileCause& cause);

// The same by resolved path, as a binary stream; none when it cannot be
// opened, with `cause` (when given) telling why.
sys::UniqueFile open_for_reading(const HostPath& path, FileCause* cause = nullptr);

// True when `host_path` is a regular file (through symbolic links) that this
// user may not read: what it holds cannot have been seen, so it must not be
// replaced unseen.
bool exists_unreadable(const std::string& host_path);

}  // namespace dos
