// What the configuration step takes from the host's files, whichever form
// the tree keeps them in: CONFIG.DAT and NETWORKS.DAT on a DOS-era tree, or
// the config.json and networks.json that WWIV 5 writes.
#pragma once

#include <cstdint>
#include <string>

#include "bbs/records.h"

namespace bbs {

// The three texts of the host's configuration that the program uses, each at
// most as long as its configrec field.
struct HostConfig {
    std::string datadir;
    std::string systemname;
    std::string sysopname;
};

// One network the first-run dialogue offers.
struct NetworkEntry {
    std::string name;  // at most as long as net_networks_rec::name
    std::string dir;   // as the host keeps it; from networks.json it may be
                       // longer than QV30.CFG holds
    uint16_t sysnum = 0;

    bool operator==(const NetworkEntry&) const = default;
};

inline HostConfig host_config_of(const configrec& r) {
    return {r.datadir(), r.systemname(), r.sysopname()};
}

inline NetworkEntry network_entry_of(const net_networks_rec& r) {
    return {field_text(r.name), field_text(r.dir), r.sysnum};
}

}  // namespace bbs
