// libsodium, which does every cryptographic step: started once for the
// whole run, before any of its functions, and its version for --version.
#pragma once

#include <string>

namespace signing {

// False only when libsodium cannot start (no randomness at all): then
// nothing is signed, made or checked.
bool sodium_ready();

// "libsodium 1.0.18".
std::string signature_library_version();

}  // namespace signing
