/*
 * Measures a stretch of the packet file made up of packets of main type 0, in headers and in
 * bytes. not_packets_at alternates two steps: zero_headers_at skips whole headers of zeros in
 * large pieces, then the packet reader takes one packet, which either continues the stretch or
 * ends it.
 */
#include "receive/not_packets.h"

#include <algorithm>
#include <vector>

#include "packet/packet_reader.h"

namespace receive {

namespace {

constexpr size_t kHeader = packet::net_header_rec::kSize;
// A multiple of the header size, so each piece starts on a header.
constexpr size_t kZerosPiece = kHeader * 16384;

// Whole headers of zeros from `offset`: each is a packet of main type 0
// with no address list and no body, 24 bytes long.
uint64_t zero_headers_at(int fd, uint64_t offset, uint64_t size) {
    std::vector<uint8_t> piece;
    uint64_t count = 0;
    // The subtraction is unsigned, so the offset must not lie beyond the size.
    for (uint64_t at = offset; size - at >= kHeader;) {
        // Rounded down to whole headers: with 100 bytes left, 100 / 24 * 24 reads 96.
        const size_t n =
            static_cast<size_t>(std::min<uint64_t>(kZerosPiece, (size - at) / kHeader * kHeader));
        if (!packet::read_at(fd, at, n, piece)) return count;
        const auto first =
            std::find_if(piece.begin(), piece.end(), [](uint8_t b) { return b != 0; });
        // A header that is only partly zeros does not count: a first nonzero byte at 50 gives 50 /
        // 24, two headers.
        count += static_cast<uint64_t>(first - piece.begin()) / kHeader;
        if (first != piece.end()) return count;
        at += n;
    }
    return count;
}

}  // namespace

bool is_no_packet(const packet::net_header_rec& h) {
    return h.main_type == 0;
}

NotPackets not_packets_at(int fd, uint64_t offset, uint64_t size) {
    NotPackets run{offset, 0, 0};
    packet::PacketInFile p;
    for (uint64_t at = offset;;) {
        const uint64_t zeros = zero_headers_at(fd, at, size);
        at += zeros * kHeader;
        run.headers += zeros;
        if (packet::read_packet_at(fd, at, size, p) != packet::NextPacket::kPacket ||
            !is_no_packet(p.header)) {
            run.length = at - offset;
            return run;
        }
        // A packet of main type 0 whose header is not all zeros counts as one header, but its full
        // length is passed over.
        ++run.headers;
        at = p.end();
    }
}

}  // namespace receive
