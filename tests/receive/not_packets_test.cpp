// Runs of headers that are no packets, framed as the network software
// frames any packet: by their claimed address list and body, headers of
// zeros 24 bytes each, up to the next real packet or a torn tail.
#include "receive/not_packets.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "sys/owned.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string header(uint16_t main_type, uint32_t length, uint16_t list_len = 0) {
    packet::net_header_rec h;
    h.fromsys = 9;
    h.main_type = main_type;
    h.list_len = list_len;
    h.length = length;
    const auto bytes = packet::encode(h);
    return std::string(bytes.begin(), bytes.end());
}

TEST(NotPackets, ARunEndsAtARealPacketATornTailOrTheEnd) {
    const std::string zeros(24 * 3, '\0');
    const std::string packet = header(27, 4) + "body";
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t length;
        uint64_t headers;
    };
    const Case cases[] = {
        {"a real packet first", packet + zeros, 0, 0},
        {"zeros, then a real packet", zeros + packet, 72, 3},
        {"zeros only", zeros, 72, 3},
        {"zeros and a tail shorter than a header", zeros + std::string(10, '\0'), 72, 3},
        {"a header of type 0 framed by its list and body, then zeros",
         header(0, 3, 2) + std::string("\x01\x00\x02\x00xyz", 7) + zeros + packet, 24 + 7 + 72, 4},
        {"zeros, then a header of type 0 whose body runs past the end",
         zeros + header(0, 1000) + "short", 72, 3},
    };
    const test_support::ScratchDir dir("not-packets");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("f.net", c.bytes);
        const sys::UniqueFd fd(::open(dir.at("f.net").c_str(), O_RDONLY));
        const receive::NotPackets run = receive::not_packets_at(fd.get(), 0, c.bytes.size());
        EXPECT_EQ(run.offset, 0u);
        EXPECT_EQ(run.length, c.length);
        EXPECT_EQ(run.headers, c.headers);
    }
}

}  // namespace
