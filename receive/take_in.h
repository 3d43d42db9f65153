// An update applied whole or not at all. The versions it replaces are
// first copied into a directory of replaced lists of this take-in
// (store.h), so a sysop can go back. Every file that changes is then
// written complete to a temporary file beside its target; only when all of
// them are written are they renamed over their targets, one after the
// other, and a failed rename puts back what the earlier ones replaced.
// Lists are written as qv30's editor writes them (dos::Replacement::
// kKeepWhatItHas): through a symbolic link, its target replaced in its own
// directory; in place after a whole copy where a rename cannot keep what
// the file has (other hard links, an owner this user may not give) - such
// a write changes the file before the renames, and a failure puts its old
// text back. A file the update holds as it is already is not written, and a
// take-in that replaces nothing makes no directory of replaced lists. A run
// killed among the renames leaves each file old or new and whole; the
// packet file is still there, and the next run applies the same update
// again (the record of the updates taken, renamed last, does not name it
// yet).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dos/path.h"
#include "receive/line_changes.h"
#include "receive/store.h"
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
    dos::HostPath netdir;  // the network directory, resolved
    Store store;           // where the replaced versions go
    // A WWIV 5 tree: every file goes to its lower-case name, the one WWIV
    // opens, and an entry of the same name in another case is left alone.
    bool lower_case = false;
    std::optional<LastFile> last;
};

// What each file of the update is to the file it would replace.
enum class Change { kNew, kChanged, kSame };

struct Target {
    std::string name;    // in the network directory
    dos::HostPath path;  // resolved once, for its check and its write
    Change change = Change::kNew;
    LineChanges lines;               // against the file there (all added for a new one)
    std::vector<std::string> twins;  // on a WWIV 5 tree: its name in other cases, left alone
};

// "changed, 3 lines added, 1 removed", "new, 12 lines", "the same".
std::string change_text(const Target& target);

using LogLine = std::function<void(const std::string& text)>;

// Where each file of the update goes, in the update's order: on a WWIV 5
// tree its lower-case name; elsewhere the existing file of that name in
// any case, keeping its own name, or a new one under the name as archived.
std::vector<Target> targets_of(const std::vector<UpdateFile>& files, const TakeInPlace& place);

struct TakenIn {
    bool ok = false;                        // every file is in place
    std::optional<std::string> backup_dir;  // host path of the replaced versions, if any
};

// Writes the update. Each file written, and the reason of a failure, goes
// to `log`.
TakenIn take_in(const std::vector<UpdateFile>& files, const TakeInPlace& place, const LogLine& log);

}  // namespace receive
