// A whole copy of a file that is about to be written in place: a write that
// fails half-way (a full disk) puts the old text back from it, and where
// even that fails, the copy is where the old text is and the user is told
// so. Made only where a rename cannot keep what the file has (see
// atomic_file.h).
#pragma once

#include <cstdint>
#include <string>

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
    // Writes the copy back over `fd` from its start and cuts `fd` to the
    // old size, synced. True when the old text is in place again.
    bool put_back(int fd) const;
    // Removes the copy: after a good write, or once it was put back.
    void remove();
    // Where the copy is ("" when none was made or it was removed). A copy
    // not removed stays on the disk: it may hold the only old text.
    const std::string& path() const { return path_; }

  private:
    sys::UniqueFd fd_;
    std::string path_;
    uint64_t size_ = 0;
};

}  // namespace dos
