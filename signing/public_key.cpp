/*
 * Turns a public key into its base64 text and back, refusing text of the wrong length before
 * decoding it.
 */
#include "signing/public_key.h"

#include "signing/base64.h"

namespace signing {

std::string key_text(const PublicKey& key) {
    return base64_text(key.bytes);
}

std::optional<PublicKey> key_from_text(std::string_view text) {
    PublicKey key;
    if (text.size() != kPublicKeyTextLength || !bytes_from_base64(text, key.bytes))
        return std::nullopt;
    return key;
}

}  // namespace signing
