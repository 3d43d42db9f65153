#include "packet/packet_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <limits>
#include <vector>

#include "bbs/little_endian.h"
#include "dos/atomic_file.h"
#include "dos/path.h"
#include "dos/regular_file.h"
#include "sys/termination.h"

namespace packet {

namespace {

// Between these pieces the copy looks whether the program was told to end,
// which a 4 GB body then waits for only briefly.
constexpr size_t kCopyPiece = 64 << 20;

PacketStatus status_of(dos::WriteStatus s) {
    return dos::result_of(s, PacketStatus::kWritten);
}

// A copy that failed because the file shrank under us is not a full disk.
PacketStatus copy_failure(int fd, uint64_t length) {
    struct stat st;
    const bool shrank = ::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < length;
    return shrank ? PacketStatus::kReadFailed : PacketStatus::kWriteFailed;
}

// Copies `length` bytes from `fd`'s current offset; kReadFailed when the
// file gave fewer, kWriteFailed when the packet could not take them.
PacketStatus copy_pieces(dos::AtomicWriter& writer, int fd, uint64_t length) {
    uint64_t left = length;
    while (left > 0) {
        if (sys::termination_requested()) return PacketStatus::kCancelled;
        const size_t piece = left < kCopyPiece ? static_cast<size_t>(left) : kCopyPiece;
        if (writer.copy_from(fd, piece) != dos::WriteStatus::kOk) return copy_failure(fd, length);
        left -= piece;
    }
    return PacketStatus::kWritten;
}

PacketStatus copy_body(dos::AtomicWriter& writer, const PacketBody& body) {
    if (::lseek(body.fd(), 0, SEEK_SET) != 0) return PacketStatus::kReadFailed;
    return copy_pieces(writer, body.fd(), body.length());
}

// The packets already in the file go first, whole and as they are: the
// network software takes every packet of the file when it runs, and one
// made earlier in this run or by an earlier run must reach it too.
PacketStatus copy_earlier_packets(dos::AtomicWriter& writer, const dos::HostPath& packet_path) {
    dos::FileCause cause = dos::FileCause::kNone;
    const sys::UniqueFd fd = dos::open_regular(packet_path.host(), cause);
    // No file, or anything but a regular file, holds no packets; whether it
    // may be replaced is the writer's decision.
    if (!fd.valid())
        return dos::is_kind_of_file(cause) ? PacketStatus::kWritten
                                           : PacketStatus::kEarlierUnreadable;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return PacketStatus::kEarlierUnreadable;
    const PacketStatus s = copy_pieces(writer, fd.get(), static_cast<uint64_t>(st.st_size));
    // A file that shrank under us was being taken: what is left of it is
    // not whole packets.
    return s == PacketStatus::kReadFailed ? PacketStatus::kEarlierUnreadable : s;
}

std::vector<uint8_t> encode_addresses(std::span<const uint16_t> addresses) {
    bbs::LittleEndianWriter out(addresses.size() * 2);
    for (uint16_t node : addresses) out.u16(node);
    return out.take();
}

}  // namespace

PacketBody::OpenStatus PacketBody::open(const dos::HostPath& path) {
    fd_ = dos::open_regular(path.host(), cause_);
    if (!fd_.valid()) return OpenStatus::kCannotOpen;
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) {
        cause_ = dos::cause_of_errno(errno);
        fd_.reset();
        return OpenStatus::kCannotOpen;
    }
    if (static_cast<uint64_t>(st.st_size) > std::numeric_limits<uint32_t>::max()) {
        fd_.reset();
        return OpenStatus::kTooLarge;
    }
    length_ = static_cast<uint32_t>(st.st_size);
    return OpenStatus::kOk;
}

std::string describe(const PacketOutcome& outcome) {
    switch (outcome.status) {
        case PacketStatus::kWritten:
            return "written";
        case PacketStatus::kCannotCreate:
        case PacketStatus::kNotReplaced:
        case PacketStatus::kWriteFailed:
            // The cause alone, so the notice keeps to its row; an earlier
            // packet always stays as it was.
            return (dos::is_kind_of_file(outcome.write.cause) ? "PQV30.NET " : "") +
                   std::string(dos::describe(outcome.write.cause));
        case PacketStatus::kReadFailed:
            return "the file to send could not be read whole";
        case PacketStatus::kEarlierUnreadable:
            return "PQV30.NET cannot be read to keep its packets";
        case PacketStatus::kCancelled:
            return "cancelled";
    }
    return "unknown";
}

PacketOutcome write_packet(const dos::HostPath& packet_path, net_header_rec header,
                           std::span<const uint16_t> addresses, const PacketBody& body) {
    header.list_len = static_cast<uint16_t>(addresses.size());
    header.length = body.length();

    dos::AtomicWriter writer;
    PacketStatus s = status_of(writer.open(packet_path));
    if (s == PacketStatus::kWritten) s = copy_earlier_packets(writer, packet_path);
    if (s == PacketStatus::kWritten) {
        const auto head = encode(header);
        s = status_of(writer.write(head.data(), head.size()));
    }
    if (s == PacketStatus::kWritten) {
        const std::vector<uint8_t> list = encode_addresses(addresses);
        s = status_of(writer.write(list.data(), list.size()));
    }
    if (s == PacketStatus::kWritten) s = copy_body(writer, body);
    // Renamed straight from the page cache: the network software sees the
    // old packet or the new one whole either way, and a large packet is not
    // kept waiting for the disk.
    if (s == PacketStatus::kWritten) s = status_of(writer.commit(dos::Durability::kVisible));
    if (s != PacketStatus::kWritten) writer.abort();
    return {s, writer.outcome()};
}

}  // namespace packet
