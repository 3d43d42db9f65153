// The configuration step that starts every run: CONFIG.DAT and QV30.CFG are
// read into the run's record (bbs/run_record.h), or, when QV30.CFG is missing,
// the first-run dialogue picks a network from NETWORKS.DAT and writes
// QV30.CFG. On a tree made by WWIV 5, config.json stands in for a missing
// CONFIG.DAT and networks.json comes before NETWORKS.DAT. It runs on the
// plain console: everything goes to standard output, nothing is coloured.
#pragma once

#include <optional>

#include "bbs/run_record.h"

namespace ui {

// The run's record, built from what the step read or the dialogue took;
// nothing when the program cannot go on (the message is printed).
std::optional<bbs::RunRecord> run_configuration_step();

}  // namespace ui
