// Every update archive leaves signed with the coordinator's key
// (signing/): QV30.KEY in the BBS's main directory, made at the first
// packing. A key that cannot be read or made stops the packing, as does a
// signature that cannot be written: an unsigned update from a coordinator
// whose members pinned its key would be refused by all of them.
#pragma once

#include <cstdint>
#include <optional>

#include "dos/archiver.h"
#include "dos/path.h"
#include "signing/key_file.h"
#include "signing/secret_key.h"

namespace update {

// QV30.KEY in the BBS's main directory, where qv30 runs.
dos::HostPath signing_key_file();

// The coordinator's key, made when there is none, owned like QV30.CFG.
signing::KeyFile coordinator_key();

// The key to sign with; a new key is named, with the advice to keep a
// copy. Nothing, with the problem said in one line, when there is no key
// to sign with.
std::optional<signing::SecretKey> signing_key(const dos::ArchiverReport& say);

// Signs the archive as `node`'s, packed now; false, with the problem said,
// when it could not be signed.
bool sign_update(const dos::HostPath& archive, const signing::SecretKey& key, uint16_t node,
                 const dos::ArchiverReport& say);

// True when `fd` is the secret key file: what never leaves in a packet.
bool is_signing_key(int fd);

// True, with the file named, when the request would pack the secret key
// file under another name (a link to it among the lists): then nothing is
// packed.
bool packs_signing_key(const dos::ArchiveRequest& request, const dos::ArchiverReport& say);

}  // namespace update
