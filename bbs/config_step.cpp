#include "bbs/config_step.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "bbs/config.h"
#include "bbs/records.h"
#include "bbs/screen_text.h"
#include "console/services.h"
#include "dos/atomic_file.h"
#include "dos/path.h"

namespace bbs {

namespace {

constexpr const char* kConfigDat = "CONFIG.DAT";
constexpr const char* kQv30Cfg = "QV30.CFG";

// Up to `n` bytes of the file; fewer when it is shorter.
std::vector<uint8_t> read_up_to(FILE* f, size_t n) {
    std::vector<uint8_t> bytes(n);
    bytes.resize(std::fread(bytes.data(), 1, n, f));
    return bytes;
}

bool is_yes(int key) {
    return key == 'Y' || key == 'y';
}

// Offers the networks of NETWORKS.DAT one by one until one is taken.
std::optional<net_networks_rec> pick_network(FILE* networks) {
    for (;;) {
        std::vector<uint8_t> bytes(net_networks_rec::kSize);
        // A piece shorter than a whole record is the end of the list.
        if (std::fread(bytes.data(), 1, bytes.size(), networks) < bytes.size()) {
            return std::nullopt;
        }
        const net_networks_rec net = decode_net_networks_rec(bytes);
        con::printf("\nNetwork  : %s  @%u\n", field_text(net.name).c_str(), net.sysnum);
        con::printf("Configure for this network [Y/N]? ");
        if (is_yes(con::getch())) return net;
    }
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

void take_network(const configrec& host, const net_networks_rec& net) {
    set_field_text(mutable_config().boardname, host.systemname());
    set_field_text(mutable_config().sysopname, host.sysopname());
    set_field_text(mutable_config().name, field_text(net.name));
    set_field_text(mutable_config().dir, field_text(net.dir));
    mutable_config().sysnum = net.sysnum;
}

// QV30.CFG goes to disk only now that both numbers are answered, and whole:
// a run stopped earlier leaves no file, so the next start asks again.
void save_configuration() {
    const std::vector<uint8_t> bytes = encode(config());
    const dos::WriteStatus status = dos::write_file_atomically(
        kQv30Cfg, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (status == dos::WriteStatus::kOk) return;
    con::printf("\nUnable to write QV30.CFG (%s).  This run uses the values typed.\n",
                dos::describe(status));
    con::printf("Press Any Key...\n");
    con::getch();
}

ConfigStep run_first_run_dialogue(const configrec& host) {
    con::printf("\nQV30.CFG not found.  Creating new configuration file.\n");
    const std::string networks_path = host.datadir() + "NETWORKS.DAT";
    const sys::UniqueFile networks = dos::open_file(networks_path, "rb");
    if (!networks) {
        con::printf("\nUnable to open NETWORKS.DAT.\n");
        return ConfigStep::kFailed;
    }
    const std::optional<net_networks_rec> net = pick_network(networks.get());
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
    const sys::UniqueFile config_dat = dos::open_file(kConfigDat, "rb");
    if (!config_dat) {
        con::printf("\nUnable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.\n");
        return ConfigStep::kFailed;
    }
    const configrec host = decode_configrec(read_up_to(config_dat.get(), configrec::kSize));

    if (const sys::UniqueFile cfg = dos::open_file(kQv30Cfg, "rb")) {
        // A short file leaves the fields it lacks at zero.
        mutable_config() =
            decode_quorvan_config_rec(read_up_to(cfg.get(), quorvan_config_rec::kSize));
        return ConfigStep::kConfigured;
    }
    return run_first_run_dialogue(host);
}

}  // namespace bbs
