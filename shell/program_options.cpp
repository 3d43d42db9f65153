/*
 * Turns the command line into one request and supplies the texts for --help and --version. main
 * calls requested_by first and files_to_check only for a --check request. Both scan from argv[1]
 * and keep no state, so they settle on the same --check.
 */
#include "shell/program_options.h"

#include <algorithm>
#include <string_view>

#include "dos/archive_libraries.h"
#include "signing/sodium_library.h"
#include "terminal/terminal_library.h"

namespace shell {

// The first known option wins and the rest of the line is not looked at: "qv30 --check --help" is
// a check, and --help then counts as a file name. Words must match whole, so "--checks" is passed
// over.
ProgramRequest requested_by(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return ProgramRequest::kHelp;
        if (arg == "--version") return ProgramRequest::kVersion;
        if (arg == "--check") return ProgramRequest::kCheck;
        if (arg == "--key") return ProgramRequest::kKey;
    }
    return ProgramRequest::kRun;
}

std::vector<std::string> files_to_check(int argc, const char* const* argv) {
    int first = 1;
    while (first < argc && std::string_view(argv[first]) != "--check") ++first;
    // For "qv30 --check a b", first is 1 and argc 4, so the copy runs from argv[2] and gives a and
    // b. Without --check, first ends at argc, and min keeps the start from passing the end. An
    // empty result makes run_check look up the networks' lists itself.
    return std::vector<std::string>(argv + std::min(first + 1, argc), argv + argc);
}

std::string usage_text() {
    return "Usage: qv30 [--help | --version | --check [FILE...] | --key]\n"
           "\n"
           "qv30 is the network-group coordinator's tool of a WWIV BBS: a full-screen\n"
           "editor for the network's node lists and an update service that packs them\n"
           "and sends them to the nodes as a network packet.\n"
           "\n"
           "Start it in the BBS's main directory, the one that holds CONFIG.DAT (on a\n"
           "WWIV 5 BBS config.json), in a terminal of at least 80 x 20. It reads that\n"
           "file and its own QV30.CFG; the first run writes QV30.CFG after asking which\n"
           "network of DATA\\NETWORKS.DAT (or data/networks.json) to serve. In the\n"
           "network's directory it edits BBSLIST.NET, BBSLIST.<group>, CONNECT.NET,\n"
           "CONNECT.<group> and CALLOUT.NET, packs the update archives QVUPDATE.FLU,\n"
           ".PRT and .SBS (deleted when it ends) and adds its packets to PQV30.NET for\n"
           "the BBS's network software.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and the libraries it was built with\n"
           "      --check    check the node lists as WWIV's network software reads\n"
           "                 them, without a screen: those of QV30.CFG's network (or\n"
           "                 of every network of the BBS), or just the FILEs named.\n"
           "                 One finding a line, \"name:line: error: text\" or\n"
           "                 \"warning\", then a summary; exit status 1 when there is\n"
           "                 an error or a file cannot be read. Nothing is written.\n"
           "      --key      show the public key that signs the updates and its\n"
           "                 fingerprint, for the members to compare; makes the\n"
           "                 secret key QV30.KEY when there is none yet.\n"
           "\n"
           "Every other argument is ignored. The manual: man qv30\n";
}

// QV30_VERSION must be a string literal, since it is joined to its neighbours at compile time. The
// first + needs a std::string from terminal_library_version, because two character pointers cannot
// be added.
std::string version_text() {
    return "qv30 " QV30_VERSION "\n" + terminal::terminal_library_version() + "\n" +
           dos::zip_library_version() + "\n" + dos::compression_library_version() + "\n" +
           signing::signature_library_version() + "\n";
}

}  // namespace shell
