// The program's configuration for the whole run: filled once at start-up,
// only read afterwards.
#pragma once

#include "bbs/records.h"

namespace bbs {

extern quorvan_config_rec quorvan_config;

// The network directory as stored (a DOS prefix ending with a backslash).
std::string network_dir();

}  // namespace bbs
