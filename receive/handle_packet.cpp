/*
 * Decides what becomes of one received packet. handle_packet turns away a sender that is no
 * coordinator, then gives a body that looks like a zip to take_update and another one to
 * keep_other_file. What is turned down goes through refuse, which keeps a copy by keep_refused; a
 * fault of this system goes through leave, which gives kLeft. The RunContext is shared from packet
 * to packet, and its record of taken updates is replaced once an update is taken in. A dry run
 * makes the same checks and stops short of the writes.
 */
#include "receive/handle_packet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "bbs/host_files.h"
#include "dos/atomic_file.h"
#include "dos/outside_text.h"
#include "dos/path.h"
#include "dos/regular_file.h"
#include "netfiles/tree_kind.h"
#include "receive/coordinators.h"
#include "receive/key_pins.h"
#include "receive/signature_verdict.h"
#include "receive/take_in.h"
#include "receive/update_list_check.h"
#include "signing/signed_archive.h"

namespace receive {

namespace {

// The CRC is taken over pieces of 1 MiB, so the memory it needs does not grow with the packet.
constexpr size_t kCrcPiece = 1 << 20;
// An archive's own headers beside its files: more than this over the files'
// bound is no update.
constexpr size_t kArchiveOverhead = 1 << 20;
// The member's bbslist.net read to find the coordinators; larger is no list.
constexpr size_t kLargestOwnList = size_t{64} << 20;

// A run of the packet file copied whole into a new file, which gets no
// more permissions than the packet file has: a packet others may not read
// stays so under refused/.
dos::WriteOutcome copy_range(int fd, uint64_t offset, uint64_t length,
                             const dos::HostPath& target) {
    dos::AtomicWriter writer;
    struct stat st;
    // copy_from below reads from the descriptor's current offset, so the seek must come first.
    // packet::read_at names its own offset and is not disturbed by the move.
    if (::fstat(fd, &st) != 0 || ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        dos::WriteOutcome failed;
        failed.status = dos::WriteStatus::kWriteFailed;
        failed.cause = dos::FileCause::kOther;
        return failed;
    }
    // The new file is made with the umask widened by what the packet file
    // withholds, so it is never more open, not even for a moment.
    const mode_t mask = ::umask(0);
    ::umask(mask | (~st.st_mode & 0777));
    // With a umask of 022 and a packet file of mode 0600 the mask in force here is 022 | 0177 =
    // 0177, which leaves the new file nothing beyond 0600. The umask belongs to the whole process,
    // so the old one is put back right after the open, whether it succeeded or not.
    const bool opened = writer.open(target) == dos::WriteStatus::kOk;
    ::umask(mask);
    // A failed open or copy skips the commit, so a part of the range never appears under the
    // target's name. The caller learns of the failure from the outcome.
    if (opened && writer.copy_from(fd, static_cast<size_t>(length)) == dos::WriteStatus::kOk)
        writer.commit();
    return writer.outcome();
}

// kRefused is given only when keep_refused succeeds; if the copy cannot be kept, the packet counts
// as left, as after a fault of this system. The range from p.offset to p.end() takes in the
// header, the address list and the body.
Handled refuse(RunContext& r, const std::string& what, const std::string& why,
               const std::string& id, const packet::PacketInFile& p) {
    r.say("refused " + what + ": " + why);
    return keep_refused(r, id, p.offset, p.end() - p.offset) ? Handled::kRefused : Handled::kLeft;
}

// A fault of this system met while handling the packet.
Handled leave(RunContext& r, const std::string& what, const std::string& why) {
    r.say("cannot take " + what + " now: " + why);
    return Handled::kLeft;
}

// The lists are read anew at each call, not remembered, so the answer follows an update taken in
// earlier in the same run.
std::set<uint16_t> coordinators_of(const RunContext& r) {
    return coordinators_of_lists(r.run.network.dir, r.run.tree, kLargestOwnList);
}

// "2026-12-26 01:45:29 UTC", a packet's date as the sender's clock gave it.
std::string utc_text(uint32_t seconds) {
    return time_text(seconds, "%Y-%m-%d %H:%M:%S UTC", Clock::kUtc);
}

// The pin a signed update asks for, written before its lists: a key
// pinned for an update that then could not be taken in is the key the next
// try pins anyway. Nothing when pinned, else why not.
std::optional<std::string> pin_signing_key(RunContext& r, uint16_t sender,
                                           const signing::PublicKey& key) {
    // A dry run counts as pinned, so that take_update goes on to tell what it would write.
    if (r.invocation.dry_run) {
        r.say("would pin it in " + pin_name(sender));
        return std::nullopt;
    }
    return write_pin(r.store, sender, key_pin(key));
}

// No pin or list changes until the checks have passed: the record, the size, the signature, the
// dates, the archive and its lists. Then the key is pinned, and the files go to take_in together
// with the new record. `update` comes by value because its signing time is filled in on the way.
Handled take_update(RunContext& r, const std::string& what, const std::string& id,
                    const packet::PacketInFile& p, TakenUpdate update) {
    const uint16_t sender = p.header.fromsys;
    const std::time_t now = std::time(nullptr);
    // The signing time is not known yet, so only kAlreadyTaken is acted on here; the other orders
    // wait for the second call below. A packet met again is thus settled before its body is read
    // into memory.
    if (order_of(r.taken, sender, update, now) == UpdateOrder::kAlreadyTaken) {
        r.say(what + " is update " + id + ", taken already; nothing changes");
        return Handled::kTaken;
    }
    // read_at makes a buffer as large as the header's length says, so the bound must be checked
    // before the body is read.
    if (p.header.length > r.limits.largest_total + kArchiveOverhead)
        return refuse(r, what, "the archive is too large for an update", id, p);
    std::vector<uint8_t> body;
    if (!packet::read_at(r.fd, p.body_offset, p.header.length, body))
        return leave(r, what, "its body cannot be read");
    const signing::ArchiveSignature signature = signing::read_signature(body);
    const PinnedNodes pinned = pinned_nodes(r.store);
    // Without the list of pinned nodes the signature cannot be judged. That is no fault of the
    // packet, so it is left, not refused.
    if (pinned.error)
        return leave(r, what,
                     "the keys pinned in " + std::string(kStoreName) + "/" + kKeysName +
                         " cannot be listed: " + *pinned.error);
    const SignatureVerdict verdict = judge_signature(signature, read_pin(r.store, sender), sender,
                                                     {pinned.nodes, r.network_number});
    if (!verdict.taken) return refuse(r, what, verdict.line, id, p);
    // The time is taken over only after the verdict has accepted the signature. An update in any
    // other state keeps the default signed_at.
    if (signature.state == signing::ArchiveSignature::State::kSigned)
        update.signed_at = signature.fields.time;
    // Asked again now that signed_at is filled in. The at(sender) calls below throw when the
    // sender has no record, so order_of may give kPackedEarlier and kOlder only for a sender that
    // has one.
    switch (order_of(r.taken, sender, update, now)) {
        case UpdateOrder::kPackedEarlier:
            return refuse(r, what,
                          "it is older: packed " + signing::time_text(update.signed_at) +
                              ", not after the last update taken from @" + std::to_string(sender) +
                              " (packed " + signing::time_text(r.taken.last.at(sender).signed_at) +
                              ")",
                          id, p);
        case UpdateOrder::kOlder: {
            const std::string last = utc_text(r.taken.last.at(sender).daten);
            return refuse(r, what,
                          "it is dated " + utc_text(update.daten) +
                              ", older than the last update taken from @" + std::to_string(sender) +
                              " (" + last + ")",
                          id, p);
        }
        case UpdateOrder::kFromTheFuture:
            // The later of the two dates is named, as the one furthest ahead of the clock; when
            // they are equal it is the packet's date.
            return refuse(r, what,
                          (update.signed_at > update.daten
                               ? "it was packed " + signing::time_text(update.signed_at)
                               : "it is dated " + utc_text(update.daten)) +
                              ", days ahead of this system's clock",
                          id, p);
        case UpdateOrder::kAlreadyTaken:
        case UpdateOrder::kNew:
            break;
    }
    const UpdateArchive archive = read_update_archive(body, r.limits);
    if (archive.refusal) return refuse(r, what, *archive.refusal, id, p);
    const ListCheck check = check_update_lists(archive.files, r.run.tree);
    if (check.too_long)
        return refuse(r, what,
                      dos::shown(*check.too_long) + " has more than " +
                          std::to_string(kMostListLines) + " lines, more than any network's list",
                      id, p);
    for (const std::string& error : check.errors) r.say(dos::shown(error));
    // `errors` may hold fewer texts than were counted: with 12 counted and 10 held, this line
    // tells of 2 more.
    if (check.error_count > check.errors.size())
        r.say("and " + std::to_string(check.error_count - check.errors.size()) +
              " more errors (qv30 --check tells them)");
    const std::string warnings =
        std::to_string(check.warnings) + (check.warnings == 1 ? " warning" : " warnings");
    // Warnings alone refuse nothing. After errors the line continues their list, as in "and 2
    // warnings"; without errors it stands alone.
    if (check.warnings > 0)
        r.say(check.error_count == 0 ? "its lists have " + warnings + " (qv30 --check tells them)"
                                     : "and " + warnings);
    if (check.error_count > 0)
        return refuse(r, what,
                      std::to_string(check.error_count) +
                          (check.error_count == 1 ? " error" : " errors") +
                          " in its lists; every list is as it was",
                      id, p);
    r.say(verdict.line);
    // This comes after the last refusal, so an update whose archive or lists are refused pins no
    // key.
    if (verdict.pin_key) {
        if (const std::optional<std::string> why = pin_signing_key(r, sender, signature.fields.key))
            return leave(r, what, "its key cannot be pinned in " + pin_name(sender) + ": " + *why);
    }
    // The new record is made as a copy, since r.taken must stay as it was if take_in fails. The
    // whole text of the copy goes into `place`, other senders' entries included.
    TakenRecord taken = r.taken;
    taken.last[sender] = update;
    const TakeInPlace place{r.run.network.dir, r.store, r.run.tree == netfiles::TreeKind::kWwiv5,
                            LastFile{dos::resolve(r.store.taken()), taken_record_text(taken)}};
    std::string names;
    for (const UpdateFile& f : archive.files) names += " " + dos::shown(f.name);
    r.say("update " + id + " holds" + (names.empty() ? " no file" : names));
    if (r.invocation.dry_run) {
        for (const Target& target : targets_of(archive.files, place)) {
            for (const std::string& twin : target.twins)
                r.say("would leave " + twin + " alone: WWIV reads " + target.name);
            r.say(target.change == Change::kSame
                      ? target.name + " is the same; nothing to write"
                      : "would write " + target.name + ": " + change_text(target));
        }
        // The record moves on in memory even in a dry run, so a later packet of the run from the
        // same sender is compared with this update.
        r.taken = std::move(taken);
        return Handled::kTaken;
    }
    const TakenIn taken_in =
        take_in(archive.files, place, [&](const std::string& line) { r.say(line); });
    // r.taken still holds the old record here, so this update does not count as taken; a key
    // pinned above stays pinned.
    if (!taken_in.ok) return leave(r, what, "every list is as it was");
    r.taken = std::move(taken);
    prune_backups(r.store);
    // Only the last part of the backup's path is shown: "/a/b/c" gives "c". Without a slash rfind
    // gives npos, and npos + 1 wraps to 0, so the whole name is used.
    r.say("took " + what +
          (taken_in.backup_dir
               ? "; the replaced lists are in " + std::string(kStoreName) + "/" + kBackupsName +
                     "/" + taken_in.backup_dir->substr(taken_in.backup_dir->rfind('/') + 1)
               : std::string("; it replaced no list")));
    // This looks at the lists now in place. It only warns: the update stays taken even when it
    // removed its own sender's mark.
    if (!coordinators_of(r).contains(p.header.fromsys))
        r.say("the new bbslist.net does not mark @" + std::to_string(p.header.fromsys) +
              " as a coordinator: its next updates will be refused");
    return Handled::kTaken;
}

constexpr std::string_view kReceivedPrefix = "received-";
constexpr std::string_view kReceivedSuffix = ".dat";

// Both totals are held against their own bound in keep_other_file.
struct ReceivedFiles {
    size_t count = 0;
    uint64_t bytes = 0;
};

// The other files kept in the network directory so far.
ReceivedFiles received_files_in(const dos::HostPath& netdir) {
    ReceivedFiles files;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(netdir.host(), error)) {
        const std::string name = e.path().filename().string();
        struct stat st;
        // lstat does not follow links, so a symbolic link with a fitting name is not counted, nor
        // is the size of what it points to.
        if (name.starts_with(kReceivedPrefix) && name.ends_with(kReceivedSuffix) &&
            ::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ++files.count;
            files.bytes += static_cast<uint64_t>(st.st_size);
        }
    }
    return files;
}

// Another file sent with the update service: kept whole under a name of
// its own, the same on every run that meets the packet, while it fits
// beside the others kept.
Handled keep_other_file(RunContext& r, const std::string& what, const std::string& id,
                        const packet::PacketInFile& p) {
    // The id is made from the packet's header and CRC, not from its place in the file or the time
    // of the run.
    const std::string name = std::string(kReceivedPrefix) + id + std::string(kReceivedSuffix);
    const dos::HostPath target = dos::resolve_in(r.run.network.dir, name);
    struct stat st;
    // This comes before the bounds are checked, so a packet whose file is there already is not
    // refused for lack of room. The contents are not compared; an entry of that name is enough.
    if (::lstat(target.c_str(), &st) == 0) {
        r.say(what + " is a file kept already as " + name);
        return Handled::kTaken;
    }
    const ReceivedFiles kept = received_files_in(r.run.network.dir);
    // A file that brings the total exactly to the bound still fits. The sum is made in 64 bits, so
    // it cannot wrap at 4 GB.
    if (kept.count >= kReceivedMostFiles || kept.bytes + p.header.length > kReceivedLargestTotal) {
        // The shift by 20 turns bytes into MiB: 268435456 >> 20 is 256.
        const std::string bounds = "at most " + std::to_string(kReceivedMostFiles) + " files and " +
                                   std::to_string(kReceivedLargestTotal >> 20) + " MiB together";
        return refuse(r, what,
                      "its file of " + std::to_string(p.header.length) +
                          " bytes does not fit beside the " + std::to_string(kept.count) +
                          " received files (" + std::to_string(kept.bytes) +
                          " bytes) in the network directory, " + bounds +
                          ": remove those read, then feed it in again",
                      id, p);
    }
    if (r.invocation.dry_run) {
        r.say("would keep " + what + ", a file of " + std::to_string(p.header.length) +
              " bytes, as " + name);
        return Handled::kTaken;
    }
    // Only the body is copied, so the kept file has no header or address list, unlike a packet
    // kept by keep_refused.
    const dos::WriteOutcome out = copy_range(r.fd, p.body_offset, p.header.length, target);
    if (out.status != dos::WriteStatus::kOk)
        return leave(r, what, "its file cannot be kept as " + name + ": " + dos::describe(out));
    r.say("kept " + what + ", a file of " + std::to_string(p.header.length) + " bytes, as " + name);
    return Handled::kTaken;
}

}  // namespace

uint32_t crc_of_range(int fd, uint64_t offset, uint64_t length) {
    uint32_t crc = 0;
    std::vector<uint8_t> piece;
    for (uint64_t done = 0; done < length;) {
        // A range of 2.5 MiB goes in pieces of 1, 1 and 0.5 MiB. The running crc is handed on from
        // piece to piece.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kCrcPiece, length - done));
        if (!packet::read_at(fd, offset + done, n, piece)) break;
        crc = crc32_of(crc, piece.data(), n);
        done += n;
    }
    return crc;
}

// True lets refuse count the packet as refused: it was kept now, was kept before, or the run is a
// dry one. A packet of up to kRefusedWholest bytes is kept whole as .net, a larger one only by its
// beginning as .head.
bool keep_refused(RunContext& r, const std::string& id, uint64_t offset, uint64_t length) {
    if (r.invocation.dry_run) return true;
    const bool whole = length <= kRefusedWholest;
    const std::string file = id + (whole ? ".net" : ".head");
    const std::string name = std::string(kStoreName) + "/" + kRefusedName + "/" + file;
    const dos::HostPath target = dos::resolve(r.store.refused() + "/" + file);
    struct stat st;
    // The same packet met again after a run was left: the same bytes.
    if (::lstat(target.c_str(), &st) == 0) {
        r.say("the refused packet is kept already as " + name);
        return true;
    }
    // A cut packet is longer than kRefusedWholest, so kRefusedHead must not be above that bound,
    // or the copy could ask for more bytes than the packet has.
    const uint64_t kept = whole ? length : kRefusedHead;
    // Room is made for the bytes that will be written, not for the packet's full length. It comes
    // after the look for an earlier copy, so a packet kept already pushes nothing out.
    make_room_in_refused(r.store, kept);
    const dos::WriteOutcome out = copy_range(r.fd, offset, kept, target);
    if (out.status != dos::WriteStatus::kOk) {
        r.say("cannot keep the refused packet as " + name + ": " + dos::describe(out));
        return false;
    }
    r.say(whole ? "kept the refused packet as " + name
                : "kept the first " + std::to_string(kept) + " bytes of the refused packet (of " +
                      std::to_string(length) + ") as " + name);
    return true;
}

Handled handle_packet(RunContext& r, size_t number, const packet::PacketInFile& p) {
    // The CRC runs from the header to the end of the body. It is needed before the first check,
    // because refuse names the kept copy by the id made from it.
    const TakenUpdate update{p.header.daten, crc_of_range(r.fd, p.offset, p.end() - p.offset)};
    const std::string id = packet_id(p.header, update.crc);
    const std::string what =
        "packet " + std::to_string(number) + " from @" + std::to_string(p.header.fromsys);
    // The sender is checked before the body is looked at, so this rule holds for updates and other
    // files alike.
    if (!coordinators_of(r).contains(p.header.fromsys))
        return refuse(r, what,
                      "this system's bbslist.net does not mark @" +
                          std::to_string(p.header.fromsys) + " as a coordinator (% or &)",
                      id, p);
    std::vector<uint8_t> start;
    // A body of 2 bytes gives a start of 2. An empty one gives an empty start, and read_at still
    // succeeds, so looks_like_zip must cope with fewer than 4 bytes.
    const bool has_start =
        packet::read_at(r.fd, p.body_offset, std::min<size_t>(4, p.header.length), start);
    if (has_start && looks_like_zip(start)) return take_update(r, what, id, p, update);
    return keep_other_file(r, what, id, p);
}

}  // namespace receive
