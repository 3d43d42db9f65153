// Files are never left half-written. A new content goes to a temporary file
// in the target's directory, is synced, and is renamed over the target only
// when it is complete (the directory synced after): the old file stays
// whole until then. A symbolic link's target is replaced so in its own
// directory. Where a rename cannot keep what the old file has (its owner,
// its other hard links, or a directory this user may not write), the file
// is written in place after a whole copy of the old one is on the disk,
// which puts the old text back if the write fails, and, left by a kill,
// tells the next start to put it back (dos/unfinished_save.h).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/file_cause.h"
#include "dos/old_copy.h"
#include "dos/path.h"
#include "sys/owned.h"

namespace dos {

enum class WriteStatus {
    kOk,
    kCannotCreate,  // no name, the directory is missing or not writable
    kNotReplaced,   // the file there is no regular file, one this user may not write, a link
                    // refused, or one written in place of which no copy could be made
    kWriteFailed,   // a write, flush or rename failed (full disk); nothing changed
};

// How a write went, with what the program's messages need to say about it.
struct WriteOutcome {
    WriteStatus status = WriteStatus::kOk;
    FileCause cause = FileCause::kNone;
    bool old_file_kept = false;  // a file of that name was there and is as it was
    // Neither way would do: a write in place was needed, and no whole copy
    // of the old file could be made first (`cause` says why).
    bool no_copy = false;
    // A write in place that failed and could not put the old text back:
    // where the whole copy of the old file is.
    std::string old_copy;
};

// A write's status as a caller's own result type names it: `ok` for kOk,
// and the enumerators kCannotCreate, kNotReplaced and kWriteFailed, which
// such a type declares for the three failures. The one mapping of every
// caller (the editor's save, the packet file).
template <class Result>
constexpr Result result_of(WriteStatus status, Result ok) {
    switch (status) {
        case WriteStatus::kOk:
            return ok;
        case WriteStatus::kCannotCreate:
            return Result::kCannotCreate;
        case WriteStatus::kNotReplaced:
            return Result::kNotReplaced;
        case WriteStatus::kWriteFailed:
            break;
    }
    return Result::kWriteFailed;
}

// A short human text for a failed write, naming its cause ("cannot replace
// the file: it is a device"); it speaks of the old file only when there was
// one, and names the copy of the old text when that is where it is.
std::string describe(const WriteOutcome& outcome);

enum class Durability {
    kSynced,  // on disk before the rename: the new content survives a power cut
    // Renamed from the page cache: other programs still see only the old or
    // the new file whole, at the speed of a plain copy; after a power cut
    // the new file may be short.
    kVisible,
};

// How a file that is there may be replaced.
enum class Replacement {
    // For a file that readers take whole (the packet file): always by the
    // rename, the owner, group and mode kept as far as this user may give
    // them. A symbolic link or a file with more than one hard link is
    // refused (kNotReplaced), since the rename would break it and a write
    // in place would show a reader half a file.
    kRenameOnly,
    // For a file that others own and share (node lists, QV30.CFG): the way
    // a plain write leaves it. By the rename where the new file can get
    // the old one's owner, group and mode (for a symbolic link, the file it
    // names, replaced in its own directory; the link stays); else written
    // in place after a whole copy, which is also the save's journal
    // (dos/old_copy.h): more than one hard link (all of them see the text),
    // an owner or group this user may not give, a directory that takes no
    // new file.
    kKeepWhatItHas,
};

class AtomicWriter {
  public:
    AtomicWriter() = default;
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    ~AtomicWriter();  // an uncommitted temporary file is removed

    // Creates the temporary file beside `target` (".qv30-", this process's id,
    // a dash and six random
    // characters). Its name never matches the network software's P*.NET.
    // An existing target's owner, group and permission bits are given to
    // the new file (see Replacement), a new one gets 0666 less the umask.
    // Nothing is replaced that a plain write could not have touched: a
    // target that is a directory, device, FIFO or socket (or a link to
    // one, or to nothing), one this user may not write, or one without its
    // owner's write bit (read-only) is refused (kNotReplaced). Written in
    // place, the whole copy of the old file lies beside it or in the
    // temporary directory until commit or abort, and the target gets the
    // bytes as they are written. Until commit or abort, a hang-up or
    // SIGTERM that ends the program through sys::finish removes the
    // temporary file, or puts the old text back.
    WriteStatus open(const HostPath& target, Replacement replacement = Replacement::kRenameOnly);
    // Writes all `n` bytes; after one failure every later call fails too,
    // so a caller may check only the commit.
    WriteStatus write(const void* data, size_t n);
    // Appends `n` bytes read from `in_fd` at its current offset, in the
    // kernel where it can (dos/fd_copy.h). An input that ends early is a
    // failure like a failed write.
    WriteStatus copy_from(int in_fd, size_t n);
    // Syncs what was written so far to the disk. A commit after it need
    // not sync again (Durability::kVisible), so a last check between the
    // two comes right before the rename, not a long sync before it.
    WriteStatus sync();
    // Syncs (unless told not to) and renames over the target, then syncs
    // the directory; written in place, cuts the target to what was written,
    // syncs it (always) and removes the copy. On failure the temporary file is
    // removed, or the old text put back, and the target is as it was
    // (where even that fails, outcome() names the copy).
    WriteStatus commit(Durability durability = Durability::kSynced);
    // Removes the temporary file, or puts the old text back; the target is
    // as it was.
    void abort();
    // The outcome of the latest failure (status kOk while none failed);
    // whether the old file is kept is settled once commit or abort ran.
    const WriteOutcome& outcome() const { return outcome_; }

  private:
    enum class Way { kNone, kRename, kInPlace };

    WriteStatus fail(WriteStatus status, FileCause cause);
    WriteStatus open_temporary(Replacement replacement, const struct stat* existing);
    WriteStatus open_in_place(const struct stat& existing);
    WriteStatus commit_rename(Durability durability);
    WriteStatus commit_in_place();
    void put_back_old_text();

    Way way_ = Way::kNone;
    sys::UniqueFd fd_;  // the temporary file, or the target itself in place
    std::string temp_path_;
    std::string target_path_;  // the name written to
    std::string file_path_;    // the file the rename replaces: the one a link names
    OldCopy old_copy_;         // in place: the old file, whole
    bool touched_ = false;     // in place: a byte of the target was written
    uint64_t written_ = 0;     // in place: the new length
    bool failed_ = false;
    WriteOutcome outcome_;
    int cleanup_id_ = 0;  // the termination step that removes or puts back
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

// The temporary files' prefix, the id of a run no longer alive and the six
// characters mkstemp puts there: the leftovers of a killed run
// (is_dead_runs_temporary).
bool is_temporary_name(std::string_view name);

// The template of a temporary file's name in `dir` for mkostemp: the prefix
// is_temporary_name knows, so the start of the next run removes a killed
// run's leftover.
std::string temporary_template(const std::string& dir);

// Convenience for small files: the whole content at once.
WriteOutcome write_file_atomically(std::string_view dos_path, std::string_view content,
                                   Replacement replacement = Replacement::kRenameOnly);

}  // namespace dos
