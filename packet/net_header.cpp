#include "packet/net_header.h"

#include <algorithm>
#include <vector>

#include "bbs/little_endian.h"

namespace packet {

namespace {

// The one list of the fields in file order; both the encoder and the size
// check below walk it, so they cannot disagree.
template <class Sink>
constexpr void put_fields(const net_header_rec& h, Sink& sink) {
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

struct SizeCounter {
    size_t bytes = 0;
    constexpr void u16(uint16_t) { bytes += 2; }
    constexpr void u32(uint32_t) { bytes += 4; }
};

constexpr size_t encoded_size() {
    SizeCounter counter;
    put_fields(net_header_rec{}, counter);
    return counter.bytes;
}
static_assert(encoded_size() == net_header_rec::kSize);

}  // namespace

std::array<uint8_t, net_header_rec::kSize> encode(const net_header_rec& h) {
    bbs::LittleEndianWriter writer(net_header_rec::kSize);
    put_fields(h, writer);
    const std::vector<uint8_t> bytes = writer.take();
    std::array<uint8_t, net_header_rec::kSize> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

}  // namespace packet
