/*
 * Makes secret keys, from fresh randomness or from stored bytes, and clears them away. Both ways
 * of making one start libsodium first and return nothing on failure. A key moved from is left as
 * zeros, so the bytes stay in one object at a time.
 */
#include "signing/secret_key.h"

#include <sodium.h>

#include <algorithm>

#include "signing/sodium_library.h"

namespace signing {

static_assert(kSecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSignatureBytes == crypto_sign_BYTES);

SecretKey::SecretKey(SecretKey&& other) noexcept : bytes_(other.bytes_) {
    other.wipe();
}

SecretKey& SecretKey::operator=(SecretKey&& other) noexcept {
    // Without this test a self-move would wipe the key it is meant to keep.
    if (this != &other) {
        bytes_ = other.bytes_;
        other.wipe();
    }
    return *this;
}

SecretKey::~SecretKey() {
    wipe();
}

void SecretKey::wipe() {
    ::sodium_memzero(bytes_.data(), bytes_.size());
}

std::optional<SecretKey> SecretKey::generate() {
    if (!sodium_ready()) return std::nullopt;
    SecretKey key;
    PublicKey public_key;
    if (::crypto_sign_keypair(public_key.bytes.data(), key.bytes_.data()) != 0) return std::nullopt;
    return key;
}

std::optional<SecretKey> SecretKey::from_bytes(std::span<const uint8_t> bytes) {
    if (!sodium_ready() || bytes.size() != kSecretKeyBytes) return std::nullopt;
    SecretKey key;
    PublicKey from_seed;
    // The call reads just the seed, the first 32 of the 64 bytes; comparing all 64 then catches a
    // changed public half.
    if (::crypto_sign_seed_keypair(from_seed.bytes.data(), key.bytes_.data(), bytes.data()) != 0 ||
        !std::equal(key.bytes_.begin(), key.bytes_.end(), bytes.begin()))
        return std::nullopt;
    return key;
}

PublicKey SecretKey::public_key() const {
    PublicKey key;
    ::crypto_sign_ed25519_sk_to_pk(key.bytes.data(), bytes_.data());
    return key;
}

}  // namespace signing
