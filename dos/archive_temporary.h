// The copy of an archive that libzip updates. libzip writes the new archive
// beside the file it opened, under that file's name and six random
// characters, and renames it over the file: beside QVUPDATE.FLU that is a
// name such as QVUPDATE.FLU.241225, which a user may well have given a
// file of their own, so that the start-up sweep could not tell a killed
// run's leftover from it. So libzip opens a copy of the archive under a
// name of the program's own (".qv30z-", the process id, a dash and six
// random characters), and the finished copy is renamed over the archive:
// every temporary of packing is then ".qv30z-PID-XXXXXX" or
// ".qv30z-PID-XXXXXX.XXXXXX".
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/file_cause.h"

namespace dos {

class ArchiveTemporary {
  public:
    ArchiveTemporary() = default;
    ArchiveTemporary(const ArchiveTemporary&) = delete;
    ArchiveTemporary& operator=(const ArchiveTemporary&) = delete;
    ~ArchiveTemporary();  // removes the copy unless it was put in place

    // Makes the copy in `dir` ("" or ending in "/") with the `size` bytes of
    // `old_fd` and the old archive's `mode`; with `old_fd` -1 only the name
    // is taken, for libzip to make a new archive there. Until it is put in
    // place, a hang-up or SIGTERM that ends the program removes it.
    FileCause create(const std::string& dir, int old_fd, uint64_t size, mode_t mode);
    const std::string& path() const { return path_; }
    // Renames the copy over `target`.
    FileCause put_in_place(const std::string& target);

  private:
    void drop();

    std::string path_;
    int cleanup_id_ = 0;
};

// True for the names of packing's temporaries that a run no longer alive
// made: what a run killed while it packed leaves, and nothing a user would
// name a file.
bool is_archiver_temporary(std::string_view name);

}  // namespace dos
