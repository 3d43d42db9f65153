// Files are never left half-written: a new content goes to a temporary file
// in the target's directory, is flushed, and is renamed over the target only
// when it is complete. The old file stays whole until then.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/file_cause.h"
#include "sys/owned.h"

namespace dos {

enum class WriteStatus {
    kOk,
    kCannotCreate,  // no name, the directory is missing or not writable
    kNotReplaced,   // the file there is no regular file, or one this user may not write
    kWriteFailed,   // a write, flush or rename failed (full disk); nothing changed
};

// How a write went, with what the program's messages need to say about it.
struct WriteOutcome {
    WriteStatus status = WriteStatus::kOk;
    FileCause cause = FileCause::kNone;
    bool old_file_kept = false;  // a file of that name was there and is as it was
};

// A short human text for a failed write, naming its cause ("cannot replace
// the file: it is a device"); it speaks of the old file only when there was
// one.
std::string describe(const WriteOutcome& outcome);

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
    // one gets 0666 less the umask. The rename never replaces what a plain
    // write could not have touched: a target that is a directory, device,
    // FIFO or socket, one this user may not write, or one without its
    // owner's write bit (read-only) is refused (kNotReplaced); a symbolic
    // link is replaced by the new file, its target left alone. Until commit
    // or abort, a hang-up or SIGTERM that ends the program through
    // sys::finish removes the temporary file.
    WriteStatus open(std::string_view dos_path);
    // Writes all `n` bytes; after one failure every later call fails too,
    // so a caller may check only the commit.
    WriteStatus write(const void* data, size_t n);
    // Appends `n` bytes read from `in_fd` at its current offset, in the
    // kernel where it can (dos/fd_copy.h). An input that ends early is a
    // failure like a failed write.
    WriteStatus copy_from(int in_fd, size_t n);
    // Syncs (unless told not to) and renames over the target. On failure the
    // temporary file is removed and the target is as it was.
    WriteStatus commit(Durability durability = Durability::kSynced);
    // Removes the temporary file; the target is untouched.
    void abort();
    // The outcome of the latest failure (status kOk while none failed).
    const WriteOutcome& outcome() const { return outcome_; }

  private:
    WriteStatus fail(WriteStatus status, FileCause cause);

    sys::UniqueFd fd_;
    std::string temp_path_;
    std::string target_path_;
    bool failed_ = false;
    WriteOutcome outcome_;
    int cleanup_id_ = 0;  // the termination step that removes the temporary file
};

// Why a rename must not replace the file at `host_path`, or kNone (also
// when there is none). A rename needs only the directory's write
// permission, so this is what a plain open for writing would have refused:
// a directory, device, FIFO or socket, a file this user may not write
// (faccessat with the effective ids), and a file without its owner's write
// bit (read-only, which even root's rename respects). A symbolic link is
// replaced itself, its target left alone; only the read-only attribute of
// what it points at counts, as it always has.
FileCause refusal_to_replace(const std::string& host_path);

// Names starting with the temporary files' prefix followed by exactly the
// six characters mkstemp puts there: the leftovers of a killed run.
bool is_temporary_name(std::string_view name);

// Convenience for small files: the whole content at once.
WriteOutcome write_file_atomically(std::string_view dos_path, std::string_view content);

}  // namespace dos
