// A packet file read the way the network software reads it: packet after
// packet, each a 24-byte header, its address list and its body, to the end
// of the file. Only a header and its list are read here; a body is read
// from its place in the file when its packet is handled, so a body of
// gigabytes costs no memory.
#pragma once

#include <cstdint>
#include <vector>

#include "packet/net_header.h"

namespace packet {

struct PacketInFile {
    net_header_rec header;
    std::vector<uint16_t> addresses;
    uint64_t offset = 0;       // of the header in the file
    uint64_t body_offset = 0;  // of the body, after the address list
    uint64_t end() const { return body_offset + header.length; }
};

enum class NextPacket {
    kPacket,      // a whole packet
    kEnd,         // the end of the file
    kTorn,        // the rest of the file is a packet cut short
    kReadFailed,  // the file could not be read there
};

// The packet at `offset` of the file of `file_size` bytes open on `fd`, one
// at a time, so that a file of millions of packets costs the memory of one.
// A torn packet's header is in `p` when the rest holds a whole one.
NextPacket read_packet_at(int fd, uint64_t offset, uint64_t file_size, PacketInFile& p);

// `n` bytes of the file at `offset`; false when the file gives fewer.
bool read_at(int fd, uint64_t offset, size_t n, std::vector<uint8_t>& out);

}  // namespace packet
