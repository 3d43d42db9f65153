// One run of qv30-receive: the network and its packet file found, the lock
// of the network directory taken, every packet of the file handled in
// order, the file removed. Each action is one line of the log.
#pragma once

#include "receive/options.h"

namespace receive {

// The exit status: 0 when every packet was taken, 1 otherwise (a packet
// refused, a torn last packet, or a run that could not start); 143 when a
// hang-up or SIGTERM ended it between two packets.
int run(const Invocation& invocation);

}  // namespace receive
