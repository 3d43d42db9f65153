// What qv30-receive is asked to do. WWIV's network2 starts it as
// "<program> <netdir>temp<minor>.net .<network number>"; a sysop may run it
// by hand with the file alone, or with --dry-run first, and pins or drops a
// coordinator's key with --trust KEY-OR-FINGERPRINT .N @node and
// --forget-key .N @node.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace receive {

struct Invocation {
    enum class Request { kRun, kCheckSetup, kTrust, kForgetKey, kHelp, kVersion, kUsageError };
    Request request = Request::kRun;
    std::string file;                   // the packet file as given (also with a usage error)
    std::optional<int> network_number;  // from ".N"
    bool dry_run = false;
    std::string trusted;               // kTrust: the key or fingerprint as typed
    uint16_t coordinator = 0;          // kTrust, kForgetKey: from "@node"
    std::optional<std::string> error;  // kUsageError (and only then): what is wrong, one line
};

Invocation parse_invocation(int argc, const char* const* argv);

// The short usage for --help.
std::string usage_text();
// "qv30-receive 3.0" and the libraries the build links, one to a line.
std::string version_text();

}  // namespace receive
