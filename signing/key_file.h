// QV30.KEY, the coordinator's secret key in the BBS's main directory: one
// line, "qv30-secret-key " and libsodium's 64-byte Ed25519 secret key in
// base64. It is made at the first packing (or the first qv30 --key), mode
// 0600 and owned like QV30.CFG, and read only when it is this program's key
// and nobody else's: a regular file of its own (no link), owned by the user
// running or QV30.CFG's owner and open to its owner alone, of the line's
// length, whose public half its seed makes. Anything else stops the signing
// with one line saying why; the file is never replaced, since a key that is
// not read may still be the one the members trust. The sysop keeps a copy: a
// lost key means every member must be told to forget it.
#pragma once

#include <optional>
#include <string>

#include "dos/path.h"
#include "signing/secret_key.h"

namespace signing {

inline constexpr char kKeyFileName[] = "QV30.KEY";

struct KeyFile {
    std::optional<SecretKey> key;
    bool made = false;    // there was none: this one is new
    std::string problem;  // when there is no key: why, one line naming the file
};

// The key at `path`, owned by the user running, or nothing and the problem.
KeyFile read_key_file(const dos::HostPath& path);

// The key at `path`, owned by the user running or like `owner_like`; with
// nothing of that name there, a new key is made first, owned like `owner_like`.
KeyFile read_or_make_key_file(const dos::HostPath& path, const dos::HostPath& owner_like);

}  // namespace signing
