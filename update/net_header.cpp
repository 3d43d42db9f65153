#include "update/net_header.h"

namespace update {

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

struct LittleEndianWriter {
    std::array<uint8_t, net_header_rec::kSize>& out;
    size_t pos = 0;
    void u16(uint16_t v) {
        out[pos++] = static_cast<uint8_t>(v);
        out[pos++] = static_cast<uint8_t>(v >> 8);
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
};

}  // namespace

std::array<uint8_t, net_header_rec::kSize> encode(const net_header_rec& h) {
    std::array<uint8_t, net_header_rec::kSize> out{};
    LittleEndianWriter writer{out};
    put_fields(h, writer);
    return out;
}

}  // namespace update
