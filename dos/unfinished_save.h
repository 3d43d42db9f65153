// A save in place that a kill cut short (dos/atomic_file.h, dos/old_copy.h)
// is settled by the next start, under the run lock of the directory: where
// the whole copy of the old text lies beside the file, its save did not
// finish, and the old text is put back; where the copy's name says the new
// text was whole, the new text is kept. Either way the file is whole, and
// what was done is said.
#pragma once

#include <string>
#include <vector>

#include "dos/file_cause.h"
#include "dos/path.h"

namespace dos {

struct UnfinishedSave {
    enum class Outcome {
        kOldTextBack,  // the file holds its old text again (or still did)
        kNewTextKept,  // the new text was whole; the copy is gone
        kCopyLeft,     // the old text could not be put back: it is in `copy`
    };
    std::string file;  // the file's name in the directory
    Outcome outcome = Outcome::kOldTextBack;
    std::string copy;
    FileCause cause = FileCause::kNone;  // kCopyLeft: why
};

// Settles every save of a file in `dir` that a run no longer alive left
// unfinished; nothing when there is none. A copy is only put back over a
// regular file that its owner may have written (this user, the file's
// owner, or one the file's group or everyone may write), so that a copy
// planted by a user who may not write the file changes nothing.
std::vector<UnfinishedSave> finish_unfinished_saves(const HostPath& dir);

// One line for the user: "A save of BBSLIST.NET was cut short: its old
// text is back".
std::string describe(const UnfinishedSave& save);

}  // namespace dos
