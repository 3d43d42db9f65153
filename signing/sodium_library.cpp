/*
 * Starts libsodium at the first call, keeps the outcome for later ones, and names its version.
 */
#include "signing/sodium_library.h"

#include <sodium.h>

namespace signing {

bool sodium_ready() {
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

std::string signature_library_version() {
    return std::string("libsodium ") + ::sodium_version_string();
}

}  // namespace signing
