// Copying a run of bytes from one open file to another at the speed of the
// kernel's own file copy: through a pipe with splice, so the bytes go from
// the page cache to the page cache without passing through this process,
// at whatever offset the target stands (a packet's body starts 24 bytes in,
// off the page grid, where copy_file_range is slower than a plain buffer).
// Where the kernel refuses to splice a file (some file systems and /proc
// files do), the rest goes through one small buffer.
#pragma once

#include <cstddef>

namespace dos {

// How a copy ended: every byte copied, the input ended before `n` bytes, or
// a read or write failed with `error` (its errno; ENOSPC for a write that
// took nothing).
struct CopyResult {
    enum class Status { kCopied, kInputEnded, kFailed };
    Status status = Status::kCopied;
    int error = 0;
};

// Copies exactly `n` bytes from `in_fd` at its current offset to `out_fd` at
// its current offset, advancing both. After a failure how much was written
// is unknown. Memory stays bounded: the pipe is the kernel's, the buffer is
// fixed.
CopyResult copy_bytes(int in_fd, int out_fd, size_t n);

}  // namespace dos
