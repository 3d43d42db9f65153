#include "packet/net_header.h"

#include <algorithm>
#include <vector>

#include "bbs/little_endian.h"

namespace packet {

namespace {

// The one list of the fields in file order; the encoder, the decoder and
// the size check below walk it, so they cannot disagree.
template <class Header, class Sink>
constexpr void visit_fields(Header&& h, Sink& sink) {
    sink.u16(h.tosys);
    sink.u16(h.touser);
    sink.u16(h.fromsys);
    sink.u16(h.fromuser);
    sink.u16(h.main_type);
    sink.u16(h.minor_type);
    sink.u16(h.list_len);
    sink.u32(h.daten);
    sink.u32(h.length);
    sink.u16(h.method);
}

// Reads the fields back in the same order, low byte first.
struct FieldTaker {
    std::span<const uint8_t, net_header_rec::kSize> bytes;
    size_t at = 0;
    uint16_t next16() {
        const auto v = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    void u16(uint16_t& field) { field = next16(); }
    void u32(uint32_t& field) {
        const uint16_t low = next16();
        field = low | (static_cast<uint32_t>(next16()) << 16);
    }
};

struct SizeCounter {
    size_t bytes = 0;
    constexpr void u16(uint16_t) { bytes += 2; }
    constexpr void u32(uint32_t) { bytes += 4; }
};

constexpr size_t encoded_size() {
    SizeCounter counter;
    visit_fields(net_header_rec{}, counter);
    return counter.bytes;
}
static_assert(encoded_size() == net_header_rec::kSize);

}  // namespace

std::array<uint8_t, net_header_rec::kSize> encode(const net_header_rec& h) {
    bbs::LittleEndianWriter writer(net_header_rec::kSize);
    visit_fields(h, writer);
    const std::vector<uint8_t> bytes = writer.take();
    std::array<uint8_t, net_header_rec::kSize> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

net_header_rec decode(std::span<const uint8_t, net_header_rec::kSize> bytes) {
    net_header_rec h;
    FieldTaker taker{bytes};
    visit_fields(h, taker);
    return h;
}

}  // namespace packet
