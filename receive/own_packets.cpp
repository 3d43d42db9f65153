/*
 * Judges from the headers whether a packet file may be taken. own_packets walks from one packet to
 * the next, steps over runs that are no packets and stops at the first packet that why_not_ours
 * objects to. The minor type it compares with comes from the file's name.
 */
#include "receive/own_packets.h"

#include <charconv>

#include "dos/ascii_case.h"
#include "packet/net_header.h"
#include "packet/packet_reader.h"
#include "receive/not_packets.h"

namespace receive {

namespace {

// The reason a packet is not ours, or nothing.
std::optional<std::string> why_not_ours(const packet::net_header_rec& h, int minor) {
    if (h.main_type != packet::kMainTypeExternal)
        return "is of main type " + std::to_string(h.main_type) + ", not " +
               std::to_string(packet::kMainTypeExternal);
    // A `minor` of -1, from a name of another form, lets every minor type pass.
    if (minor >= 0 && h.minor_type != minor)
        return "is of minor type " + std::to_string(h.minor_type) + ", not " +
               std::to_string(minor);
    return std::nullopt;
}

}  // namespace

int minor_type_of_name(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    const std::string name =
        dos::lower_case(slash == std::string::npos ? file : file.substr(slash + 1));
    if (!name.starts_with("temp") || !name.ends_with(".net")) return -1;
    // The subtraction cannot wrap: "temp" and ".net" cannot overlap, so the name has at least 8
    // characters. "temp7.net" leaves "7", "temp.net" leaves nothing and is refused below.
    const std::string_view digits(name.data() + 4, name.size() - 8);
    uint16_t minor = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minor);
    // A number too large for 16 bits is an error of from_chars, so "temp70000.net" gives -1.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return -1;
    return minor;
}

OwnPackets own_packets(int fd, uint64_t size, const std::string& file) {
    const int minor = minor_type_of_name(file);
    OwnPackets own;
    packet::PacketInFile p;
    for (uint64_t at = 0;;) {
        const packet::NextPacket next = packet::read_packet_at(fd, at, size, p);
        if (next == packet::NextPacket::kEnd) return own;
        if (next == packet::NextPacket::kReadFailed) {
            own.why_not = "it cannot be read at byte " + std::to_string(at);
            return own;
        }
        if (next == packet::NextPacket::kPacket && is_no_packet(p.header)) {
            at = not_packets_at(fd, at, size).end();
            continue;
        }
        // A torn packet may end within its header; the header is judged only when all its bytes
        // lie in the file.
        const bool has_header =
            size - at >= packet::net_header_rec::kSize && !is_no_packet(p.header);
        const std::optional<std::string> why =
            has_header ? why_not_ours(p.header, minor) : std::nullopt;
        if (why) {
            own.why_not = "packet " + std::to_string(own.packets + 1) + " (at byte " +
                          std::to_string(at) + ") " + *why;
            return own;
        }
        // Comes after the test of the header, so a torn tail can still show the file to be
        // another's; it is not counted in `packets`.
        if (next == packet::NextPacket::kTorn) return own;
        ++own.packets;
        at = p.end();
    }
}

}  // namespace receive
