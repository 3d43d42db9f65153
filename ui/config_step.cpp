#include "ui/config_step.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "bbs/host_config.h"
#include "bbs/host_files.h"
#include "bbs/records.h"
#include "console/services.h"
#include "console/typed_input.h"
#include "dos/atomic_file.h"
#include "dos/path.h"
#include "netfiles/tree_kind.h"
#include "ui/key_answers.h"
#include "ui/screen_text.h"

namespace ui {

namespace {

constexpr const char* kQv30Cfg = "QV30.CFG";
// QV30.CFG's dir holds 68 characters and their NUL.
constexpr size_t kLongestStoredDir = bbs::quorvan_config_rec{}.dir.size() - 1;

// CONFIG.DAT, or WWIV 5's config.json where a tree has none. Nothing when
// neither can be read; the message is printed.
std::optional<bbs::HostConfig> read_host_config() {
    bbs::HostRead<bbs::HostConfig> read = bbs::read_host_config();
    switch (read.problem) {
        case bbs::HostProblem::kNone:
            return std::move(read.value);
        case bbs::HostProblem::kCannotOpen:
            con::printf("\nUnable to open CONFIG.DAT.  Run QV30.EXE from your WWIV directory.\n");
            break;
        case bbs::HostProblem::kUnreadable:
            con::printf("\nUnable to read %s: %s.\n", read.file.c_str(), read.detail.c_str());
            break;
    }
    return std::nullopt;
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

// Offers the networks one by one until one is taken; one whose directory
// QV30.CFG cannot hold is passed over like one answered N.
std::optional<bbs::NetworkEntry> pick_network(const std::vector<bbs::NetworkEntry>& networks) {
    for (bbs::NetworkEntry net : networks) {
        con::printf("\nNetwork  : %s  @%u\n", net.name.c_str(), net.sysnum);
        const std::optional<std::string> dir = storable_dir(net.dir);
        if (!dir) {
            con::printf("Its directory is too long for QV30.CFG (over %zu characters): skipped.\n",
                        kLongestStoredDir);
            continue;
        }
        con::printf("Configure for this network [Y/N]? ");
        // getch on purpose: an extended key's 0 answers N here and its scan
        // code the next network's question, as it always did.
        if (answered_yes()) {
            net.dir = *dir;
            return net;
        }
    }
    return std::nullopt;
}

// The dialogue's offers from networks.json in the data directory, or from
// NETWORKS.DAT where there is none; `taken` is the network taken, if any.
// False when the list cannot be read (the message is printed).
bool offer_host_networks(const bbs::HostConfig& host, std::optional<bbs::NetworkEntry>& taken) {
    const bbs::HostRead<std::vector<bbs::NetworkEntry>> read = bbs::read_host_networks(host);
    switch (read.problem) {
        case bbs::HostProblem::kNone:
            taken = pick_network(read.value);
            return true;
        case bbs::HostProblem::kCannotOpen:
            con::printf("\nUnable to open NETWORKS.DAT.\n");
            break;
        case bbs::HostProblem::kUnreadable:
            con::printf("\nUnable to read %s: %s.\n", read.file.c_str(), read.detail.c_str());
            break;
    }
    return false;
}

// What is wrong with a typed entry, or nullptr when it is a number the field
// can hold.
const char* number_problem(const con::InputNumber& entry) {
    if (!entry.has_digits) return "That is not a number";
    if (entry.value < 0) return "A negative number is not allowed";
    // Group numbers and minor types are stored as unsigned 16-bit values.
    if (entry.value > std::numeric_limits<uint16_t>::max()) return "That number is too large";
    return nullptr;
}

// A number 0-65535 from the first-run dialogue, or how the input ended.
struct AnsweredNumber {
    con::EntryEnd end = con::EntryEnd::kTaken;
    uint16_t value = 0;
};

// Asks `prompt` until a number 0-65535 is typed. A refused entry takes the
// rest of its line with it, so the prompt waits for a fresh line; a good one
// leaves the rest of the line for the next prompt (the group number's for the
// minor type). Ends early at end of
// input, or when the operator gives the input up (Ctrl-C or Esc on a
// terminal).
AnsweredNumber ask_number(const char* prompt) {
    for (;;) {
        con::printf("%s", prompt);
        const con::InputNumber entry = con::read_input_number();
        if (entry.end != con::EntryEnd::kTaken) return {entry.end};
        const char* problem = number_problem(entry);
        if (!problem) return {con::EntryEnd::kTaken, static_cast<uint16_t>(entry.value)};
        con::printf("%s; please type 0 to 65535.\n", problem);
        con::discard_input_line();
    }
}

void take_network(const bbs::HostConfig& host, const bbs::NetworkEntry& net,
                  bbs::quorvan_config_rec& cfg) {
    bbs::set_field_text(cfg.boardname, host.systemname);
    bbs::set_field_text(cfg.sysopname, host.sysopname);
    bbs::set_field_text(cfg.name, net.name);
    bbs::set_field_text(cfg.dir, net.dir);
    cfg.sysnum = net.sysnum;
}

// QV30.CFG goes to disk only now that both numbers are answered, and whole:
// a run stopped earlier leaves no file, so the next start asks again.
void save_configuration(const bbs::quorvan_config_rec& cfg) {
    const std::vector<uint8_t> bytes = bbs::encode(cfg);
    const dos::WriteOutcome outcome = dos::write_file_atomically(
        kQv30Cfg, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        dos::Replacement::kKeepWhatItHas);
    if (outcome.status == dos::WriteStatus::kOk) return;
    con::printf("\nUnable to write QV30.CFG (%s).  This run uses the values typed.\n",
                dos::describe(outcome).c_str());
    con::printf("Press Any Key...\n");
    wait_for_any_key();
}

// The configuration the dialogue took, written to QV30.CFG; nothing when
// it ended without one.
std::optional<bbs::quorvan_config_rec> run_first_run_dialogue(const bbs::HostConfig& host) {
    con::printf("\nQV30.CFG not found.  Creating new configuration file.\n");
    std::optional<bbs::NetworkEntry> net;
    if (!offer_host_networks(host, net)) return std::nullopt;
    if (!net) {
        con::printf("\nNo Networks Configured.\n");
        return std::nullopt;
    }
    bbs::quorvan_config_rec cfg{};
    take_network(host, *net, cfg);

    const AnsweredNumber group = ask_number("\nEnter your group number, 0 for 'NET' : ");
    const AnsweredNumber minor = group.end == con::EntryEnd::kTaken
                                     ? ask_number("Enter your minor type (less than 65535): ")
                                     : group;
    if (minor.end != con::EntryEnd::kTaken) {
        const bool given_up = minor.end == con::EntryEnd::kCancelled;
        con::printf("\n%s  QV30.CFG was not written.\n", given_up ? "Cancelled." : "End of input.");
        return std::nullopt;
    }
    // What else the minor type's line held goes with it: nothing typed here
    // may answer a later prompt, such as F1's "Filename: ".
    con::discard_input_line();
    cfg.grpnum = group.value;
    cfg.minortype = minor.value;
    save_configuration(cfg);

    con::printf("%s Configuration Complete.  Press Any Key...\n", kTitle);
    wait_for_any_key();  // an extended key's scan code reaches the title screen
    return cfg;
}

}  // namespace

std::optional<bbs::RunRecord> run_configuration_step() {
    const netfiles::TreeKind tree = netfiles::find_tree_kind();
    const std::optional<bbs::HostConfig> host = read_host_config();
    if (!host) return std::nullopt;
    std::optional<bbs::quorvan_config_rec> cfg = bbs::read_qv30_cfg();
    if (!cfg) cfg = run_first_run_dialogue(*host);
    if (!cfg) return std::nullopt;
    return bbs::run_record_of(*cfg, host->datadir, tree);
}

}  // namespace ui
