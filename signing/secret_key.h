// A coordinator's secret Ed25519 key. It lives only in memory that is
// wiped when the key goes; it is moved, never copied, and nothing shows or
// logs it: what leaves the program is its public key and the signatures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "signing/public_key.h"

namespace signing {

inline constexpr size_t kSecretKeyBytes = 64;  // libsodium's: the seed, then the public key
inline constexpr size_t kSignatureBytes = 64;

class SecretKey {
  public:
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    SecretKey(SecretKey&& other) noexcept;
    SecretKey& operator=(SecretKey&& other) noexcept;
    ~SecretKey();

    // A new key from the system's randomness; nothing when libsodium
    // cannot start.
    static std::optional<SecretKey> generate();
    // The key of these bytes, when they are one: the public half they
    // carry is the one their seed makes (so a damaged key is no key).
    static std::optional<SecretKey> from_bytes(std::span<const uint8_t> bytes);

    PublicKey public_key() const;
    // For the key file and for signing only.
    std::span<const uint8_t, kSecretKeyBytes> bytes() const { return bytes_; }

  private:
    SecretKey() = default;
    void wipe();

    std::array<uint8_t, kSecretKeyBytes> bytes_{};
};

}  // namespace signing
