/*
 * Steps through a packet file by offset: read_packet_at checks the sizes a header claims against
 * the bytes left before it reads further, and end() of the packet it fills in is the offset to go
 * on from. Its reads go through read_at, whose pread leaves the descriptor's own offset alone.
 */
#include "packet/packet_reader.h"

#include <unistd.h>

#include <cerrno>

namespace packet {

bool read_at(int fd, uint64_t offset, size_t n, std::vector<uint8_t>& out) {
    out.resize(n);
    size_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before `n` bytes came.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

NextPacket read_packet_at(int fd, uint64_t offset, uint64_t file_size, PacketInFile& p) {
    p = {};
    p.offset = offset;
    if (offset >= file_size) return NextPacket::kEnd;
    const uint64_t left = file_size - offset;
    if (left < net_header_rec::kSize) return NextPacket::kTorn;
    std::vector<uint8_t> bytes;
    if (!read_at(fd, offset, net_header_rec::kSize, bytes)) return NextPacket::kReadFailed;
    p.header = decode(
        std::span<const uint8_t, net_header_rec::kSize>(bytes.data(), net_header_rec::kSize));
    const uint64_t list_bytes = 2 * uint64_t{p.header.list_len};
    // With a list_len of 3 and a length of 100, at least 6 + 100 = 106 bytes must follow the
    // header. The sum is made in 64 bits, so a length near 4 GB cannot wrap.
    if (left - net_header_rec::kSize < list_bytes + p.header.length) return NextPacket::kTorn;
    if (!read_at(fd, offset + net_header_rec::kSize, list_bytes, bytes))
        return NextPacket::kReadFailed;
    for (size_t k = 0; k < list_bytes; k += 2)
        p.addresses.push_back(static_cast<uint16_t>(bytes[k] | (bytes[k + 1] << 8)));
    p.body_offset = offset + net_header_rec::kSize + list_bytes;
    return NextPacket::kPacket;
}

}  // namespace packet
