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
#include "dos/file_state.h"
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

PacketOutcome refused(dos::FileCause cause) {
    PacketOutcome outcome{PacketStatus::kNotReplaced, {}};
    outcome.write.status = dos::WriteStatus::kNotReplaced;
    outcome.write.cause = cause;
    outcome.write.old_file_kept = true;
    return outcome;
}

// The packets already in the file go first, whole and as they are: the
// network software takes every packet of the file when it runs, and one
// made earlier in this run or by an earlier run must reach it too. The file
// itself is read, never what a link names (the writer refused links when
// it opened; one put there since is refused here).
PacketOutcome copy_earlier_packets(dos::AtomicWriter& writer, const dos::HostPath& packet_path,
                                   dos::FileState& copied) {
    copied = {};
    const sys::UniqueFd fd(
        ::open(packet_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return {PacketStatus::kWritten, {}};
        if (errno == ELOOP) return refused(dos::FileCause::kSymbolicLink);
        return {PacketStatus::kEarlierUnreadable, {}};
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return {PacketStatus::kEarlierUnreadable, {}};
    copied = dos::state_of(st);
    // Anything but a regular file holds no packets, and the writer has
    // refused to replace it already.
    if (!S_ISREG(st.st_mode)) return {PacketStatus::kWritten, {}};
    if (st.st_nlink > 1) return refused(dos::FileCause::kSeveralLinks);
    const PacketStatus s = copy_pieces(writer, fd.get(), static_cast<uint64_t>(st.st_size));
    // A file that shrank under us was being taken: what is left of it is
    // not whole packets.
    return {s == PacketStatus::kReadFailed ? PacketStatus::kEarlierUnreadable : s, {}};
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
        case PacketStatus::kGivenUp:
            return "given up waiting for the network software";
        case PacketStatus::kKeptChanging:
            return "PQV30.NET kept changing while it was copied";
    }
    return "unknown";
}

namespace {

// How often the append starts again when the packet file changed under
// the copy: the network software takes it once a run, so a second attempt
// nearly always finds it still.
constexpr int kAttempts = 5;

// One attempt: the earlier packets, the new one, synced, and renamed into
// place unless the file changed meanwhile (then kKeptChanging, for another
// attempt).
PacketOutcome append_once(const dos::HostPath& packet_path, const net_header_rec& header,
                          std::span<const uint16_t> addresses, const PacketBody& body,
                          const WaitForNetworkSoftware& wait) {
    dos::AtomicWriter writer;
    dos::FileState copied;
    PacketOutcome outcome{status_of(writer.open(packet_path)), {}};
    if (outcome.status == PacketStatus::kWritten)
        outcome = copy_earlier_packets(writer, packet_path, copied);
    PacketStatus& s = outcome.status;
    if (s == PacketStatus::kWritten) {
        const auto head = encode(header);
        s = status_of(writer.write(head.data(), head.size()));
    }
    if (s == PacketStatus::kWritten) {
        const std::vector<uint8_t> list = encode_addresses(addresses);
        s = status_of(writer.write(list.data(), list.size()));
    }
    if (s == PacketStatus::kWritten) s = copy_body(writer, body);
    // On the disk before the rename, so that a power cut after it cannot
    // lose the earlier packets the new file carries.
    if (s == PacketStatus::kWritten) s = status_of(writer.sync());
    if (s == PacketStatus::kWritten && !wait()) s = PacketStatus::kGivenUp;
    if (s == PacketStatus::kWritten &&
        !dos::same_state(dos::state_at(packet_path.host(), dos::Follow::kName), copied))
        s = PacketStatus::kKeptChanging;
    if (s == PacketStatus::kWritten) s = status_of(writer.commit(dos::Durability::kVisible));
    if (s != PacketStatus::kWritten) writer.abort();
    if (outcome.write.status == dos::WriteStatus::kOk) outcome.write = writer.outcome();
    return outcome;
}

}  // namespace

PacketOutcome write_packet(const dos::HostPath& packet_path, net_header_rec header,
                           std::span<const uint16_t> addresses, const PacketBody& body,
                           const WaitForNetworkSoftware& wait) {
    header.list_len = static_cast<uint16_t>(addresses.size());
    header.length = body.length();
    PacketOutcome outcome{PacketStatus::kKeptChanging, {}};
    for (int attempt = 0; attempt < kAttempts && outcome.status == PacketStatus::kKeptChanging;
         ++attempt) {
        if (!wait()) return {PacketStatus::kGivenUp, {}};
        outcome = append_once(packet_path, header, addresses, body, wait);
    }
    return outcome;
}

}  // namespace packet
