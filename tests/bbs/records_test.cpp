/*
 * Checks the byte layout of three on-disk records by encoding and decoding them in memory. Round
 * trips show that no byte is lost, and tests with fixed offsets pin where each checked field lies
 * and that numbers are stored low byte first. The rest covers the edges: text that fills or
 * overflows its field, and input shorter or longer than the record.
 */
#include "bbs/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using bbs::configrec;
using bbs::net_networks_rec;
using bbs::quorvan_config_rec;

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::vector<uint8_t> random_bytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(gen());
    return v;
}

// Reads up to the first NUL, so one must follow `offset` within the vector.
std::string text_at(const std::vector<uint8_t>& bytes, size_t offset) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

// Random bytes also fill the space after a text's NUL and any bytes outside the named fields, so a
// codec that tidied those up would fail here.
TEST(Records, EncodeDecodeRoundTripKeepsEveryByte) {
    const auto config = random_bytes(configrec::kSize, 1);
    const auto network = random_bytes(net_networks_rec::kSize, 2);
    const auto own = random_bytes(quorvan_config_rec::kSize, 3);
    EXPECT_EQ(bbs::encode(bbs::decode_configrec(config)), config);
    EXPECT_EQ(bbs::encode(bbs::decode_net_networks_rec(network)), network);
    EXPECT_EQ(bbs::encode(bbs::decode_quorvan_config_rec(own)), own);
}

TEST(Records, QuorvanConfigFieldsLieAtTheirOffsetsLittleEndian) {
    quorvan_config_rec r;
    bbs::set_field_text(r.boardname, "Board");
    bbs::set_field_text(r.sysopname, "Sysop");
    bbs::set_field_text(r.name, "NetName");
    bbs::set_field_text(r.dir, "NET1\\");
    r.sysnum = 0x1234;
    r.grpnum = 0xfffe;
    r.minortype = 0x0201;
    const auto bytes = bbs::encode(r);
    ASSERT_EQ(bytes.size(), 197u);
    EXPECT_EQ(text_at(bytes, 0), "Board");
    EXPECT_EQ(text_at(bytes, 51), "Sysop");
    EXPECT_EQ(text_at(bytes, 102), "NetName");
    EXPECT_EQ(text_at(bytes, 118), "NET1\\");
    // The three numbers start at 187 and take two bytes each, 0x1234 as 34 12; the four zero bytes
    // after them complete the 197.
    const std::vector<uint8_t> tail(bytes.begin() + 187, bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x34, 0x12, 0xfe, 0xff, 0x01, 0x02, 0, 0, 0, 0}));
}

TEST(Records, NetworkRecordFieldsDecodeFromTheirOffsets) {
    std::vector<uint8_t> bytes(100, 0);
    bytes[0] = 7;
    // Only the 8 letters are copied; the zeroed vector supplies the NUL.
    std::memcpy(&bytes[1], "FidoLike", 8);
    std::memcpy(&bytes[17], "C:\\NET\\", 7);
    bytes[86] = 0x39;
    // 0x30 * 256 + 0x39 = 12288 + 57 = 12345.
    bytes[87] = 0x30;  // 12345
    bytes[96] = 0xff;
    bytes[97] = 0xff;  // num_con -1
    const net_networks_rec r = bbs::decode_net_networks_rec(bytes);
    EXPECT_EQ(r.type, 7);
    EXPECT_EQ(bbs::field_text(r.name), "FidoLike");
    EXPECT_EQ(bbs::field_text(r.dir), "C:\\NET\\");
    EXPECT_EQ(r.sysnum, 12345);
    EXPECT_EQ(r.num_con, -1);
    EXPECT_EQ(bbs::encode(r), bytes);
}

TEST(Records, ConfigrecTextFieldsAtHostOffsets) {
    std::vector<uint8_t> bytes(configrec::kSize, 'x');
    // The counts include the NUL (5 + 1 here), without which the text would run on into the 'x'
    // filling.
    std::memcpy(&bytes[204], "DATA\\", 6);
    std::memcpy(&bytes[772], "The Board", 10);
    std::memcpy(&bytes[836], "Sysop Name", 11);
    const configrec r = bbs::decode_configrec(bytes);
    EXPECT_EQ(r.datadir(), "DATA\\");
    EXPECT_EQ(r.systemname(), "The Board");
    EXPECT_EQ(r.sysopname(), "Sysop Name");
}

TEST(Records, ConfigrecSettersStayInsideTheirFields) {
    configrec r;
    // The filling makes a write outside a field show up as a changed 'x'.
    r.raw.fill('x');
    r.set_systemname(std::string(200, 'n'));
    // The field is the 51 bytes 772 to 822, so 50 letters fit before the NUL at 822; 771 and 823
    // are its neighbours.
    EXPECT_EQ(r.systemname(), std::string(50, 'n'));  // cut, NUL kept
    EXPECT_EQ(r.raw[771], 'x');
    EXPECT_EQ(r.raw[822], 0);
    EXPECT_EQ(r.raw[823], 'x');
    r.set_datadir("D\\");
    EXPECT_EQ(r.raw[203], 'x');
    EXPECT_EQ(r.raw[206], 0);
    // The field is bytes 204 to 284. A zero in its last byte shows that the setter clears the rest
    // of the field, not just the byte after the text.
    EXPECT_EQ(r.raw[284], 0);
    EXPECT_EQ(r.raw[285], 'x');
}

TEST(Records, TextWithoutNulIsCutAtTheFieldWidth) {
    const std::vector<uint8_t> bytes(configrec::kSize, 'z');
    const configrec host = bbs::decode_configrec(bytes);
    // With no NUL the whole width is text, 81 bytes here, one more than fits beside a NUL.
    EXPECT_EQ(host.datadir(), std::string(81, 'z'));
    EXPECT_EQ(host.systemname(), std::string(51, 'z'));
    const net_networks_rec net = bbs::decode_net_networks_rec(std::vector<uint8_t>(100, 'q'));
    EXPECT_EQ(bbs::field_text(net.name), std::string(16, 'q'));
    EXPECT_EQ(bbs::field_text(net.dir), std::string(69, 'q'));
}

TEST(Records, ShortInputReadsMissingBytesAsZero) {
    // Every byte present up to the middle of sysnum.
    std::vector<uint8_t> bytes(188, 'a');
    // Ends boardname within its 51 bytes; without it the text would be 51 letters long.
    bytes[50] = 0;
    const quorvan_config_rec r = bbs::decode_quorvan_config_rec(bytes);
    EXPECT_EQ(bbs::field_text(r.boardname), std::string(50, 'a'));
    // Byte 187 is the last one present, so sysnum is 0x0061 and not 0x6161.
    EXPECT_EQ(r.sysnum, 'a');  // low byte read, high byte missing
    EXPECT_EQ(r.grpnum, 0);
    EXPECT_EQ(r.minortype, 0);
    const configrec empty_host = bbs::decode_configrec({});
    EXPECT_EQ(empty_host.datadir(), "");
    EXPECT_EQ(bbs::encode(empty_host), std::vector<uint8_t>(configrec::kSize, 0));
}

TEST(Records, LongerInputIgnoresTheRest) {
    auto bytes = random_bytes(300, 5);
    const auto r = bbs::decode_quorvan_config_rec(bytes);
    // Cut only after decoding, so that the decoder saw all 300 bytes and the expected value is the
    // first 197.
    bytes.resize(197);
    EXPECT_EQ(bbs::encode(r), bytes);
}

}  // namespace
