// A new file that only its owner may read (a secret key), made whole or not
// at all and never over anything. It is written to a temporary file, which
// mkostemp makes with mode 0600, synced, given the owner and group of
// another file where this user may give them, and only then linked to its
// name: a link fails when the name is taken, by a file, a directory or a
// symbolic link (even one to nothing), so nothing is ever written through a
// link or over what is there.
#pragma once

#include <string_view>

#include "dos/file_cause.h"
#include "dos/path.h"

namespace dos {

struct PrivateFileOutcome {
    bool made = false;
    bool name_taken = false;             // something of that name is there; it was left alone
    FileCause cause = FileCause::kNone;  // why it was not made, when not taken
};

// Makes `target` with `content`, mode 0600, owned like `owner_like` when
// that file exists and this user may give its owner and group (root may);
// else owned by this user.
PrivateFileOutcome make_private_file(const HostPath& target, std::string_view content,
                                     const HostPath& owner_like);

}  // namespace dos
