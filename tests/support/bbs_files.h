// The BBS's own files for a test, made with the program's encoders:
// CONFIG.DAT, NETWORKS.DAT and QV30.CFG as the bytes that go on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bbs/records.h"

namespace test_support {

inline std::vector<uint8_t> config_dat(const std::string& datadir,
                                       const std::string& systemname = "",
                                       const std::string& sysopname = "") {
    bbs::configrec host;
    host.set_datadir(datadir);
    host.set_systemname(systemname);
    host.set_sysopname(sysopname);
    return bbs::encode(host);
}

struct Network {
    std::string name;
    std::string dir;
    uint16_t sysnum;
};

// One record per network, in order.
inline std::vector<uint8_t> networks_dat(const std::vector<Network>& networks) {
    std::vector<uint8_t> bytes;
    for (const Network& n : networks) {
        bbs::net_networks_rec r;
        bbs::set_field_text(r.name, n.name);
        bbs::set_field_text(r.dir, n.dir);
        r.sysnum = n.sysnum;
        const std::vector<uint8_t> one = bbs::encode(r);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

struct OwnConfig {
    std::string boardname{};
    std::string name{};  // the network's
    std::string dir{};   // the network directory as stored
    uint16_t sysnum = 0;
    uint16_t grpnum = 0;
    uint16_t minortype = 0;
};

inline std::vector<uint8_t> qv30_cfg(const OwnConfig& c) {
    bbs::quorvan_config_rec own;
    bbs::set_field_text(own.boardname, c.boardname);
    bbs::set_field_text(own.name, c.name);
    bbs::set_field_text(own.dir, c.dir);
    own.sysnum = c.sysnum;
    own.grpnum = c.grpnum;
    own.minortype = c.minortype;
    return bbs::encode(own);
}

}  // namespace test_support
