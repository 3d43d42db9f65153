// PQV30.NET read the way the network software reads it: packet after
// packet, each a 24-byte header, its address list and its body, to the end
// of the file. The fields are taken by their offsets, not by the program's
// encoder, so a fault there shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace update_test {

struct Packet {
    uint16_t tosys = 0, touser = 0, fromsys = 0, fromuser = 0;
    uint16_t main_type = 0, minor_type = 0, list_len = 0;
    uint32_t daten = 0, length = 0;
    uint16_t method = 0;
    std::vector<uint16_t> addresses;
    std::vector<uint8_t> body;
};

struct PacketFile {
    std::vector<Packet> packets;
    // The last packet ended exactly at the end of the file: no piece of a
    // header, list or body is missing and nothing follows.
    bool whole = true;
};

inline PacketFile walk_packets(const std::vector<uint8_t>& file) {
    constexpr size_t kHeader = 24;
    const auto u16 = [&](size_t at) {
        return static_cast<uint16_t>(file[at] | (file[at + 1] << 8));
    };
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16));
    };
    PacketFile out;
    size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < kHeader) {
            out.whole = false;
            break;
        }
        Packet p;
        p.tosys = u16(at);
        p.touser = u16(at + 2);
        p.fromsys = u16(at + 4);
        p.fromuser = u16(at + 6);
        p.main_type = u16(at + 8);
        p.minor_type = u16(at + 10);
        p.list_len = u16(at + 12);
        p.daten = u32(at + 14);
        p.length = u32(at + 18);
        p.method = u16(at + 22);
        at += kHeader;
        if (file.size() - at < 2 * size_t{p.list_len} + p.length) {
            out.whole = false;
            break;
        }
        for (size_t k = 0; k < p.list_len; ++k, at += 2) p.addresses.push_back(u16(at));
        p.body.assign(file.begin() + static_cast<long>(at),
                      file.begin() + static_cast<long>(at + p.length));
        at += p.length;
        out.packets.push_back(std::move(p));
    }
    return out;
}

}  // namespace update_test
