/*
 * Walks a packet file from offset 0, finding each next packet from the header's list_len and
 * length. Reads use pread, so the descriptor's own offset neither matters nor moves. A packet that
 * overruns the size measured at the start ends the walk as torn; a failed read ends it as
 * read_failed, keeping the packets found so far.
 */
#include "packet/packet_reader.h"

#include <sys/stat.h>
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
        // 0 is the end of the file, reached before `n` bytes were read.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

PacketScan scan_packets(int fd) {
    PacketScan scan;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        scan.read_failed = true;
        return scan;
    }
    scan.file_size = static_cast<uint64_t>(st.st_size);
    uint64_t at = 0;
    std::vector<uint8_t> bytes;
    while (at < scan.file_size) {
        const uint64_t left = scan.file_size - at;
        PacketInFile p;
        p.offset = at;
        if (left < net_header_rec::kSize) break;
        if (!read_at(fd, at, net_header_rec::kSize, bytes)) {
            scan.read_failed = true;
            return scan;
        }
        p.header = decode(
            std::span<const uint8_t, net_header_rec::kSize>(bytes.data(), net_header_rec::kSize));
        const uint64_t list_bytes = 2 * uint64_t{p.header.list_len};
        // `left` is at least 24 here, so the subtraction cannot wrap; the sum is 64-bit, so the
        // largest list and body cannot overflow it.
        if (left - net_header_rec::kSize < list_bytes + p.header.length) break;
        if (!read_at(fd, at + net_header_rec::kSize, list_bytes, bytes)) {
            scan.read_failed = true;
            return scan;
        }
        for (size_t k = 0; k < list_bytes; k += 2)
            p.addresses.push_back(static_cast<uint16_t>(bytes[k] | (bytes[k + 1] << 8)));
        p.body_offset = at + net_header_rec::kSize + list_bytes;
        at = p.end();
        scan.packets.push_back(std::move(p));
    }
    // `at` moves only past whole packets, so after a break it still marks the cut one's header.
    if (at < scan.file_size) {
        scan.torn = true;
        scan.torn_offset = at;
    }
    return scan;
}

}  // namespace packet
