// The JSON files of a WWIV 5 tree: config.json, which stands in for a
// CONFIG.DAT that is missing, and networks.json in the data directory, which
// WWIV 5 keeps as its own list of networks (its NETWORKS.DAT copy cuts the
// directories to 68 characters). Only the fields the program uses are read;
// each text is cut at a NUL and at the width of the record field it stands
// in for, exactly as that field is read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bbs/host_config.h"

namespace bbs {

template <class T>
struct JsonRead {
    T value{};
    std::string problem;  // what is wrong, for a one-line message; "" when read
};

// config.systemname, config.sysopname and config.datadir.
JsonRead<HostConfig> parse_config_json(std::string_view text);

// networks[].name, dir and sysnum, in the file's order; a network's dir is
// kept whole, however long.
JsonRead<std::vector<NetworkEntry>> parse_networks_json(std::string_view text);

}  // namespace bbs
