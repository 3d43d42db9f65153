/*
 * Reads the host's configuration, its network list and QV30.CFG, and hands failures back in the
 * result instead of printing them. The two host readers try one file form and turn to the other
 * only when the first cannot be opened; a JSON file that opens but does not parse ends the
 * attempt. The configuration comes first, because its data directory is where the network list is
 * looked for.
 */
#include "bbs/host_files.h"

#include <cstdint>
#include <cstdio>

#include "bbs/wwiv5_json.h"
#include "dos/file_cause.h"
#include "dos/path.h"
#include "dos/regular_file.h"

namespace bbs {

namespace {

constexpr const char* kConfigDat = "CONFIG.DAT";
constexpr const char* kConfigJson = "config.json";
constexpr const char* kQv30Cfg = "QV30.CFG";
constexpr const char* kNetworksDat = "NETWORKS.DAT";
constexpr const char* kNetworksJson = "networks.json";
// WWIV 5 writes these files at a few kilobytes; anything this large is no
// configuration, and reading it whole could exhaust the memory.
constexpr size_t kLargestJson = size_t{16} << 20;

// Up to `n` bytes of the file; fewer when it is shorter.
std::vector<uint8_t> read_up_to(FILE* f, size_t n) {
    std::vector<uint8_t> bytes(n);
    // The count fread returns becomes the size, which is how a caller tells a whole record from a
    // piece.
    bytes.resize(std::fread(bytes.data(), 1, n, f));
    return bytes;
}

// A JSON file parsed by `parse`, with its problem (too large, not what the
// parser wants) carried over.
template <class T, class Parse>
HostRead<T> read_json(FILE* f, const std::string& file, Parse parse) {
    HostRead<T> read;
    read.file = file;
    dos::FileCause cause = dos::FileCause::kNone;
    const std::optional<std::string> text = dos::read_opened_file(::fileno(f), kLargestJson, cause);
    if (!text) {
        read.problem = HostProblem::kUnreadable;
        // The 16 in this text repeats kLargestJson (16 << 20 = 16777216 bytes), so the two must
        // change together.
        read.detail =
            cause == dos::FileCause::kTooLarge ? "it is larger than 16 MiB" : dos::describe(cause);
        return read;
    }
    JsonRead<T> parsed = parse(*text);
    if (!parsed.problem.empty()) {
        read.problem = HostProblem::kUnreadable;
        read.detail = std::move(parsed.problem);
        return read;
    }
    read.value = std::move(parsed.value);
    return read;
}

}  // namespace

HostRead<HostConfig> read_host_config() {
    if (const sys::UniqueFile config_dat = dos::open_for_reading(dos::resolve(kConfigDat))) {
        HostRead<HostConfig> read;
        read.file = kConfigDat;
        // A short file is no failure, as missing bytes decode as zero: with 800 bytes, the system
        // name at offset 772 keeps at most 28 characters and the sysop name at 836 is empty.
        read.value =
            host_config_of(decode_configrec(read_up_to(config_dat.get(), configrec::kSize)));
        return read;
    }
    const sys::UniqueFile config_json = dos::open_for_reading(dos::resolve(kConfigJson));
    if (!config_json)
        return {.problem = HostProblem::kCannotOpen, .file = kConfigDat, .detail = {}};
    return read_json<HostConfig>(config_json.get(), kConfigJson, parse_config_json);
}

HostRead<std::vector<NetworkEntry>> read_host_networks(const HostConfig& host) {
    const dos::HostPath datadir = dos::resolve_directory(host.datadir);
    const dos::HostPath json_path = dos::resolve_in(datadir, kNetworksJson);
    if (const sys::UniqueFile networks_json = dos::open_for_reading(json_path)) {
        return read_json<std::vector<NetworkEntry>>(networks_json.get(), json_path.dos(),
                                                    parse_networks_json);
    }
    const sys::UniqueFile networks = dos::open_for_reading(dos::resolve_in(datadir, kNetworksDat));
    if (!networks) return {.problem = HostProblem::kCannotOpen, .file = kNetworksDat, .detail = {}};
    HostRead<std::vector<NetworkEntry>> read;
    read.file = kNetworksDat;
    for (;;) {
        const std::vector<uint8_t> bytes = read_up_to(networks.get(), net_networks_rec::kSize);
        // With 250 bytes in the file, the reads give 100, 100 and 50: two networks are returned
        // and the tail is dropped. An empty file gives an empty list with kNone, so callers must
        // check for that themselves.
        if (bytes.size() < net_networks_rec::kSize) return read;
        read.value.push_back(network_entry_of(decode_net_networks_rec(bytes)));
    }
}

std::optional<quorvan_config_rec> read_qv30_cfg() {
    const sys::UniqueFile cfg = dos::open_for_reading(dos::resolve(kQv30Cfg));
    // Only a file that cannot be opened gives nullopt; an empty one still gives a record, all
    // zeros.
    if (!cfg) return std::nullopt;
    return decode_quorvan_config_rec(read_up_to(cfg.get(), quorvan_config_rec::kSize));
}

}  // namespace bbs
