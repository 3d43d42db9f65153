// Runs of bytes that cannot be packets. No network software writes a
// packet of main type 0, so a header that says 0 is no packet of anyone's:
// zeros left where a packet file was being written (a crash, a full disk),
// or a file of zeros planted to stall the network directory. Such a run is
// refused as one; it neither stops the packets behind it from being taken
// nor makes the file another system's.
#pragma once

#include <cstdint>

#include "packet/net_header.h"

namespace receive {

// Whether the header cannot be a packet's.
bool is_no_packet(const packet::net_header_rec& h);

struct NotPackets {
    uint64_t offset = 0;
    uint64_t length = 0;   // 0: the file holds no such run at `offset`
    uint64_t headers = 0;  // of main type 0, each framed as the network software frames it
    uint64_t end() const { return offset + length; }
};

// The run of headers that are no packets from `offset` of the file of `size`
// bytes open on `fd`, up to the next whole packet, a torn tail, the end, or
// a place the file cannot be read. Headers of zeros are skipped a piece of
// the file at a time, so gigabytes of them cost neither memory nor a read
// each.
NotPackets not_packets_at(int fd, uint64_t offset, uint64_t size);

}  // namespace receive
