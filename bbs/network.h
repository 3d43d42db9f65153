// The network's files as the update service and the editor name them: the
// network directory as stored, the own group, and whether new files there
// get lower-case names. What a function needs of the configuration is passed
// to it as one of these, not read behind its back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bbs {

struct Network {
    std::string dir;  // the network directory as stored (a DOS prefix)
    uint16_t group = 0;
    // A WWIV 5 tree opens the files of a network directory by their
    // lower-case names only.
    bool lower_case_new_files = false;

    // The DOS path of the file `name` there.
    std::string path(std::string_view name) const;
    // The same for a file the program may create there (a node list, an
    // update archive, the packet): lower case on a WWIV 5 tree, so that
    // WWIV 5 sees a new file. A file that exists keeps its own name, since
    // names are matched ignoring case.
    std::string created_path(std::string_view name) const;
};

// The network of this run, as the configuration step left it.
Network this_network();

}  // namespace bbs
