#include "receive/run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "bbs/run_record.h"
#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "dos/path.h"
#include "dos/regular_file.h"
#include "dos/unfinished_save.h"
#include "netfiles/tree_kind.h"
#include "packet/packet_reader.h"
#include "receive/handle_packet.h"
#include "receive/network_choice.h"
#include "receive/network_lock.h"
#include "receive/not_packets.h"
#include "receive/own_packets.h"
#include "receive/store.h"
#include "receive/taken_record.h"
#include "sys/exit_codes.h"
#include "sys/termination.h"

namespace receive {

namespace {

constexpr const char* kCoordinatorsPacketFile = "PQV30.NET";

// The network's PQV30.NET, where qv30 queues the coordinator's updates for
// WWIV's network software.
bool is_coordinators_packet_file(const dos::HostPath& network_dir, const struct stat& file) {
    struct stat st;
    return ::stat(dos::resolve_in(network_dir, kCoordinatorsPacketFile).c_str(), &st) == 0 &&
           st.st_dev == file.st_dev && st.st_ino == file.st_ino;
}

// Packets that are not ours, one after the other, told in one line: a file
// of mail is thousands of them.
struct ForeignRun {
    size_t first = 0;
    size_t count = 0;
    uint16_t main_type = 0;

    void tell(RunContext& r) {
        if (count == 0) return;
        r.say((count == 1 ? "packet " + std::to_string(first)
                          : "packets " + std::to_string(first) + " to " +
                                std::to_string(first + count - 1)) +
              " of main type " + std::to_string(main_type) + ", not " +
              std::to_string(packet::kMainTypeExternal) + ": not taken");
        count = 0;
    }
};

// Bytes of the packet file that are no whole packet, refused in one line
// and kept as a refused packet is: whole up to refused/'s cap, else their
// head. False when they could not be kept.
bool refuse_bytes(RunContext& r, const std::string& line, const std::string& kind, uint64_t offset,
                  uint64_t length) {
    r.say(line);
    const std::string id = kind + "-" + crc_text(crc_of_range(r.fd, offset, length));
    return keep_refused(r, id, offset, length);
}

// Whether `file` lies in `dir` itself.
bool is_in_directory(const std::string& file, const std::string& dir) {
    const size_t slash = file.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    struct stat a, b;
    return ::stat(parent.c_str(), &a) == 0 && ::stat(dir.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Every packet handled in order, one at a time as it is read; the file is
// removed once every one is settled, but for a packet of refused/ fed in
// again and refused again: that file is its only copy.
int take_packets(RunContext& r, uint64_t size, const std::string& file) {
    bool all_taken = true;
    ForeignRun foreign;
    packet::PacketInFile p;
    uint64_t at = 0;
    // Packets are counted as the network software would see them, runs of
    // bytes that are no packets apart.
    for (size_t number = 0;;) {
        // Told to end: between two packets, so that each is handled whole
        // or not at all; the packet file stays for the next run.
        if (sys::termination_requested()) {
            foreign.tell(r);
            r.say("told to end before packet " + std::to_string(number + 1) + "; " + file +
                  " is left for the next run");
            return sys::kTerminatedExitCode;
        }
        const packet::NextPacket next = packet::read_packet_at(r.fd, at, size, p);
        if (next != packet::NextPacket::kPacket) {
            foreign.tell(r);
            if (next == packet::NextPacket::kReadFailed) {
                r.say("cannot read " + file + " to its end; it is left for the next run");
                return 1;
            }
            if (next == packet::NextPacket::kTorn) {
                const uint64_t torn = size - at;
                all_taken = false;
                if (!refuse_bytes(r,
                                  "refused the last " + std::to_string(torn) +
                                      " bytes: a torn packet, cut short; left out",
                                  "torn", at, torn)) {
                    r.say(file + " is left for the next run");
                    return 1;
                }
            }
            break;
        }
        if (is_no_packet(p.header)) {
            foreign.tell(r);
            const NotPackets run = not_packets_at(r.fd, at, size);
            all_taken = false;
            if (!refuse_bytes(r,
                              "refused bytes " + std::to_string(run.offset) + " to " +
                                  std::to_string(run.end() - 1) + ": " +
                                  std::to_string(run.headers) +
                                  (run.headers == 1 ? " header" : " headers") +
                                  " of main type 0, which no network software writes; "
                                  "not packets, left out",
                              "notpackets", run.offset, run.length)) {
                r.say(file + " is left for the next run");
                return 1;
            }
            at = run.end();
            continue;
        }
        at = p.end();
        ++number;
        // Only a dry run meets them: a run leaves a file that holds one.
        if (p.header.main_type != packet::kMainTypeExternal) {
            if (foreign.count > 0 && foreign.main_type != p.header.main_type) foreign.tell(r);
            if (foreign.count == 0) foreign = {number, 0, p.header.main_type};
            ++foreign.count;
            all_taken = false;
            continue;
        }
        foreign.tell(r);
        const Handled h = handle_packet(r, number, p);
        if (h == Handled::kLeft) {
            r.say(file + " is left for the next run");
            return 1;
        }
        all_taken = all_taken && h == Handled::kTaken;
    }
    if (!r.invocation.dry_run) {
        if (!all_taken && is_in_directory(file, r.store.refused()))
            r.say(file + " stays where it is, refused again");
        else if (::unlink(file.c_str()) == 0)
            r.say("removed " + file);
        else
            r.say("cannot remove " + file);
    }
    return all_taken ? 0 : 1;
}

}  // namespace

void log_beside(const std::string& file, const std::string& text, bool to_file_only) {
    ReceiveLog log;
    const ChosenNetwork holder = choose_network(file, std::nullopt);
    if (!holder.error) {
        const Store store = store_in(dos::resolve_directory(holder.network.dir).host());
        struct stat st;
        if (::stat(store.root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) log.open_file(store.log());
    }
    if (to_file_only)
        log.line_to_file(text);
    else
        log.line(text);
}

int run(const Invocation& invocation) {
    const ChosenNetwork chosen = choose_network(invocation.file, invocation.network_number);
    if (chosen.error) {
        log_beside(invocation.file, *chosen.error);
        return 1;
    }
    const int minor = minor_type_of_name(chosen.file);
    RunContext r{invocation,
                 bbs::run_record_of(chosen.network, minor < 0 ? 0 : static_cast<uint16_t>(minor),
                                    chosen.datadir, netfiles::find_tree_kind()),
                 {},
                 {},
                 -1,
                 {},
                 {},
                 chosen.number};
    r.store = store_in(r.run.network.dir.host());
    if (!invocation.dry_run) {
        if (!make_store(r.store)) {
            r.say("cannot make " + r.store.root);
            return 1;
        }
        if (!r.log.open_file(r.store.log())) r.say("cannot write the log " + r.store.log());
        const NetworkLock lock = take_network_lock(r.run.network.dir);
        if (lock.busy) {
            r.say(*lock.busy + "; " + chosen.file + " is left for the next run");
            return 1;
        }
        // Under the lock no other run writes there: what a killed one left
        // half-written goes.
        if (lock.held) {
            // A save of qv30's that a kill cut short is settled before any
            // list is read or replaced.
            for (const dos::UnfinishedSave& save : dos::finish_unfinished_saves(r.run.network.dir))
                r.say(dos::describe(save));
            dos::remove_leftovers(r.run.network.dir, dos::is_temporary_name);
            remove_store_leftovers(r.store);
        }
    }
    TakenRecordRead taken = read_taken_record(dos::resolve(r.store.taken()));
    if (taken.error) {
        r.say("cannot read the record of the updates taken, " + r.store.taken() + ": " +
              *taken.error + "; " + chosen.file + " is left for the next run");
        return 1;
    }
    r.taken = std::move(taken.record);
    dos::FileCause cause = dos::FileCause::kNone;
    const sys::UniqueFd fd = dos::open_regular_not_followed(chosen.file, cause);
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        r.say("cannot read " + chosen.file + ": " + dos::describe(cause));
        return 1;
    }
    r.fd = fd.get();
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const std::string heading = (invocation.dry_run ? "dry run: " : "") + chosen.file + " for " +
                                chosen.network.name + " (." + std::to_string(chosen.number) + ")";
    std::optional<std::string> why_not;
    if (is_coordinators_packet_file(r.run.network.dir, st)) {
        why_not = "it is the packet file qv30 sends the coordinator's updates from";
    } else {
        const OwnPackets own = own_packets(r.fd, size, chosen.file);
        why_not = own.why_not;
        if (!why_not)
            r.say(heading + ": " + std::to_string(own.packets) +
                  (own.packets == 1 ? " packet" : " packets"));
    }
    if (why_not) {
        if (!invocation.dry_run) {
            r.say(heading + " is left as it is, not qv30-receive's to take: " + *why_not);
            return 1;
        }
        r.say(heading + ": a run would leave it as it is: " + *why_not);
    }
    const int status = take_packets(r, size, chosen.file);
    // A dry run ends as the run it stands for would.
    return status == 0 && why_not ? 1 : status;
}

}  // namespace receive
