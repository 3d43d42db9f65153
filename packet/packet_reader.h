// A packet file read the way the network software reads it: packet after
// packet, each a 24-byte header, its address list and its body, to the end
// of the file. Only the headers and lists are read here; a body is read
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

struct PacketScan {
    std::vector<PacketInFile> packets;  // the whole ones, in file order
    // A last packet that is cut short (a piece of a header, list or body
    // missing): the bytes from `torn_offset` to the end of the file.
    bool torn = false;
    uint64_t torn_offset = 0;
    uint64_t file_size = 0;
    bool read_failed = false;  // the file could not be read to its end
};

// Reads every packet of the regular file open on `fd`.
PacketScan scan_packets(int fd);

// `n` bytes of the file at `offset`; false when the file gives fewer.
bool read_at(int fd, uint64_t offset, size_t n, std::vector<uint8_t>& out);

}  // namespace packet
