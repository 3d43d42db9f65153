// Files are never left half-written: a new content goes to a temporary file
// in the target's directory, is flushed, and is renamed over the target only
// when it is complete. The old file stays whole until then.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sys/owned.h"

namespace dos {

enum class WriteStatus {
    kOk,
    kCannotCreate,  // the directory is missing or not writable
    kWriteFailed,   // a write, flush or rename failed (full disk); nothing changed
};

// A short human text for a status, for the program's messages.
const char* describe(WriteStatus s);

enum class Durability {
    kSynced,  // on disk before the rename: the new content survives a power cut
    // Renamed from the page cache: other programs still see only the old or
    // the new file whole, at the speed of a plain copy; after a power cut
    // the new file may be short.
    kVisible,
};

class AtomicWriter {
  public:
    AtomicWriter() = default;
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    ~AtomicWriter();  // an uncommitted temporary file is removed

    // Creates the temporary file beside `dos_path` (".qv30-" and six random
    // characters). Its name never matches the network software's P*.NET.
    // An existing target's permission bits are kept for the new file, a new
    // one gets 0666 less the umask; a target without its owner's write bit
    // is read-only and refused (kCannotCreate). Until commit or abort, a hang-up or
    // SIGTERM that ends the program through sys::finish removes it.
    WriteStatus open(std::string_view dos_path);
    // Writes all `n` bytes; after one failure every later call fails too,
    // so a caller may check only the commit.
    WriteStatus write(const void* data, size_t n);
    // Appends `n` bytes read from `in_fd` at its current offset, through one
    // small fixed buffer. An input that ends early is a failure like a failed
    // write.
    WriteStatus copy_from(int in_fd, size_t n);
    // Syncs (unless told not to) and renames over the target. On failure the
    // temporary file is removed and the target is as it was.
    WriteStatus commit(Durability durability = Durability::kSynced);
    // Removes the temporary file; the target is untouched.
    void abort();

  private:
    sys::UniqueFd fd_;
    std::string temp_path_;
    std::string target_path_;
    bool failed_ = false;
    int cleanup_id_ = 0;  // the termination step that removes the temporary file
};

// Convenience for small files: the whole content at once.
WriteStatus write_file_atomically(std::string_view dos_path, std::string_view content);

}  // namespace dos
