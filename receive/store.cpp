/*
 * Names, creates and bounds the directories that hold replaced lists and refused packets.
 * make_store comes first, as the other steps work inside its directories. A backup goes from
 * make_backup_in_progress, through the caller's copying, to settle_backup, whose names
 * backup_sequence parses again for numbering and pruning. Nothing is remembered between calls:
 * each lists the directory afresh, so the names on disk are the only state.
 */
#include "receive/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "receive/receive_log.h"
#include "sys/owned.h"

namespace receive {

namespace {

// The time in names, "20270104-090350".
constexpr const char* kStampFormat = "%Y%m%d-%H%M%S";
// Eight date digits, a dash and six time digits. It must change together with kStampFormat, or
// backup_sequence rejects the names settle_backup gives, and numbering and pruning pass them over.
constexpr size_t kStampLength = 15;

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    // A directory that cannot be opened looks like an empty one. The names are gathered before any
    // is returned, so callers can remove entries while they loop.
    const sys::UniqueDir d(::opendir(dir.c_str()));
    if (!d) return names;
    while (const dirent* e = ::readdir(d.get())) {
        if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
            names.push_back(e->d_name);
    }
    return names;
}

bool make_directory(const std::string& path) {
    // An existing entry will do only if it is a directory itself; lstat does not follow a symbolic
    // link, so a link to a directory fails.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

}  // namespace

Store store_in(const std::string& netdir_host) {
    const bool has_separator = !netdir_host.empty() && netdir_host.back() == '/';
    return {(netdir_host.empty() ? std::string(".") : netdir_host) + (has_separator ? "" : "/") +
            kStoreName};
}

bool make_store(const Store& store) {
    // The root goes first because the other two lie inside it.
    return make_directory(store.root) && make_directory(store.backups()) &&
           make_directory(store.refused());
}

std::string crc_text(uint32_t crc) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", crc);
    return hex;
}

std::string packet_id(const packet::net_header_rec& header, uint32_t crc) {
    // WWIV's packet dates count seconds from 1970 like the host's clock.
    return time_text(header.daten, kStampFormat, Clock::kUtc) + "-from" +
           std::to_string(header.fromsys) + "-" + crc_text(crc);
}

uint32_t crc32_of(uint32_t crc, const void* data, size_t n) {
    return libdeflate_crc32(crc, data, n);
}

// Must not run while a backup is being filled, since that directory still has its temporary name
// and would be removed whole. A settled one loses only the temporary files in it.
void remove_store_leftovers(const Store& store) {
    dos::remove_leftovers(dos::resolve_directory(store.refused()), dos::is_temporary_name);
    for (const std::string& name : names_in(store.backups())) {
        const std::string path = store.backups() + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (dos::is_temporary_name(name)) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        } else {
            dos::remove_leftovers(dos::resolve_directory(path), dos::is_temporary_name);
        }
    }
}

void make_room_in_refused(const Store& store, uint64_t incoming) {
    struct Kept {
        std::pair<std::time_t, long> changed;
        std::string name;
        uint64_t size;
    };
    std::vector<Kept> kept;
    uint64_t total = 0;
    for (const std::string& name : names_in(store.refused())) {
        struct stat st;
        if (::lstat((store.refused() + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        kept.push_back(
            {{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}, name, static_cast<uint64_t>(st.st_size)});
        total += static_cast<uint64_t>(st.st_size);
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        // Seconds, then nanoseconds, then the name, so files of the same time still go in a fixed
        // order.
        return a.changed != b.changed ? a.changed < b.changed : a.name < b.name;
    });
    size_t count = kept.size();
    for (const Kept& oldest : kept) {
        // The count test is strict to leave a place for the new file: with 100 files, one goes
        // even if the bytes fit. With 60 MiB held and 8 MiB incoming, removing a 5 MiB file brings
        // the sum to 63 MiB and ends the loop.
        if (total + incoming <= kRefusedLargestTotal && count < kRefusedMostFiles) break;
        ::unlink((store.refused() + "/" + oldest.name).c_str());
        total -= oldest.size;
        --count;
    }
}

std::optional<std::string> make_backup_in_progress(const Store& store) {
    std::string path = dos::temporary_template(store.backups());
    // mkdtemp writes the name it chose into path itself, hence the string is not const.
    if (::mkdtemp(path.data()) == nullptr) return std::nullopt;
    return path;
}

std::optional<uint64_t> backup_sequence(std::string_view name) {
    const size_t dash = name.find('-');
    uint64_t sequence = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, sequence);
    if (dash == std::string_view::npos || dash == 0 || error != std::errc() ||
        end != name.data() + dash)
        return std::nullopt;
    // For "000012-20270104-090350" the sequence is 12 and this is the rest, 15 characters with a
    // dash at index 8. Only the shape is checked, not whether the date exists.
    const std::string_view stamp = name.substr(dash + 1);
    if (stamp.size() != kStampLength || stamp[8] != '-') return std::nullopt;
    for (size_t k = 0; k < stamp.size(); ++k) {
        if (k != 8 && (stamp[k] < '0' || stamp[k] > '9')) return std::nullopt;
    }
    return sequence;
}

std::optional<std::string> settle_backup(const Store& store, const std::string& in_progress) {
    uint64_t highest = 0;
    // Foreign and temporary names count as 0, so the first backup gets 000001.
    for (const std::string& name : names_in(store.backups()))
        highest = std::max(highest, backup_sequence(name).value_or(0));
    // Room for the 20 digits of the largest 64-bit number; six is only the least width, and
    // pruning compares numbers, not text.
    char sequence[24];
    std::snprintf(sequence, sizeof sequence, "%06llu",
                  static_cast<unsigned long long>(highest + 1));
    const std::string path = store.backups() + "/" + sequence + "-" +
                             time_text(std::time(nullptr), kStampFormat, Clock::kLocal);
    // mkdtemp's 0700 kept the copies to this user while they were made;
    // now as a plain mkdir makes it (each copy has its own file's mode).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(in_progress.c_str(), 0777 & ~mask);
    // Never over a directory of that name, even an empty one.
    if (::renameat2(AT_FDCWD, in_progress.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        std::error_code ignored;
        std::filesystem::remove_all(in_progress, ignored);
        return std::nullopt;
    }
    return path;
}

void prune_backups(const Store& store) {
    std::vector<std::pair<uint64_t, std::string>> takes;
    for (const std::string& name : names_in(store.backups())) {
        if (const std::optional<uint64_t> sequence = backup_sequence(name))
            takes.emplace_back(*sequence, name);
    }
    // Also keeps the subtraction below from wrapping around.
    if (takes.size() <= kKeptUpdates) return;
    std::sort(takes.begin(), takes.end());
    // Sorted upwards, so what stays in the vector is the oldest, to be deleted: of 13 backups, the
    // 3 with the lowest numbers.
    takes.resize(takes.size() - kKeptUpdates);
    for (const auto& [sequence, name] : takes) {
        std::error_code ignored;
        std::filesystem::remove_all(store.backups() + "/" + name, ignored);
    }
}

}  // namespace receive
