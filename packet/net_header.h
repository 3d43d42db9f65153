// The 24-byte header of a network packet, encoded field by field,
// little-endian, whatever the host's struct layout or byte order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace packet {

// The main type of the packets WWIV's network2 hands to the program that
// the network directory's eprogs.net names for their minor type: qv30's
// updates and other files.
constexpr uint16_t kMainTypeExternal = 27;

struct net_header_rec {
    static constexpr size_t kSize = 24;
    uint16_t tosys = 0;  // 0: an address list of list_len node numbers follows
    uint16_t touser = 0;
    uint16_t fromsys = 0;
    uint16_t fromuser = 0;
    uint16_t main_type = 0;
    uint16_t minor_type = 0;
    uint16_t list_len = 0;
    uint32_t daten = 0;   // seconds since 1970
    uint32_t length = 0;  // bytes of the body after the address list
    uint16_t method = 0;
};

std::array<uint8_t, net_header_rec::kSize> encode(const net_header_rec& h);
net_header_rec decode(std::span<const uint8_t, net_header_rec::kSize> bytes);

}  // namespace packet
