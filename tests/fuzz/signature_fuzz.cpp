// What a member reads of a signature from outside: an update archive's
// bytes, the signature line at its end, and a key or fingerprint typed to
// --trust. A signature is either absent, broken with a reason, or holds
// for the fields its own line names; each text reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "receive/key_pins.h"
#include "receive/signature_verdict.h"
#include "signing/fingerprint.h"
#include "signing/signature_line.h"
#include "signing/signed_archive.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using State = signing::ArchiveSignature::State;

    const signing::ArchiveSignature signature = signing::read_signature(bytes);
    check((signature.state == State::kBroken) == !signature.problem.empty());
    if (signature.state == State::kSigned) {
        const auto line =
            signing::parse_signature_line(text.substr(size - signing::kSignatureLineLength));
        check(line && line->fields == signature.fields);
    }
    // Judged without a pin and with the signer's own: never taken when
    // broken; with another node's key pinned and none of its own, never.
    const receive::SignatureVerdict first = receive::judge_signature(signature, {}, 1, {});
    check(!first.line.empty());
    check(signature.state != State::kBroken || !first.taken);
    check(!receive::judge_signature(signature, {}, 1, {{2}, 0}).taken);
    if (signature.state == State::kSigned) {
        const uint16_t node = signature.fields.node;
        const receive::SignatureVerdict pinned = receive::judge_signature(
            signature, receive::key_pin(signature.fields.key), node, {{node, 2}, 0});
        check(pinned.taken && !pinned.pin_key);
    }

    if (const auto line = signing::parse_signature_line(text))
        check(signing::signature_line(line->fields, line->signature) == text);
    if (const auto fingerprint = signing::fingerprint_from_text(text))
        check(signing::fingerprint_from_text(signing::fingerprint_text(*fingerprint)) ==
              fingerprint);
    if (const auto key = signing::key_from_text(text)) check(signing::key_text(*key) == text);
    receive::pin_of_text(std::string(text));
    return 0;
}
