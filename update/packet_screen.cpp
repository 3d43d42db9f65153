#include "update/packet_screen.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/services.h"
#include "console/typed_input.h"
#include "dos/file_cause.h"
#include "dos/within_directory.h"
#include "nodelist/check.h"
#include "packet/net_header.h"
#include "packet/packet_file.h"
#include "sys/clock.h"
#include "ui/number_prompt.h"
#include "ui/screen_text.h"
#include "update/operator_io.h"
#include "update/packing.h"
#include "update/send_checks.h"
#include "update/update_signing.h"

namespace update {

namespace {

// Packets are stamped three hours behind the clock: every packet this program
// has sent carried its time that way, and the receiving boards read it so.
constexpr int64_t kDatenOffsetSeconds = 10800;

// The packet file in the network directory, which every update adds to.
constexpr char kPacketFile[] = "PQV30.NET";

// How often a wait for the network software looks whether it is done.
constexpr std::chrono::milliseconds kBusyPoll{200};

// The name of another file is held in 15 characters.
constexpr size_t kMaxFileName = 15;
// Room for the typed name: enough to tell a name that is too long.
constexpr size_t kNameInputWidth = 79;

// Asks `prompt` until a number from 0 to 65535 is typed; nothing when the
// operator presses Esc.
std::optional<uint16_t> ask_number(const std::string& prompt) {
    constexpr ui::NumberPrompt kAddress{
        {0, std::numeric_limits<uint16_t>::max(), con::AfterDigits::kRefused},
        "Please enter a number from 0 to 65535.",
        std::nullopt};
    const std::optional<long long> n = ui::ask_number(prompt.c_str(), kAddress);
    if (!n) return std::nullopt;
    return static_cast<uint16_t>(*n);
}

std::string node_prompt(unsigned k, unsigned count) {
    char text[48];
    std::snprintf(text, sizeof text, "\n\rEnter Node %u of %u : ", k, count);
    return text;
}

// The other file's path, asked for; nothing when the operator cancels or
// types a name that is not plain.
std::optional<dos::HostPath> ask_other_file(const bbs::Network& network) {
    con::cprintf("\n\rPlease Enter Filename and Extention (EX: TEST.ZIP) : ");
    const con::TypedWord typed = con::read_word(kNameInputWidth);
    if (typed.end != con::EntryEnd::kTaken) return std::nullopt;
    const std::string& name = typed.word;
    if (!is_plain_file_name(name)) {
        show_notice_and_wait("Only a file name of up to 15 characters, no path.");
        return std::nullopt;
    }
    return network.file(name);
}

bool open_body(const dos::HostPath& path, packet::PacketBody& body) {
    switch (body.open(path)) {
        case packet::PacketBody::OpenStatus::kOk:
            return true;
        case packet::PacketBody::OpenStatus::kCannotOpen:
            show_notice_and_wait("Cannot open " + path.dos() + ": " + dos::describe(body.cause()) +
                                 ".");
            return false;
        case packet::PacketBody::OpenStatus::kTooLarge:
            show_notice_and_wait(path.dos() + " is 4 GB or more, too large to send.");
            return false;
    }
    return false;
}

bool network_software_at_work(const bbs::Network& network) {
    struct stat st;
    return ::lstat(network.file(packet::kNetworkSoftwareBusy).c_str(), &st) == 0;
}

// Waits while WWIV's network software runs, so that it neither takes the
// packet file while it is copied nor removes the new one it never read. Esc
// gives up.
bool wait_for_network_software(const bbs::Network& network) {
    if (!network_software_at_work(network)) return true;
    con::cprintf("\n\rQuorvan:  Waiting while the network software runs (%s); Esc gives up.",
                 packet::kNetworkSoftwareBusy);
    for (;;) {
        const std::optional<con::KeyWord> key = con::read_key_within(kBusyPoll);
        if (key && con::key_char(*key) == con::ch::kEsc) return false;
        if (!network_software_at_work(network)) return true;
    }
}

void draw_selection_screen() {
    ui::color_screen(ui::kScreenFore, ui::kScreenBack);
    ui::center(ui::kScreenFore, ui::kScreenBack, ui::kWideTitle);
    ui::center(ui::kScreenFore, ui::kScreenBack, "Update Selection");
    ui::cnl(4);
}

// The selection screen, the addresses and the packet, for a file opened.
void send_body(const packet::PacketBody& body, const bbs::RunRecord& run) {
    const bbs::Network& network = run.network;
    draw_selection_screen();
    const auto tosys = ask_number("\n\rEnter Node Number to Update, 0 for Multiple Nodes : ");
    if (!tosys) return;
    const int64_t now = sys::clock_seconds();

    packet::net_header_rec header;
    header.tosys = *tosys;
    header.fromsys = run.sysnum;
    header.main_type = packet::kMainTypeExternal;
    header.minor_type = run.minor_type;
    header.daten = static_cast<uint32_t>(now - kDatenOffsetSeconds);

    std::vector<uint16_t> addresses;
    if (header.tosys == 0) {
        const auto count = ask_number("\n\rNumber of Nodes to Update : ");
        if (!count) return;
        // A packet with no address goes to the coordinator's own system.
        if (*count == 0) {
            show_notice_and_wait("No nodes to update: nothing sent.");
            return;
        }
        for (unsigned k = 1; k <= *count; ++k) {
            const auto node = ask_number(node_prompt(k, *count));
            if (!node) return;
            addresses.push_back(*node);
        }
    }

    const std::vector<uint16_t> destinations =
        header.tosys != 0 ? std::vector<uint16_t>{header.tosys} : addresses;
    if (!destinations_may_be_sent(destinations, run)) return;

    const packet::PacketOutcome outcome =
        packet::write_packet(network.created_file(kPacketFile), header, addresses, body,
                             [&network] { return wait_for_network_software(network); });
    if (outcome.status == packet::PacketStatus::kCancelled) con::hang_up();
    if (outcome.status != packet::PacketStatus::kWritten) {
        show_notice_and_wait("Packet not sent: " + packet::describe(outcome) + ".");
    }
}

}  // namespace

bool is_plain_file_name(const std::string& name) {
    return !name.empty() && name.size() <= kMaxFileName &&
           name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

void send_archive(const netfiles::UpdateContents& contents, const bbs::RunRecord& run) {
    packet::PacketBody body;
    if (!open_body(archive_path(contents, run.network), body)) return;
    send_body(body, run);
}

void send_other_file(const bbs::RunRecord& run) {
    const bbs::Network& network = run.network;
    const std::optional<dos::HostPath> path = ask_other_file(network);
    if (!path) return;
    packet::PacketBody body;
    if (!open_body(*path, body)) return;
    // A typed name may be a link, but only to a file of the network
    // directory: nothing else of the system leaves in a packet.
    if (!dos::opened_within_directory(body.fd(), *path, network.dir)) {
        show_notice_and_wait(path->dos() + " leads outside the network directory.");
        return;
    }
    if (is_signing_key(body.fd())) {
        show_notice_and_wait(path->dos() + " is the signing key; it never leaves.");
        return;
    }
    if (nodelist::list_kind(path->dos()) && !lists_may_be_sent({*path}, run)) return;
    send_body(body, run);
}

}  // namespace update
