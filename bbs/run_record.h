// The record of one run: what the configuration step found, built once at
// the start and passed down to every step by the program that owns it
// (qv30's shell, qv30-receive's run). Nothing reads the configuration any
// other way.
#pragma once

#include <cstdint>
#include <string>

#include "bbs/host_config.h"
#include "bbs/network.h"
#include "bbs/records.h"
#include "netfiles/tree_kind.h"

namespace bbs {

struct RunRecord {
    std::string board_name;    // the BBS's name
    std::string network_name;  // the network's name in the host's list
    uint16_t sysnum = 0;       // this system's node in the network
    uint16_t minor_type = 0;   // of the group's update packets
    Network network;           // its directory resolved, the own group, the lower-case rule
    std::string datadir;       // the host's data directory as CONFIG.DAT stores it (a DOS prefix)
    netfiles::TreeKind tree = netfiles::TreeKind::kDosEra;
};

// qv30's record: from QV30.CFG (or what the first-run dialogue will write
// there), the host's data directory and the tree's kind. The network
// directory is resolved here, once for the run.
RunRecord run_record_of(const quorvan_config_rec& cfg, std::string datadir,
                        netfiles::TreeKind tree);

// qv30-receive's record, for the network of the host's list it serves: no
// group of its own (0) and the minor type its packet file's name gives.
RunRecord run_record_of(const NetworkEntry& net, uint16_t minor_type, std::string datadir,
                        netfiles::TreeKind tree);

}  // namespace bbs
