#include "bbs/config_step.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "bbs/config.h"
#include "bbs/host_config.h"
#include "bbs/records.h"
#include "bbs/screen_text.h"
#include "bbs/wwiv5_json.h"
#include "console/services.h"
#include "dos/atomic_file.h"
#include "dos/path.h"
#include "dos/regular_file.h"

namespace bbs {

namespace {

constexpr const char* kConfigDat = "CONFIG.DAT";
constexpr const char* kConfigJson = "config.json";
constexpr const char* kQv30Cfg = "QV30.CFG";
constexpr const char* kNetworksDat = "NETWORKS.DAT";
constexpr const char* kNetworksJson = "networks.json";
// QV30.CFG's dir holds 68 characters and their NUL.
constexpr size_t kLongestStoredDir = quorvan_config_rec{}.dir.size() - 1;

// Up to `n` bytes of the file; fewer when it is shorter.
std::vector<uint8_t> read_up_to(FILE* f, size_t n) {
    std::vector<uint8_t> bytes(n);
    bytes.resize(std::fread(bytes.data(), 1, n, f));
    return bytes;
}

std::string read_whole(FILE* f) {
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    return text;
}

// CONFIG.DAT, or WWIV 5's config.json where a tree has none. Nothing when
// neither can be read; the message is printed.
std::optional<HostConfig> read_host_config() {
    if (const sys::UniqueFile config_dat = dos::open_for_reading(kConfigDat)) {
        return host_config_of(decode_configrec(read_up_to(config_dat.get(), configrec::kSize)));
    }
    const sys::UniqueFile config_json = dos::open_for_reading(kConfigJson);
    if (!config_json) {
        con::printf("\nUnable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.\n");
        return std::nullopt;
    }
    const JsonRead<HostConfig> read = parse_config_json(read_whole(config_json.get()));
    if (!read.problem.empty()) {
        con::printf("\nUnable to read %s: %s.\n", kConfigJson, read.problem.c_str());
        return std::nullopt;
    }
    return read.value;
}

bool is_yes(int key) {
    return key == 'Y' || key == 'y';
}

// The network directory as QV30.CFG can hold it: as the host keeps it when
// it fits; else, when it lies inside the main directory, relative to that
// (WWIV 5 keeps absolute directories). Never cut, which would name another
// directory.
std::optional<std::string> storable_dir(const std::string& dir) {
    if (dir.size() <= kLongestStoredDir) return dir;
    std::optional<std::string> relative = dos::relative_to_working_directory(dir);
    if (relative && relative->size() <= kLongestStoredDir) return relative;
    return std::nullopt;
}

// The next network of the host's list; nothing at its end.
using NextNetwork = std::function<std::optional<NetworkEntry>()>;

// Offers the networks one by one until one is taken; one whose directory
// QV30.CFG cannot hold is passed over like one answered N.
std::optional<NetworkEntry> pick_network(const NextNetwork& next) {
    while (std::optional<NetworkEntry> net = next()) {
        con::printf("\nNetwork  : %s  @%u\n", net->name.c_str(), net->sysnum);
        const std::optional<std::string> dir = storable_dir(net->dir);
        if (!dir) {
            con::printf("Its directory is too long for QV30.CFG (over %zu characters): skipped.\n",
                        kLongestStoredDir);
            continue;
        }
        con::printf("Configure for this network [Y/N]? ");
        if (is_yes(con::getch())) {
            net->dir = *dir;
            return net;
        }
    }
    return std::nullopt;
}

// The dialogue's offers from networks.json in the data directory, or from
// NETWORKS.DAT where there is none; `taken` is the network taken, if any.
// False when the list cannot be read (the message is printed).
bool offer_host_networks(const HostConfig& host, std::optional<NetworkEntry>& taken) {
    const std::string json_path = dos::file_in_directory(host.datadir, kNetworksJson);
    if (const sys::UniqueFile networks_json = dos::open_for_reading(json_path)) {
        const JsonRead<std::vector<NetworkEntry>> read =
            parse_networks_json(read_whole(networks_json.get()));
        if (!read.problem.empty()) {
            con::printf("\nUnable to read %s: %s.\n", json_path.c_str(), read.problem.c_str());
            return false;
        }
        size_t offered = 0;
        taken = pick_network([&]() -> std::optional<NetworkEntry> {
            if (offered == read.value.size()) return std::nullopt;
            return read.value[offered++];
        });
        return true;
    }

    const sys::UniqueFile networks =
        dos::open_for_reading(dos::file_in_directory(host.datadir, kNetworksDat));
    if (!networks) {
        con::printf("\nUnable to open NETWORKS.DAT.\n");
        return false;
    }
    taken = pick_network([&networks]() -> std::optional<NetworkEntry> {
        std::vector<uint8_t> bytes(net_networks_rec::kSize);
        // A piece shorter than a whole record is the end of the list.
        if (std::fread(bytes.data(), 1, bytes.size(), networks.get()) < bytes.size()) {
            return std::nullopt;
        }
        return network_entry_of(decode_net_networks_rec(bytes));
    });
    return true;
}

// What is wrong with a typed entry, or nullptr when it is a number the field
// can hold.
const char* number_problem(int scanned, const con::NumberEntry& entry) {
    if (scanned != 1 || !entry.has_digits) return "That is not a number";
    if (entry.value < 0) return "A negative number is not allowed";
    // Group numbers and minor types are stored as unsigned 16-bit values.
    if (entry.value > std::numeric_limits<uint16_t>::max()) return "That number is too large";
    return nullptr;
}

// Asks `prompt` until a number 0-65535 is typed. A refused entry takes the
// rest of its line with it, so the prompt waits for a fresh line; a good one
// leaves the rest of the line for the next prompt. Nothing at end of input,
// or when the operator gives the input up (Ctrl-C or Esc on a terminal).
std::optional<uint16_t> ask_number(const char* prompt) {
    for (;;) {
        con::printf("%s", prompt);
        unsigned typed = 0;
        const int scanned = con::scanf("%u", &typed);
        if (scanned == EOF) return std::nullopt;
        const con::NumberEntry entry = con::last_scanf_entry();
        const char* problem = number_problem(scanned, entry);
        if (!problem) return static_cast<uint16_t>(entry.value);
        con::printf("%s; please type 0 to 65535.\n", problem);
        con::discard_input_line();
    }
}

void take_network(const HostConfig& host, const NetworkEntry& net) {
    set_field_text(mutable_config().boardname, host.systemname);
    set_field_text(mutable_config().sysopname, host.sysopname);
    set_field_text(mutable_config().name, net.name);
    set_field_text(mutable_config().dir, net.dir);
    mutable_config().sysnum = net.sysnum;
}

// QV30.CFG goes to disk only now that both numbers are answered, and whole:
// a run stopped earlier leaves no file, so the next start asks again.
void save_configuration() {
    const std::vector<uint8_t> bytes = encode(config());
    const dos::WriteOutcome outcome = dos::write_file_atomically(
        kQv30Cfg, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (outcome.status == dos::WriteStatus::kOk) return;
    con::printf("\nUnable to write QV30.CFG (%s).  This run uses the values typed.\n",
                dos::describe(outcome).c_str());
    con::printf("Press Any Key...\n");
    con::getch();
}

ConfigStep run_first_run_dialogue(const HostConfig& host) {
    con::printf("\nQV30.CFG not found.  Creating new configuration file.\n");
    std::optional<NetworkEntry> net;
    if (!offer_host_networks(host, net)) return ConfigStep::kFailed;
    if (!net) {
        con::printf("\nNo Networks Configured.\n");
        return ConfigStep::kFailed;
    }
    take_network(host, *net);

    const std::optional<uint16_t> group = ask_number("\nEnter your group number, 0 for 'NET' : ");
    const std::optional<uint16_t> minor =
        group ? ask_number("Enter your minor type (less than 65535): ") : std::nullopt;
    if (!minor) {
        const bool given_up = con::last_scanf_entry().terminator != 0;
        con::printf("\n%s  QV30.CFG was not written.\n", given_up ? "Cancelled." : "End of input.");
        return ConfigStep::kFailed;
    }
    mutable_config().grpnum = *group;
    mutable_config().minortype = *minor;
    save_configuration();

    con::printf("%s Configuration Complete.  Press Any Key...\n", kTitle);
    con::getch();
    return ConfigStep::kConfigured;
}

}  // namespace

ConfigStep run_configuration_step() {
    std::error_code ignored;
    set_lower_case_new_files(std::filesystem::is_regular_file(dos::resolve(kConfigJson), ignored));
    const std::optional<HostConfig> host = read_host_config();
    if (!host) return ConfigStep::kFailed;
    set_host_datadir(host->datadir);

    if (const sys::UniqueFile cfg = dos::open_for_reading(kQv30Cfg)) {
        // A short file leaves the fields it lacks at zero.
        mutable_config() =
            decode_quorvan_config_rec(read_up_to(cfg.get(), quorvan_config_rec::kSize));
        return ConfigStep::kConfigured;
    }
    return run_first_run_dialogue(*host);
}

}  // namespace bbs
