// Writing PQV30.NET: the packets already in it, then the new packet's
// header, address list and body, into a temporary file that replaces the
// packet file only when it is complete, so the network software never picks
// up half a packet and a failed write leaves the earlier packets as they
// were.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "dos/atomic_file.h"
#include "dos/file_cause.h"
#include "dos/path.h"
#include "packet/net_header.h"
#include "sys/owned.h"

namespace packet {

// The file that travels as the packet's body. It is opened and measured
// before the operator is asked anything, so that a missing file or one the
// 32-bit length cannot describe is refused up front.
class PacketBody {
  public:
    enum class OpenStatus { kOk, kCannotOpen, kTooLarge };

    // Only a regular file is taken (see dos/regular_file.h).
    OpenStatus open(const dos::HostPath& path);
    uint32_t length() const { return length_; }
    int fd() const { return fd_.get(); }
    // Why the latest open gave kCannotOpen.
    dos::FileCause cause() const { return cause_; }

  private:
    sys::UniqueFd fd_;
    uint32_t length_ = 0;
    dos::FileCause cause_ = dos::FileCause::kNone;
};

enum class PacketStatus {
    kWritten,
    kCannotCreate,       // no temporary file in the network directory
    kNotReplaced,        // PQV30.NET is no regular file, or not this user's to write
    kWriteFailed,        // a write, flush or rename failed (full disk)
    kReadFailed,         // the body file gave fewer bytes than it measured
    kEarlierUnreadable,  // PQV30.NET exists but its packets cannot be read
    kCancelled,          // the program was told to end while copying
    kGivenUp,            // the operator gave up waiting for the network software
    kKeptChanging,       // PQV30.NET changed under every copy of it
};

struct PacketOutcome {
    PacketStatus status = PacketStatus::kWritten;
    dos::WriteOutcome write;  // the cause of kCannotCreate, kNotReplaced and kWriteFailed
};

// A short text for the message line.
std::string describe(const PacketOutcome& outcome);

// WWIV 5's network1 marks its run with this file in the network directory:
// while it runs it reads each P*.NET and then removes it by name.
inline constexpr char kNetworkSoftwareBusy[] = "network1.bsy";

// Waits while the network software is at work; false when the operator
// gave up (nothing is sent then).
using WaitForNetworkSoftware = std::function<bool()>;

// Adds the packet to the packet file at `packet_path`, after the packets
// already there. `list_len` and `length` of the header are taken from
// `addresses` and `body`, so the packet always carries what it claims.
//
// Beside the network software: `wait` is asked before the packet file is
// read and again right before the rename; then the file must still be the
// one that was copied (the same inode, size, mtime and ctime, or still
// none), else the network software took or changed it meanwhile and the
// append starts again from the file that is there now. The packet is
// written only once it is in place. PQV30.NET is never read through a
// symbolic link, and one with more than one hard link is refused.
// Unless the result is kWritten, no temporary file is left and the packet
// file is untouched.
PacketOutcome write_packet(const dos::HostPath& packet_path, net_header_rec header,
                           std::span<const uint16_t> addresses, const PacketBody& body,
                           const WaitForNetworkSoftware& wait);

}  // namespace packet
