// Bytes as base64 text (the original alphabet, padded) through libsodium,
// for the keys and signatures written as text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace signing {

std::string base64_text(std::span<const uint8_t> bytes);

// Fills `out` from `text`, which must be exactly out.size() bytes in padded
// base64 and nothing else (no blank, no line end); false otherwise.
bool bytes_from_base64(std::string_view text, std::span<uint8_t> out);

}  // namespace signing
