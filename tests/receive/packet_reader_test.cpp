// The packet reader against the packet writer: every packet back as it was
// written, and a torn last packet told apart from the whole ones.
#include "packet/packet_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "packet/packet_file.h"
#include "sys/owned.h"
#include "tests/support/scratch_dir.h"

namespace {

// Writes two packets into one file, then reads it back three times with a different piece of the
// first packet repeated at the end as the torn tail.
TEST(PacketReader, ReadsWhatTheWriterWroteAndTellsATornTail) {
    const test_support::ScratchDir dir("packets");
    dir.write("one.zip", std::string("PK\x03\x04 first body", 15));
    dir.write("two.txt", std::string("second"));
    const std::string file = dir.at("PQV30.NET").string();
    const uint16_t list[] = {2, 3};
    // Both rounds write to the same file, and the second packet lands after the first. Only
    // "one.zip" gets the address list, so a packet with a list and one without are both framed.
    for (const char* body_name : {"one.zip", "two.txt"}) {
        packet::PacketBody body;
        ASSERT_EQ(body.open(dos::resolve(dir.at(body_name).string())),
                  packet::PacketBody::OpenStatus::kOk);
        packet::net_header_rec h;
        h.fromsys = 1;
        h.main_type = 27;
        h.minor_type = 7;
        h.daten = 1798088008;
        ASSERT_EQ(packet::write_packet(dos::resolve(file), h,
                                       body_name[0] == 'o' ? list : std::span<const uint16_t>{},
                                       body, [] { return true; })
                      .status,
                  packet::PacketStatus::kWritten);
    }
    std::string bytes = dir.read("PQV30.NET");
    // 0 leaves a clean end, 10 stops inside the 24-byte header, and 27 stops inside the address
    // list, whose two nodes take 4 bytes.
    for (size_t cut : {size_t{0}, size_t{10}, size_t{24 + 3}}) {
        SCOPED_TRACE(cut);
        dir.write("cut.net", bytes + bytes.substr(0, cut));
        const sys::UniqueFd fd(::open(dir.at("cut.net").c_str(), O_RDONLY));
        const uint64_t size = bytes.size() + cut;
        std::vector<packet::PacketInFile> packets;
        packet::PacketInFile p;
        uint64_t at = 0;
        // Declared outside the loop because the result that ends it is checked afterwards.
        packet::NextPacket next;
        while ((next = packet::read_packet_at(fd.get(), at, size, p)) ==
               packet::NextPacket::kPacket) {
            packets.push_back(p);
            at = p.end();
        }
        EXPECT_EQ(next, cut != 0 ? packet::NextPacket::kTorn : packet::NextPacket::kEnd);
        // p is reused for every call, so the failed read must still set its offset and clear the
        // header of the packet before: at cuts 0 and 10 the main type has to be 0, not a leftover
        // 27.
        EXPECT_EQ(p.offset, bytes.size());
        // A torn packet's header is there once the rest holds one.
        EXPECT_EQ(p.header.main_type, cut >= 24 ? 27 : 0);
        // An assertion that stops the test, since the lines below index both packets.
        ASSERT_EQ(packets.size(), 2u);
        const packet::PacketInFile& first = packets[0];
        EXPECT_EQ(first.header.fromsys, 1);
        EXPECT_EQ(first.header.main_type, 27);
        EXPECT_EQ(first.header.minor_type, 7);
        EXPECT_EQ(first.header.daten, 1798088008u);
        EXPECT_EQ(first.addresses, (std::vector<uint16_t>{2, 3}));
        std::vector<uint8_t> body;
        ASSERT_TRUE(packet::read_at(fd.get(), first.body_offset, first.header.length, body));
        EXPECT_EQ(std::string(body.begin(), body.end()), std::string("PK\x03\x04 first body", 15));
        // The length counts the body alone, here the 6 bytes of "second".
        EXPECT_EQ(packets[1].header.length, 6u);
        EXPECT_EQ(packets[1].end(), bytes.size());
    }
}

}  // namespace
