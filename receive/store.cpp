/*
 * Lays out the store inside the network directory, makes the ids that name its entries, and clears
 * out what is no longer needed. Ids begin with the packet's date in a form that sorts as text, and
 * the pruning of backups depends on this.
 */
#include "receive/store.h"

#include <dirent.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "sys/owned.h"

namespace receive {

namespace {

// WWIV's packet dates count seconds from 1970 like the host's clock.
std::string utc_stamp(uint32_t seconds) {
    const std::time_t t = seconds;
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char text[32];
    // UTC keeps the id the same whatever the host's time zone: 86400 seconds give
    // "19700102-000000".
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
        struct stat st;
        // EEXIST also comes back for a plain file or a symbolic link of that name; only a real
        // directory passes.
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
    // The root comes first because the other two are made inside it.
    return make_directory(store.root) && make_directory(store.backups()) &&
           make_directory(store.refused());
}

std::string crc_text(uint32_t crc) {
    // Eight digits and the closing null; 0x1a2b becomes "00001a2b".
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", crc);
    return hex;
}

std::string packet_id(const packet::net_header_rec& header, uint32_t crc) {
    return utc_stamp(header.daten) + "-from" + std::to_string(header.fromsys) + "-" + crc_text(crc);
}

uint32_t crc32_of(uint32_t crc, const void* data, size_t n) {
    return libdeflate_crc32(crc, data, n);
}

void remove_store_leftovers(const Store& store) {
    dos::remove_leftovers(dos::resolve_directory(store.refused()), dos::is_temporary_name);
    const sys::UniqueDir d(::opendir(store.backups().c_str()));
    if (!d) return;
    while (const dirent* e = ::readdir(d.get())) {
        // Skips "." and "..", which would lead the cleaning out of the backups.
        if (e->d_name[0] != '.')
            dos::remove_leftovers(dos::resolve_directory(store.backups() + "/" + e->d_name),
                                  dos::is_temporary_name);
    }
}

void prune_backups(const Store& store) {
    std::vector<std::string> updates;
    {
        // The inner scope closes the directory before its entries are removed.
        const sys::UniqueDir d(::opendir(store.backups().c_str()));
        if (!d) return;
        while (const dirent* e = ::readdir(d.get())) {
            if (e->d_name[0] != '.') updates.push_back(e->d_name);
        }
    }
    // Also keeps the subtraction below from wrapping round.
    if (updates.size() <= kKeptUpdates) return;
    // The names start with the sender's date, so their order is the
    // updates' order.
    std::sort(updates.begin(), updates.end());
    // Leaves the oldest names, which are the ones to remove: with 12 backups and a limit of 10,
    // the first 2.
    updates.resize(updates.size() - kKeptUpdates);
    for (const std::string& name : updates) {
        std::error_code ignored;
        std::filesystem::remove_all(store.backups() + "/" + name, ignored);
    }
}

}  // namespace receive
