// Whether a packet file is qv30-receive's to take. WWIV's network software
// fills other packet files (p*.net, the mail and posts of the network) and
// qv30 queues the coordinator's updates in PQV30.NET; a run on one of them
// by mistake would take their packets away from the programs they are for.
// So a file is taken only when every packet in it is of main type 27, with
// the minor type of temp<minor>.net when it bears that name (network2 puts
// only that minor type's packets there), and it is never PQV30.NET. Runs
// of bytes that are no packets at all (receive/not_packets.h) are nobody's
// and do not count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dos/path.h"

namespace receive {

struct OwnPackets {
    uint64_t packets = 0;                // the whole packets, when every one is ours
    std::optional<std::string> why_not;  // the first packet that is not, and why
};

// The packets of the file open on `fd`, of `size` bytes, named `file`
// (as found); only their headers are read, one at a time. A torn last
// packet counts as ours unless its header is there and says otherwise.
OwnPackets own_packets(int fd, uint64_t size, const std::string& file);

// The minor type that a name "temp<minor>.net" (any case) stands for, or -1.
int minor_type_of_name(const std::string& file);

}  // namespace receive
