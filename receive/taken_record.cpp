/*
 * Decides whether an update from a sender is new, a repeat or too old, and turns the record behind
 * that decision into text and back. read_taken_record loads the file through parse_taken_record,
 * order_of compares a candidate with its sender's entry in the resulting map, and
 * taken_record_text renders the map again. Writer and reader must agree on the line form, since
 * parse_line refuses a word it does not know.
 */
#include "receive/taken_record.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "dos/file_cause.h"
#include "dos/regular_file.h"

namespace receive {

namespace {

constexpr const char* kComment =
    "# qv30-receive: the last update taken from each sender; written with the lists\n";
// Clocks of the systems of a network differ by hours at most (a zone set
// wrong); packets dated further ahead than this are no real update.
constexpr std::time_t kLargestClockAhead = 2 * 24 * 60 * 60;
// 65,535 senders of some forty bytes each, with room.
constexpr size_t kLargestRecord = size_t{8} << 20;

// Takes the whole text or fails: an empty text, a trailing character, a minus sign on an unsigned
// type or a value out of range is refused. For a uint16_t, 65535 parses and 65536 does not.
template <class Number>
bool parse_number(std::string_view text, Number& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "@1 daten=1798088009 crc=1a2b3c4d"; false when it is no such line.
bool parse_line(std::string_view line, uint16_t& sender, TakenUpdate& update) {
    std::vector<std::string_view> words;
    // Running while at <= size gives even an empty line one word, so words[0] exists; a doubled or
    // trailing space gives an empty word, which has no '=' and fails the line.
    for (size_t at = 0; at <= line.size();) {
        const size_t space = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    if (!words[0].starts_with('@') || !parse_number(words[0].substr(1), sender)) return false;
    update = {};
    for (size_t k = 1; k < words.size(); ++k) {
        const size_t equals = words[k].find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view key = words[k].substr(0, equals);
        const std::string_view value = words[k].substr(equals + 1);
        const bool known =
            (key == "daten" && parse_number(value, update.daten)) ||
            (key == "crc" && parse_number(value, update.crc, 16)) ||
            (key == "signed" && parse_number(value, update.signed_at) && update.signed_at > 0);
        if (!known) return false;
    }
    return true;
}

}  // namespace

UpdateOrder order_of(const TakenRecord& record, uint16_t sender, const TakenUpdate& update,
                     std::time_t now) {
    const auto last = record.last.find(sender);
    // Tested before the clock, so the last update taken is still known as a repeat when this
    // system's clock stands far behind its date.
    if (last != record.last.end() && last->second.crc == update.crc &&
        last->second.daten == update.daten)
        return UpdateOrder::kAlreadyTaken;
    if (static_cast<std::time_t>(update.daten) > now + kLargestClockAhead ||
        update.signed_at > now + kLargestClockAhead)
        return UpdateOrder::kFromTheFuture;
    if (last == record.last.end()) return UpdateOrder::kNew;
    // Both signed: the signed times alone. The header's date is anyone's to
    // write; one set ahead on a relayed update would make the coordinator's
    // next ones older.
    if (update.signed_at != 0 && last->second.signed_at != 0)
        return update.signed_at <= last->second.signed_at ? UpdateOrder::kPackedEarlier
                                                          : UpdateOrder::kNew;
    // Reached when at least one of the two is unsigned. An equal date with another CRC counts as
    // older.
    if (update.daten <= last->second.daten) return UpdateOrder::kOlder;
    return UpdateOrder::kNew;
}

TakenRecordRead parse_taken_record(std::string_view text) {
    TakenRecordRead read;
    for (size_t number = 1; !text.empty(); ++number) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            read.error = "line " + std::to_string(number) + " is cut short";
            return read;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.starts_with('#')) continue;
        uint16_t sender = 0;
        TakenUpdate update;
        // A sender named twice is an error; the later line does not win. The entries read before
        // an error stay in read.record, so a caller has to look at error first.
        if (!parse_line(line, sender, update) || read.record.last.contains(sender)) {
            read.error = "line " + std::to_string(number) + " is no record of an update";
            return read;
        }
        read.record.last[sender] = update;
    }
    return read;
}

TakenRecordRead read_taken_record(const dos::HostPath& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link is not taken for a missing record;
    // it goes on to the read, as does a failure other than ENOENT.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return {};
    dos::FileCause cause = dos::FileCause::kNone;
    const std::optional<std::string> text =
        dos::read_regular_file(path.host(), kLargestRecord, cause);
    if (!text) {
        TakenRecordRead read;
        read.error = dos::describe(cause);
        return read;
    }
    return parse_taken_record(*text);
}

std::string taken_record_text(const TakenRecord& record) {
    std::string text = kComment;
    char crc[9];
    for (const auto& [sender, update] : record.last) {
        // Eight hex digits and the terminating zero fill the nine bytes exactly.
        std::snprintf(crc, sizeof crc, "%08x", update.crc);
        text += "@" + std::to_string(sender) + " daten=" + std::to_string(update.daten) +
                " crc=" + crc +
                (update.signed_at != 0 ? " signed=" + std::to_string(update.signed_at) : "") + "\n";
    }
    return text;
}

}  // namespace receive
