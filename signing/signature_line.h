// The signature line an update archive carries as its ZIP comment, one
// line of fixed length so that the comment's length, which the archive
// holds before the comment, is known before anything is signed:
//
//   QV30-SIG1 node=00001 time=2027-01-04T08:52:41Z key=<44 base64> sig=<88 base64>
//
// the format's tag, the sender's node, the time of packing (UTC), the
// sender's public key and the Ed25519 signature. The signature covers every
// byte of the archive before it: the entries, the central directory, the
// end record with the comment's length, and the line up to "sig=".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "signing/public_key.h"
#include "signing/secret_key.h"

namespace signing {

inline constexpr std::string_view kSignatureTag = "QV30-SIG1 ";
inline constexpr size_t kSignatureTextLength = 88;
inline constexpr size_t kSignatureLineLength = 188;

struct SignedFields {
    uint16_t node = 0;  // the sender
    int64_t time = 0;   // of packing, seconds since 1970 (UTC)
    PublicKey key;
    bool operator==(const SignedFields&) const = default;
};

using Signature = std::array<uint8_t, kSignatureBytes>;

// The line up to and with "sig=": the part the signature covers.
std::string signed_part(const SignedFields& fields);
// The whole line: the signed part and the signature in base64.
std::string signature_line(const SignedFields& fields, const Signature& signature);

struct SignatureLine {
    SignedFields fields;
    Signature signature{};
};

// The fields and the signature of a line that signature_line could have
// made (every character in its place, a time that is a real one); nothing
// for any other text.
std::optional<SignatureLine> parse_signature_line(std::string_view line);

// "2027-01-04 08:52:41 UTC", for the log.
std::string time_text(int64_t time);

}  // namespace signing
