// Which network a run serves and where its packet file is, from the BBS's
// own configuration (CONFIG.DAT or config.json, NETWORKS.DAT or
// networks.json), read in the BBS's main directory as qv30 reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bbs/host_config.h"

namespace receive {

struct BbsNetworks {
    std::vector<bbs::NetworkEntry> list;  // in the BBS's order, as ".N" counts
    std::string file;                     // the file they were read from
    std::string datadir;                  // the host's data directory as stored
    std::optional<std::string> error;     // why there are none, when so
};

// The BBS's networks, read in its main directory.
BbsNetworks read_bbs_networks();

struct ChosenNetwork {
    bbs::NetworkEntry network;
    int number = 0;                    // its place in the BBS's list, as ".N" counts
    std::string file;                  // the packet file's host path
    std::string datadir;               // the host's data directory as its configuration stores it
    std::optional<std::string> error;  // why no network or file was found, when so
};

// The network `.N` names, or without one the BBS's only network, or the one
// whose directory holds the file. network2 joins the directory as stored
// and "temp7.net" without a separator when the directory lacks one; such a
// name is found inside the directory.
ChosenNetwork choose_network(const std::string& file, std::optional<int> network_number);

// The network `.N` names, or without one the BBS's only network, for what
// has no packet file (--trust, --forget-key); `file` stays empty.
ChosenNetwork choose_network(std::optional<int> network_number);

}  // namespace receive
