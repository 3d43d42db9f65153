// qv30 --key: the coordinator's public key and its fingerprint, which the
// members compare with what their qv30-receive pinned (or give to
// qv30-receive --trust). Run in the BBS's main directory; with no QV30.KEY
// there yet, it makes one as the first packing would, so that the
// fingerprint can be given out before the first update. The secret key is
// never printed.
#pragma once

namespace shell {

// Prints "Public key:  <base64>" and "Fingerprint: <fingerprint>" on
// standard output, after a line that names a key just made; a key that
// cannot be read or made is one line on standard error. 0 or 1.
int run_key_command();

}  // namespace shell
