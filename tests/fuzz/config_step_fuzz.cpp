// The configuration step as it runs at every start, on arbitrary host files:
// CONFIG.DAT, QV30.CFG (present or not) and NETWORKS.DAT of any length and
// any bytes, and arbitrary answers to the dialogue's key and number prompts.
// It either configures or fails with its message, never reads past a field,
// and a QV30.CFG it writes is always a whole record.
#include <fuzzer/FuzzedDataProvider.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bbs/records.h"
#include "bbs/run_record.h"
#include "console/memory_backend.h"
#include "ui/config_step.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr char kScratchPrefix[] = "qv30-config-fuzz-";

// libFuzzer ends without running atexit handlers, so each run removes the
// scratch directories of runs whose process is gone (the name holds the pid).
// Parallel jobs (-jobs=N) sweep at the same time, so a directory may vanish
// under the sweep: that is no error.
void remove_stale_scratch(const fs::path& base) {
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(base, ignored)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with(kScratchPrefix)) continue;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + sizeof kScratchPrefix - 1));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ignored);
    }
}

// A scratch BBS main directory, the working directory while the step runs;
// in memory where the host has a tmpfs, so the syncs of each QV30.CFG written
// cost nothing. The seed corpus names "DATA\" as the data directory; other
// data directories the fuzzer makes up lead to no NETWORKS.DAT or to a host
// file that is only read.
const fs::path& bbs_root() {
    static const fs::path root = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        remove_stale_scratch(base);
        const fs::path r = base / (kScratchPrefix + std::to_string(::getpid()));
        fs::remove_all(r);
        fs::create_directories(r / "DATA");
        return r;
    }();
    return root;
}

// More than the most networks the input can hold (8), plus the two
// "Press Any Key" waits.
constexpr size_t kKeysAfterTheScript = 16;

void put_file(const fs::path& path, const std::string& bytes, bool present) {
    if (!present) {
        fs::remove(path);
        return;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

// The run's record holds what QV30.CFG's record says.
bool is_run_of(const bbs::RunRecord& run, const bbs::quorvan_config_rec& cfg) {
    return run.board_name == bbs::field_text(cfg.boardname) &&
           run.network_name == bbs::field_text(cfg.name) && run.sysnum == cfg.sysnum &&
           run.minor_type == cfg.minortype && run.network.group == cfg.grpnum &&
           run.network.dir.dos() == bbs::field_text(cfg.dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& root = bbs_root();
    FuzzedDataProvider in(data, size);
    const bool has_config_dat = in.ConsumeBool();
    const bool has_cfg = in.ConsumeBool();
    const bool has_networks = in.ConsumeBool();
    put_file(root / "CONFIG.DAT", in.ConsumeRandomLengthString(2 * bbs::configrec::kSize),
             has_config_dat);
    const std::string cfg = in.ConsumeRandomLengthString(2 * bbs::quorvan_config_rec::kSize);
    put_file(root / "QV30.CFG", cfg, has_cfg);
    put_file(root / "DATA" / "NETWORKS.DAT",
             in.ConsumeRandomLengthString(8 * bbs::net_networks_rec::kSize), has_networks);

    con::ScopedMemoryConsole console(/*plain=*/true);
    const std::string keys = in.ConsumeRandomLengthString(16);
    console.keys().type(keys);
    // Then N for every network left and a key for each "Press Any Key":
    // the key script never runs out, as the keyboard does not, so the step
    // always ends its own way (an exception from an empty script would
    // leave NETWORKS.DAT open, which the program never does).
    console.keys().type(std::string(kKeysAfterTheScript, 'n'));
    while (in.remaining_bytes() > 0)
        console.keys().plain_input_line(in.ConsumeRandomLengthString(64));

    // Back to where the fuzzer runs afterwards: it writes its finds relative
    // to its own working directory.
    const fs::path home = fs::current_path();
    fs::current_path(root);
    const std::optional<bbs::RunRecord> run = ui::run_configuration_step();
    fs::current_path(home);
    const std::string& printed = console.keys().plain_output();

    if (!has_config_dat) {
        check(!run);
        check(printed.find("Unable to open CONFIG.DAT.") != std::string::npos);
    } else if (has_cfg) {
        check(run.has_value());
        // What was read is the file's first 197 bytes, the rest zero.
        check(run && is_run_of(*run, bbs::decode_quorvan_config_rec(bytes_of(cfg))));
    } else if (fs::exists(root / "QV30.CFG")) {
        // Written by the dialogue: one whole record, and the one in effect.
        const std::string written = file_bytes(root / "QV30.CFG");
        check(written.size() == bbs::quorvan_config_rec::kSize);
        check(run && is_run_of(*run, bbs::decode_quorvan_config_rec(bytes_of(written))));
    }
    // Text fields stay terminated inside their width, whatever was read.
    check(!run || run->network_name.size() < bbs::quorvan_config_rec{}.name.size() || has_cfg);
    return 0;
}
