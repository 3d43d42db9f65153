// Removing what a killed run left behind. SIGKILL gives a run no time to
// remove its temporary files (a half-written packet can be hundreds of
// megabytes), so the next run removes them at its start, under the run locks
// of the BBS and network directories (sys/run_lock.h), when no other run can
// be writing them.
#pragma once

#include <functional>
#include <string_view>

#include "dos/path.h"

namespace dos {

// True when `name` is `stem` (ignoring case) followed by exactly six letters
// and digits, as mkstemp and libzip put them in place of "XXXXXX": the
// temporary files of this program's own patterns, and nothing of anyone else.
bool is_stem_and_random_part(std::string_view name, std::string_view stem);

// Removes the regular files directly in `dir` whose names `is_leftover`
// picks. Anything else of such a name (a directory, a symbolic link, a
// device) is not the program's and stays.
void remove_leftovers(const HostPath& dir,
                      const std::function<bool(std::string_view name)>& is_leftover);

}  // namespace dos
