// The program's configuration for the whole run: filled once at start-up by
// the configuration step, only read afterwards.
#pragma once

#include <string>
#include <string_view>

#include "bbs/records.h"

namespace bbs {

// The configuration of this run, as the configuration step left it.
const quorvan_config_rec& config();
// Puts in place, whole, the record the configuration step built from
// QV30.CFG or the first-run dialogue: the one way the configuration
// changes (tests set theirs up the same way).
void install_config(const quorvan_config_rec& rec);

// Whether config.json lies in the main directory: the tree is WWIV 5's,
// which opens the files of a network directory by their lower-case names
// only. Set by the configuration step (and tests).
bool lower_case_new_files();
void set_lower_case_new_files(bool on);

// The network directory as stored (a DOS prefix, normally with its trailing
// separator).
std::string network_dir();

// The DOS path of this_network().created_file(name) (bbs/network.h), for
// what is opened by its DOS name later.
std::string created_network_path(std::string_view name);

// The host's data directory as CONFIG.DAT stores it (a DOS prefix), kept by
// the configuration step for the clean-up of a killed run's leftovers.
const std::string& host_datadir();
void set_host_datadir(std::string dir);

}  // namespace bbs
