// qv30-receive --trust KEY-OR-FINGERPRINT .N @node and --forget-key .N
// @node: a coordinator's key pinned by hand, by the sysop who checked the
// fingerprint with the coordinator (it replaces any key pinned before), or
// dropped, for a coordinator who lost his key (the next signed update pins
// the key it is signed with). Both work under the network directory's lock
// and log what they did.
#pragma once

#include "receive/options.h"

namespace receive {

// 0 when the key was pinned or dropped, 1 otherwise.
int run_key_request(const Invocation& invocation);

}  // namespace receive
