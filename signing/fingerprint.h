// The short form of a public key that a coordinator reads out to the
// members and a sysop compares: 16 bytes of the key's BLAKE2b hash, written
// as eight groups of four hex digits, "3f2a-91bc-07de-5a10-c4e2-8b9f-6d31-a0e7".
// 128 bits: nobody makes a second key with the same fingerprint.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "signing/public_key.h"

namespace signing {

inline constexpr size_t kFingerprintBytes = 16;

struct Fingerprint {
    std::array<uint8_t, kFingerprintBytes> bytes{};
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint fingerprint_of(const PublicKey& key);
std::string fingerprint_text(const Fingerprint& fingerprint);
// The 32 hex digits in either case, the groups apart by '-', ':' or
// blanks, or run together (as a fingerprint is typed after hearing it);
// nothing for any other text.
std::optional<Fingerprint> fingerprint_from_text(std::string_view text);

}  // namespace signing
