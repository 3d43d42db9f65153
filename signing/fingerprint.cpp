/*
 * Makes a fingerprint from a public key, writes it as grouped hex and reads it back from typed
 * text. Reading drops the separators and the case first, so it accepts whatever fingerprint_text
 * writes.
 */
#include "signing/fingerprint.h"

#include <sodium.h>

#include "signing/sodium_library.h"

namespace signing {

namespace {
constexpr size_t kGroupDigits = 4;
}  // namespace

Fingerprint fingerprint_of(const PublicKey& key) {
    Fingerprint fingerprint;
    // Unkeyed BLAKE2b. The output length enters the hash, so another kFingerprintBytes would give
    // unrelated digits, not a longer or shorter form of the same ones.
    if (sodium_ready())
        ::crypto_generichash(fingerprint.bytes.data(), fingerprint.bytes.size(), key.bytes.data(),
                             key.bytes.size(), nullptr, 0);
    return fingerprint;
}

std::string fingerprint_text(const Fingerprint& fingerprint) {
    char hex[kFingerprintBytes * 2 + 1];
    ::sodium_bin2hex(hex, sizeof hex, fingerprint.bytes.data(), fingerprint.bytes.size());
    std::string text;
    for (size_t i = 0; i < kFingerprintBytes * 2; ++i) {
        // A dash goes before digits 4, 8 and so on to 28: seven dashes, 39 characters in all.
        if (i > 0 && i % kGroupDigits == 0) text += '-';
        text += hex[i];
    }
    return text;
}

std::optional<Fingerprint> fingerprint_from_text(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c == '-' || c == ':' || c == ' ') continue;
        // Lower case is what sodium_bin2hex writes, and the comparison at the end needs it.
        digits += (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    Fingerprint fingerprint;
    size_t decoded = 0;
    const char* end = nullptr;
    if (digits.size() != kFingerprintBytes * 2 ||
        ::sodium_hex2bin(fingerprint.bytes.data(), fingerprint.bytes.size(), digits.data(),
                         digits.size(), nullptr, &decoded, &end) != 0 ||
        decoded != kFingerprintBytes || end != digits.data() + digits.size())
        return std::nullopt;
    // Read back through the encoder: only hex digits make a fingerprint.
    char hex[kFingerprintBytes * 2 + 1];
    ::sodium_bin2hex(hex, sizeof hex, fingerprint.bytes.data(), fingerprint.bytes.size());
    if (digits != hex) return std::nullopt;
    return fingerprint;
}

}  // namespace signing
