// The network's files as the update service and the editor name them: the
// network directory, the own group, and whether new files there get
// lower-case names. What a function needs of the configuration is passed
// to it as one of these (the run record's, bbs/run_record.h), not read
// behind its back.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/path.h"

namespace bbs {

struct Network {
    dos::HostPath dir;  // the network directory, resolved from the prefix as stored
    uint16_t group = 0;
    // A WWIV 5 tree opens the files of a network directory by their
    // lower-case names only.
    bool lower_case_new_files = false;

    // The file `name` there.
    dos::HostPath file(std::string_view name) const;
    // The same for a file the program may create there (a node list, an
    // update archive, the packet): lower case on a WWIV 5 tree, so that
    // WWIV 5 sees a new file. A file that exists keeps its own name, since
    // names are matched ignoring case.
    dos::HostPath created_file(std::string_view name) const;
};

}  // namespace bbs
