// One run of qv30-receive: the network and its packet file found, the lock
// of the network directory taken, every packet of the file handled in
// order, the file removed. Each action is one line of the log.
#pragma once

#include <string>

#include "receive/options.h"

namespace receive {

// The exit status: 0 when every packet was taken, 1 otherwise (a packet
// refused, a torn last packet, or a run that could not start); 143 when a
// hang-up or SIGTERM ended it between two packets.
int run(const Invocation& invocation);

// A run that could not start still leaves its line in the log of the
// network whose directory holds `file`, when there is one and its
// qv30-receive/ is there (a wrong command line makes no directory). Into
// the file only when `to_file_only` (standard error told it already).
void log_beside(const std::string& file, const std::string& text, bool to_file_only = false);

}  // namespace receive
