// An update applied whole or not at all. Every new file is first written
// complete to a temporary file beside its target; only when all of them are
// written are they renamed over their targets, one after the other. The
// version each rename replaces is copied into the update's directory of
// replaced lists before the first rename, so a sysop can go back, and a
// failed rename puts back what the earlier ones replaced. A run killed
// among the renames leaves each file old or new and whole; the packet file
// is still there, and the next run applies the same update again (the
// record of the updates taken, renamed last, does not name it yet).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dos/path.h"
#include "receive/update_archive.h"

namespace receive {

// A file written after the lists, the last of the take-in: when it cannot
// be, the lists are put back. The record of the updates taken, so that it
// never names an update whose lists are not all in place.
struct LastFile {
    dos::HostPath path;
    std::string content;
};

struct TakeInPlace {
    dos::HostPath netdir;         // the network directory, resolved
    std::string backup_dir;       // host path of this update's replaced versions
    bool lower_case_new = false;  // a WWIV 5 tree: new files get lower-case names
    std::optional<LastFile> last;
};

using LogLine = std::function<void(const std::string& text)>;

// Where each file of the update goes: the existing file of that name in
// any case keeps its own name; a new one gets the name as archived, lower
// case on a WWIV 5 tree. In the update's order, each resolved once for
// its check and its write.
std::vector<dos::HostPath> targets_of(const std::vector<UpdateFile>& files,
                                      const TakeInPlace& place);

// Writes the update; true when every file is in place. Each file written,
// and the reason of a failure, goes to `log`.
bool take_in(const std::vector<UpdateFile>& files, const TakeInPlace& place, const LogLine& log);

}  // namespace receive
