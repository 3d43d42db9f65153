// A coordinator's public Ed25519 key and its text: base64, 44 characters,
// the form the signature line carries, a member's pinned key file holds and
// a sysop pastes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace signing {

inline constexpr size_t kPublicKeyBytes = 32;
inline constexpr size_t kPublicKeyTextLength = 44;

struct PublicKey {
    std::array<uint8_t, kPublicKeyBytes> bytes{};
    bool operator==(const PublicKey&) const = default;
};

std::string key_text(const PublicKey& key);
// The key of a text key_text made, and nothing for any other text.
std::optional<PublicKey> key_from_text(std::string_view text);

}  // namespace signing
