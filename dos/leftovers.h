// Removing what a killed run left behind. SIGKILL gives a run no time to
// remove its temporary files (a half-written packet can be hundreds of
// megabytes), so the next run removes them at its start, under the run locks
// of the BBS and network directories (sys/run_lock.h), when no other run can
// be writing them.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dos/path.h"

namespace dos {

// What the program's temporary files are named from: `stem`, this process's
// id and a dash, before the six characters mkstemp or libzip choose. The id
// tells the next run whether the one that made a file still lives.
std::string stem_of_this_run(std::string_view stem);

// Six letters and digits, as mkstemp and libzip put them in place of
// "XXXXXX".
bool is_random_part(std::string_view s);
// The process id the decimal `digits` of a name say, if they are one.
std::optional<pid_t> read_run_id(std::string_view digits);
// Whether the run of process `pid` may still be at work: a live process
// (any user's), or this one.
bool run_lives(pid_t pid);

// True when `name` is `stem`, the id of a process that is no longer alive
// (nor this one), a dash and exactly six letters and digits: a temporary
// file of the program's own pattern that a run killed outright left, and
// nothing of anyone else nor of a run still at work.
bool is_dead_runs_temporary(std::string_view name, std::string_view stem);

// Removes the regular files directly in `dir` whose names `is_leftover`
// picks. Anything else of such a name (a directory, a symbolic link, a
// device) is not the program's and stays.
void remove_leftovers(const HostPath& dir,
                      const std::function<bool(std::string_view name)>& is_leftover);

}  // namespace dos
