// An update archive signed and its signature read. The archiver's archive
// ends with its end record and no comment; signing writes the comment's
// length into that record and appends the signature line as the comment.
// Nothing before the end record's last two bytes changes: the entries,
// their order and their bytes are those of the unsigned archive, which
// every unzipper reads as before.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "dos/path.h"
#include "signing/secret_key.h"
#include "signing/signature_line.h"

namespace signing {

// Signs the archive at `archive` (a regular file of this run, not a link)
// as `node`'s update packed at `time`. Nothing when done, else the problem
// in a few words ("it carries a comment already"); then the archive must
// not be sent.
std::optional<std::string> sign_archive(const dos::HostPath& archive, const SecretKey& key,
                                        uint16_t node, int64_t time);

struct ArchiveSignature {
    enum class State {
        kUnsigned,  // no signature line where one would be: an older coordinator's update
        kSigned,    // its signature holds for the key its line names
        kBroken,    // a signature line that is damaged, misplaced or does not hold
    };
    State state = State::kUnsigned;
    SignedFields fields;  // kSigned: what the sender signed
    std::string problem;  // kBroken: why, in a few words
};

// The signature of an archive as it arrived, checked against its own key:
// whether that key is one to trust is the receiver's question.
ArchiveSignature read_signature(std::span<const uint8_t> archive);

}  // namespace signing
