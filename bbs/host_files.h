// Reading the host BBS's files without a screen: CONFIG.DAT (or WWIV 5's
// config.json), the list of networks (networks.json in the data directory,
// else NETWORKS.DAT) and QV30.CFG. Used by the first-run dialogue and by
// the programs that run with no terminal; each caller words its own
// messages from what is returned.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bbs/host_config.h"
#include "bbs/records.h"

namespace bbs {

enum class HostProblem {
    kNone,
    kCannotOpen,  // no such file, or not a regular file this user may read
    kUnreadable,  // a JSON file that cannot be read; `detail` says why
};

template <class T>
struct HostRead {
    T value{};
    HostProblem problem = HostProblem::kNone;
    std::string file;    // the file read, or the one that failed
    std::string detail;  // for kUnreadable: what is wrong, for a one-line message
};

// CONFIG.DAT, or WWIV 5's config.json where the tree has none. `file` names
// CONFIG.DAT when neither can be opened.
HostRead<HostConfig> read_host_config();

// The networks the host lists, in its order: networks.json in the data
// directory, else NETWORKS.DAT (a piece shorter than a record ends it).
// `file` names NETWORKS.DAT when neither can be opened.
HostRead<std::vector<NetworkEntry>> read_host_networks(const HostConfig& host);

// QV30.CFG, when it can be opened; a short file leaves the fields it lacks
// at zero.
std::optional<quorvan_config_rec> read_qv30_cfg();

}  // namespace bbs
