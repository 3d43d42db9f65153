/*
 * Turns the command line into one Invocation and holds the help and version texts.
 * parse_invocation hands the arguments to parse_arguments, which goes over them once for the words
 * that decide the kind of request and then again in order; a request about keys goes to
 * parse_key_request instead, which reads them anew from the start. A failure travels back as an
 * Invocation of kind kUsageError with its text in `error`, so nothing here prints or exits.
 */
#include "receive/options.h"

#include <charconv>
#include <string_view>

#include "dos/archive_libraries.h"
#include "signing/sodium_library.h"

namespace receive {

namespace {

// ".N" as network2 passes it: a dot and the network's number, nothing else.
std::optional<int> network_number_of(std::string_view arg) {
    // The size is tested first, so arg[0] is not read from an empty argument; a lone dot is
    // refused too.
    if (arg.size() < 2 || arg[0] != '.') return std::nullopt;
    int n = 0;
    const auto [end, error] = std::from_chars(arg.data() + 1, arg.data() + arg.size(), n);
    // from_chars stops at the first character that is no digit, so `end` must be checked as well:
    // ".7" gives 7, ".7x" stops at the x and is refused. For an int it also takes a minus sign,
    // hence the test for n < 0; ".0" is a valid network.
    if (error != std::errc() || end != arg.data() + arg.size() || n < 0) return std::nullopt;
    return n;
}

// "@node": an at sign and a node number from 1 to 65535.
std::optional<uint16_t> node_of(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '@') return std::nullopt;
    unsigned n = 0;
    const auto [end, error] = std::from_chars(arg.data() + 1, arg.data() + arg.size(), n);
    // `n` is wider than a node number so that 65536 is refused here; the cast below would turn it
    // into 0. A minus sign already fails in from_chars, as `n` is unsigned.
    if (error != std::errc() || end != arg.data() + arg.size() || n == 0 || n > UINT16_MAX)
        return std::nullopt;
    return static_cast<uint16_t>(n);
}

Invocation only(Invocation::Request request) {
    Invocation inv;
    inv.request = request;
    return inv;
}

// Starts from a fresh Invocation, so whatever was parsed before the error is dropped, the file
// name included; parse_invocation looks for that name again.
Invocation usage_error(std::string text) {
    Invocation inv = only(Invocation::Request::kUsageError);
    inv.error = std::move(text);
    return inv;
}

// --trust KEY-OR-FINGERPRINT .N @node, --forget-key .N @node: the network
// may be left out where the BBS has one, the node never.
Invocation parse_key_request(int argc, const char* const* argv) {
    Invocation inv;
    std::optional<uint16_t> node;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--trust" || arg == "--forget-key") {
            // kRun, the default, means that neither option was met yet, so a second one is refused
            // even when it repeats the first.
            if (inv.request != Invocation::Request::kRun)
                return usage_error("give one of --trust and --forget-key, once");
            inv.request =
                arg == "--trust" ? Invocation::Request::kTrust : Invocation::Request::kForgetKey;
            if (inv.request == Invocation::Request::kTrust) {
                if (i + 1 >= argc) return usage_error("--trust needs a key or a fingerprint");
                // Taken as typed, with no check of its form here. The ++i steps over it, so the
                // loop does not read it as an argument of its own.
                inv.trusted = argv[++i];
            }
        } else if (arg.starts_with(".") && !inv.network_number) {
            // A second argument with a dot does not come here once the number is set; it falls to
            // the last branch and is refused.
            inv.network_number = network_number_of(arg);
            if (!inv.network_number)
                return usage_error("the network is given as .N, not as " + std::string(arg));
        } else if (arg.starts_with("@") && !node) {
            node = node_of(arg);
            if (!node)
                return usage_error("the coordinator is given as @node, not as " + std::string(arg));
        } else {
            return usage_error("--trust and --forget-key take .N and @node, not " +
                               std::string(arg));
        }
    }
    // Asked only after the loop, since .N and @node may stand in any order. A network left out
    // stays empty in `network_number` and is no error here.
    if (!node) return usage_error("name the coordinator's node as @node");
    inv.coordinator = *node;
    return inv;
}

Invocation parse_arguments(int argc, const char* const* argv) {
    Invocation inv;
    bool key_request = false;
    // This pass looks at every argument before any is judged, so --help or --version is answered
    // even beside an unknown option; the first of the two wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") return only(Invocation::Request::kHelp);
        if (arg == "--version") return only(Invocation::Request::kVersion);
        // Set before the second pass, so that in ".1 --check-setup" the .1 is already read as the
        // network and not as a packet file's name.
        if (arg == "--check-setup") inv.request = Invocation::Request::kCheckSetup;
        key_request = key_request || arg == "--trust" || arg == "--forget-key";
    }
    if (key_request) return parse_key_request(argc, argv);
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && arg == "--") {
            // From here on a dash has no meaning to this pass: "-- -odd.net" names the file
            // -odd.net.
            options_end = true;
        } else if (!options_end && arg == "--dry-run") {
            inv.dry_run = true;
        } else if (!options_end && arg == "--check-setup") {
        } else if (!options_end && arg.starts_with("-")) {
            return usage_error("unknown option " + std::string(arg));
        } else if (inv.request == Invocation::Request::kCheckSetup && !inv.network_number) {
            inv.network_number = network_number_of(arg);
            if (!inv.network_number)
                return usage_error("--check-setup takes only the network, as .N, not " +
                                   std::string(arg));
        } else if (inv.request == Invocation::Request::kCheckSetup) {
            return usage_error("too many arguments");
        } else if (inv.file.empty()) {
            // An empty `file` is the mark for "none given yet", here and in the test after the
            // loop, so an empty name must not be stored.
            if (arg.empty()) return usage_error("the packet file's name is empty");
            inv.file = arg;
        } else if (!inv.network_number) {
            // Position decides: "temp7.net .3" is a file and network 3, but ".3" alone is taken as
            // the file's name by the branch above.
            inv.network_number = network_number_of(arg);
            if (!inv.network_number)
                return usage_error("the network is given as .N, not as " + std::string(arg));
        } else {
            return usage_error("too many arguments");
        }
    }
    // The dry-run branch sets its flag whatever the request is, so the clash with --check-setup is
    // found here, in whichever order the two were given.
    if (inv.request == Invocation::Request::kCheckSetup && (inv.dry_run || !inv.file.empty()))
        return usage_error("--check-setup takes no packet file and no --dry-run");
    if (inv.request != Invocation::Request::kCheckSetup && inv.file.empty())
        return usage_error("no packet file given");
    return inv;
}

}  // namespace

// The invocation as parsed, or a usage error that still names the packet
// file when one was given, so that the error reaches that network's log.
Invocation parse_invocation(int argc, const char* const* argv) {
    Invocation inv = parse_arguments(argc, argv);
    if (inv.request != Invocation::Request::kUsageError) return inv;
    // The file name is found by its look alone: the first argument that begins with neither a dash
    // nor a dot. For "--dri-run temp7.net .1" that is temp7.net.
    for (int i = 1; i < argc && inv.file.empty(); ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("-") && !arg.starts_with(".")) inv.file = arg;
    }
    return inv;
}

// The options are spelled out here and again in the parsing above; nothing ties the two together,
// so a change to one needs the other changed by hand.
std::string usage_text() {
    return "Usage: qv30-receive [--dry-run] FILE [.N]\n"
           "       qv30-receive --check-setup [.N]\n"
           "       qv30-receive --trust KEY-OR-FINGERPRINT [.N] @NODE\n"
           "       qv30-receive --forget-key [.N] @NODE\n"
           "       qv30-receive --help | --version\n"
           "\n"
           "qv30-receive takes in the node-list updates a network-group coordinator\n"
           "sends with qv30. WWIV's network2 runs it for the group's minor type, as the\n"
           "network directory's eprogs.net names it (a line \"<program> 7 7\" that\n"
           "qv30-receive --check-setup prints with this program's own path),\n"
           "in the BBS's main directory, with FILE the packets it collected\n"
           "(<netdir>temp<minor>.net) and .N the network's number.\n"
           "\n"
           "Only packets of main type 27 from a node that this system's bbslist.net\n"
           "marks as a coordinator (% or &) are taken. An update archive is applied\n"
           "whole or not at all after its lists pass the node-list check; any other\n"
           "file is kept under a new name in the network directory. FILE is removed\n"
           "afterwards. Replaced lists, refused packets and the log are kept in\n"
           "qv30-receive/ in the network directory.\n"
           "\n"
           "Updates signed with the coordinator's key (qv30 --key shows it) are\n"
           "checked: while no key is pinned in the network, the first signed update\n"
           "from a node pins its key in qv30-receive/keys/; from then on only updates\n"
           "signed by that key are taken from it, and another coordinator's only once\n"
           "its key is pinned too (--trust).\n"
           "\n"
           "      --dry-run      tell what would be done, change nothing\n"
           "      --check-setup  tell whether this system is ready to take updates\n"
           "      --trust        pin the key of coordinator @NODE by hand: its public\n"
           "                     key, or the fingerprint checked with the coordinator\n"
           "      --forget-key   drop the key pinned for @NODE (a coordinator who made\n"
           "                     a new key); with no other key pinned, its next\n"
           "                     signed update pins the new one\n"
           "  -h, --help         show this help and exit\n"
           "      --version      show the version and the libraries it was built with\n"
           "\n"
           "Exit status 0 when every packet was taken, 1 otherwise.\n"
           "The manual: man qv30-receive\n";
}

std::string version_text() {
    // QV30_VERSION must be a macro for a string literal, as it is joined to its neighbours before
    // the first + is applied.
    return "qv30-receive " QV30_VERSION "\n" + dos::zip_library_version() + "\n" +
           dos::compression_library_version() + "\n" + signing::signature_library_version() + "\n";
}

}  // namespace receive
