// A whole copy of a file that is about to be written in place: a write that
// fails half-way (a full disk) puts the old text back from it, and where
// even that fails, the copy is where the old text is and the user is told
// so. Made only where a rename cannot keep what the file has (see
// atomic_file.h).
//
// The copy is also the journal of the save, so that a kill cannot tear the
// file: it is made under a temporary name (which the start-up sweep
// removes) and gets its own name, ".qv30-old-NAME.PID-XXXXXX", only once it
// is whole on the disk; once the new text is whole on the disk, it is
// renamed ".qv30-new-NAME.PID-XXXXXX" and then removed. A copy of the first
// name beside NAME that a run no longer alive left means a save of NAME did
// not finish and the old text is to be put back; one of the second, that
// the new text is whole (dos/unfinished_save.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/file_cause.h"
#include "sys/owned.h"

namespace dos {

class OldCopy {
  public:
    // Copies the `size` bytes of `fd` from its start (leaving its offset at
    // the start) into a new file beside `target_path`, or, where that
    // directory takes no new file, in the user's temporary directory
    // ($TMPDIR, else /tmp); the copy and its directory are synced before
    // this returns. kNone when the copy is whole, else the cause of the
    // last refusal (nothing is left behind then).
    FileCause make(int fd, uint64_t size, const std::string& target_path);
    // Takes up the copy a killed run left at `path` (a name read_copy_name
    // reads): kNone when it is a regular file that could be opened.
    FileCause adopt(const std::string& path);
    // Writes the copy back over `fd` from its start and cuts `fd` to the
    // old size, synced. True when the old text is in place again.
    bool put_back(int fd) const;
    // The new text is whole on the disk: the copy's name says so from now on.
    void mark_new_text_whole();
    // Removes the copy: after a good write, or once it was put back.
    void remove();
    // Where the copy is ("" when none was made or it was removed). A copy
    // not removed stays on the disk: it may hold the only old text.
    const std::string& path() const { return path_; }
    int fd() const { return fd_.get(); }

  private:
    sys::UniqueFd fd_;
    std::string path_;
    uint64_t size_ = 0;
};

// What a copy's name tells: the file it is of (in its own directory), the
// process that made it, and whether that process had written the new text
// whole.
struct CopyName {
    std::string file;
    pid_t pid = 0;
    bool new_text_whole = false;
};
std::optional<CopyName> read_copy_name(std::string_view name);

}  // namespace dos
