// The program's configuration for the whole run: filled once at start-up by
// the configuration step, only read afterwards.
#pragma once

#include <string>

#include "bbs/records.h"

namespace bbs {

// The configuration of this run, as the configuration step left it.
const quorvan_config_rec& config();
// The record the configuration step fills (and tests set up); nothing else
// changes it.
quorvan_config_rec& mutable_config();

// The network directory as stored (a DOS prefix ending with a backslash).
std::string network_dir();

}  // namespace bbs
