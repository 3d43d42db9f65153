#include "receive/run.h"

#include <unistd.h>

#include <string>

#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "dos/path.h"
#include "dos/regular_file.h"
#include "packet/packet_reader.h"
#include "receive/handle_packet.h"
#include "receive/network_choice.h"
#include "receive/store.h"
#include "receive/taken_record.h"
#include "sys/exit_codes.h"
#include "sys/run_lock.h"
#include "sys/termination.h"

namespace receive {

namespace {

// The lock file qv30 takes in the network directory too.
constexpr const char* kNetworkLock = "QV30.LCK";

}  // namespace

int run(const Invocation& invocation) {
    const ChosenNetwork chosen = choose_network(invocation.file, invocation.network_number);
    if (!chosen.error.empty()) {
        ReceiveLog().line(chosen.error);
        return 1;
    }
    RunContext r{
        invocation, chosen.network.dir, dos::resolve_directory(chosen.network.dir), {}, {}, -1, {},
        {}};
    r.store = store_in(r.network_dir.host());
    if (!invocation.dry_run) {
        if (!make_store(r.store)) {
            r.say("cannot make " + r.store.root);
            return 1;
        }
        if (!r.log.open_file(r.store.log())) r.say("cannot write the log " + r.store.log());
        // qv30's own lock of the network directory: a qv30 at work there
        // and this run would overwrite each other's lists.
        const sys::RunLock lock =
            sys::take_run_lock(dos::resolve_in(r.network_dir, kNetworkLock).host());
        if (!lock.taken) {
            r.say("qv30 or qv30-receive" +
                  (lock.holder ? " (process " + std::to_string(lock.holder) + ")" : std::string()) +
                  " is at work in " + r.netdir + "; " + chosen.file + " is left for the next run");
            return 1;
        }
        // Under the lock no other run writes there: what a killed one left
        // half-written goes.
        dos::remove_leftovers(r.network_dir, dos::is_temporary_name);
        remove_store_leftovers(r.store);
    }
    TakenRecordRead taken = read_taken_record(dos::resolve(r.store.taken()));
    if (!taken.error.empty()) {
        r.say("cannot read the record of the updates taken, " + r.store.taken() + ": " +
              taken.error + "; " + chosen.file + " is left for the next run");
        return 1;
    }
    r.taken = std::move(taken.record);
    dos::FileCause cause = dos::FileCause::kNone;
    const sys::UniqueFd fd = dos::open_regular(chosen.file, cause);
    if (!fd.valid()) {
        r.say("cannot read " + chosen.file + ": " + dos::describe(cause));
        return 1;
    }
    r.fd = fd.get();
    const packet::PacketScan scan = packet::scan_packets(r.fd);
    r.say((invocation.dry_run ? "dry run: " : "") + chosen.file + " for " + chosen.network.name +
          " (." + std::to_string(chosen.number) + "): " + std::to_string(scan.packets.size()) +
          (scan.packets.size() == 1 ? " packet" : " packets"));
    bool all_taken = !scan.read_failed;
    bool all_settled = !scan.read_failed;
    for (size_t k = 0; k < scan.packets.size(); ++k) {
        // Told to end: between two packets, so that each is handled whole
        // or not at all; the packet file stays for the next run.
        if (sys::termination_requested()) {
            r.say("told to end before packet " + std::to_string(k + 1) + "; " + chosen.file +
                  " is left for the next run");
            return sys::kTerminatedExitCode;
        }
        const Handled h = handle_packet(r, k + 1, scan.packets[k]);
        all_taken = all_taken && h.taken;
        all_settled = all_settled && h.settled;
    }
    if (scan.torn) {
        const uint64_t torn = scan.file_size - scan.torn_offset;
        r.say("refused the last " + std::to_string(torn) +
              " bytes: a torn packet, cut short; left out");
        all_taken = false;
        const std::string id = "torn-" + crc_text(crc_of_range(r.fd, scan.torn_offset, torn));
        all_settled = keep_refused(r, id, scan.torn_offset, torn) && all_settled;
    }
    if (scan.read_failed) r.say("cannot read " + chosen.file + " to its end; it is left as it is");
    if (!invocation.dry_run && all_settled) {
        if (::unlink(chosen.file.c_str()) == 0)
            r.say("removed " + chosen.file);
        else
            r.say("cannot remove " + chosen.file);
    } else if (!invocation.dry_run) {
        r.say(chosen.file + " is left for the next run");
    }
    return all_taken ? 0 : 1;
}

}  // namespace receive
