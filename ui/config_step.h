// The configuration step that starts every run: CONFIG.DAT and QV30.CFG are
// read into the configuration (bbs::config()), or, when QV30.CFG is missing,
// the first-run dialogue picks a network from NETWORKS.DAT and writes
// QV30.CFG. On a tree made by WWIV 5, config.json stands in for a missing
// CONFIG.DAT and networks.json comes before NETWORKS.DAT. It runs on the
// plain console: everything goes to standard output, nothing is coloured.
#pragma once

namespace ui {

enum class ConfigStep {
    kConfigured,  // bbs::config() holds the configuration
    kFailed,      // the message is printed; the program cannot go on
};

ConfigStep run_configuration_step();

}  // namespace ui
