#include "signing/base64.h"

#include <sodium.h>

namespace signing {

namespace {
constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
}  // namespace

std::string base64_text(std::span<const uint8_t> bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    ::sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
    text.pop_back();  // the NUL libsodium counts in
    return text;
}

bool bytes_from_base64(std::string_view text, std::span<uint8_t> out) {
    if (text.size() != sodium_base64_ENCODED_LEN(out.size(), kVariant) - 1) return false;
    size_t decoded = 0;
    const char* end = nullptr;
    // Read back through the encoder too: libsodium 1.0.18 takes some bytes
    // outside the alphabet for letters, and one text only is a key's.
    return ::sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &decoded,
                               &end, kVariant) == 0 &&
           decoded == out.size() && end == text.data() + text.size() && base64_text(out) == text;
}

}  // namespace signing
