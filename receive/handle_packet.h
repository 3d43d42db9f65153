// One packet of the packet file handled: refused (and kept for the
// sysop), taken in as an update, or kept as another file. Each action is
// one line of the run's log.
#pragma once

#include <cstdint>
#include <string>

#include "bbs/run_record.h"
#include "dos/path.h"
#include "packet/packet_reader.h"
#include "receive/options.h"
#include "receive/receive_log.h"
#include "receive/store.h"
#include "receive/taken_record.h"
#include "receive/update_archive.h"

namespace receive {

// What every packet of a run is handled with.
struct RunContext {
    const Invocation& invocation;
    bbs::RunRecord run;  // the network served, its directory resolved once
    Store store;
    ReceiveLog log;
    int fd = -1;  // the packet file
    ArchiveLimits limits;
    TakenRecord taken;       // as read at the start, with this run's updates
    int network_number = 0;  // its place in the BBS's list, as ".N" counts

    void say(const std::string& text) { log.line(text); }
};

// How a packet ended.
enum class Handled {
    kTaken,    // an update applied or found taken already, another file kept
    kRefused,  // the packet's own fault; kept under refused/
    // A fault of this system (no space, a file or directory not writable):
    // the packet file stays for the next run, and no later packet of it is
    // handled before this one is.
    kLeft,
};

// A packet of main type 27 handled.
Handled handle_packet(RunContext& r, size_t number, const packet::PacketInFile& p);

// The bytes of the packet file from `offset`, `length` of them, kept whole
// in the store's refused/ as <id>.net. False when they could not be kept.
bool keep_refused(RunContext& r, const std::string& id, uint64_t offset, uint64_t length);

// The CRC-32 of `length` bytes of the file from `offset`.
uint32_t crc_of_range(int fd, uint64_t offset, uint64_t length);

}  // namespace receive
