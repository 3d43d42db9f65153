#include "shell/check_command.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "bbs/host_files.h"
#include "bbs/records.h"
#include "dos/outside_text.h"
#include "netfiles/tree_kind.h"
#include "nodelist/check_files.h"
#include "sys/exit_codes.h"

namespace shell {

namespace {

// What a host file's problem is, in one line.
template <class T>
std::string problem_of(const bbs::HostRead<T>& read) {
    // Meant for a read that has failed: any problem other than kUnreadable gets the message about
    // the directory.
    if (read.problem == bbs::HostProblem::kUnreadable) return read.file + ": " + read.detail;
    return "cannot open " + read.file + ": run it in the BBS's main directory";
}

// A network directory whose lists are checked, and this system's node
// there when it is QV30.CFG's network (whose coordinator sends the lists).
struct NetworkToCheck {
    std::string dir;
    std::optional<uint16_t> own_node;
};

// The network directories whose lists are checked: QV30.CFG's, or else
// every one the host lists, as the first run reads them. Nothing when they
// cannot be found; `problem` says why.
std::optional<std::vector<NetworkToCheck>> networks_to_check(std::string& problem) {
    if (const std::optional<bbs::quorvan_config_rec> cfg = bbs::read_qv30_cfg()) {
        return std::vector<NetworkToCheck>{{bbs::field_text(cfg->dir), cfg->sysnum}};
    }
    const bbs::HostRead<bbs::HostConfig> host = bbs::read_host_config();
    if (host.problem != bbs::HostProblem::kNone) {
        problem = problem_of(host);
        return std::nullopt;
    }
    const bbs::HostRead<std::vector<bbs::NetworkEntry>> networks =
        bbs::read_host_networks(host.value);
    if (networks.problem != bbs::HostProblem::kNone) {
        problem = problem_of(networks);
        return std::nullopt;
    }
    std::vector<NetworkToCheck> dirs;
    for (const bbs::NetworkEntry& net : networks.value) dirs.push_back({net.dir, std::nullopt});
    return dirs;
}

std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int run_check(std::span<const std::string> files) {
    // The lists the tree's network software reads, from the main directory.
    const netfiles::TreeKind tree = netfiles::find_tree_kind();
    std::vector<nodelist::CheckedFiles> runs;
    if (!files.empty()) {
        runs.push_back(nodelist::check_files(files, {tree, std::nullopt}));
    } else {
        std::string problem;
        const std::optional<std::vector<NetworkToCheck>> networks = networks_to_check(problem);
        if (!networks) {
            std::fprintf(stderr, "qv30: %s\n", dos::one_line_name(problem).c_str());
            return sys::kCheckProblemExitCode;
        }
        // Each network's lists are checked together, apart from the others'.
        for (const NetworkToCheck& net : *networks) {
            if (const std::optional<std::vector<std::string>> lists =
                    nodelist::lists_in_directory(net.dir)) {
                runs.push_back(nodelist::check_files(*lists, {tree, net.own_node}));
            } else {
                runs.push_back({{}, {{net.dir, "the network directory cannot be read"}}, 0});
            }
        }
    }
    size_t errors = 0;
    size_t warnings = 0;
    size_t checked = 0;
    size_t unread = 0;
    for (const nodelist::CheckedFiles& run : runs) {
        for (const nodelist::UncheckedFile& f : run.unchecked) {
            std::printf("%s: error: %s\n", dos::one_line_name(f.name).c_str(), f.reason.c_str());
        }
        for (nodelist::Finding f : run.findings) {
            f.file = dos::one_line_name(f.file);
            std::printf("%s\n", nodelist::format_finding(f).c_str());
            (f.severity == nodelist::Severity::kError ? errors : warnings) += 1;
        }
        checked += run.checked;
        unread += run.unchecked.size();
    }
    std::string summary = counted(errors, "error", "errors") + ", " +
                          counted(warnings, "warning", "warnings") + " in " +
                          counted(checked, "file", "files");
    if (unread > 0) summary += "; " + counted(unread, "file", "files") + " not checked";
    std::printf("%s\n", summary.c_str());
    const bool written = std::fflush(stdout) == 0;
    return errors == 0 && unread == 0 && written ? 0 : sys::kCheckProblemExitCode;
}

}  // namespace shell
