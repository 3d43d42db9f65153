// Whether an update's signature lets it in, by the key pinned for its
// sender (key_pins.h), as SSH judges a host key:
//   - no pin in the whole network: a validly signed update is taken and its
//     key pinned (trust on first use, the fingerprint logged); an unsigned
//     one is taken as from an older coordinator, logged as "unsigned
//     update";
//   - no pin for the sender, but another coordinator's key pinned: refused,
//     signed or not, with the --trust that takes it. The network's updates
//     are signed now, and a forged update under another coordinator's node
//     would otherwise be taken, or pin the forger's key;
//   - a key pinned (or a fingerprint): only an update signed by that key;
//     an unsigned one, a signature that does not hold, or another key is
//     refused, the cause named (for another key, both fingerprints).
// A signature that does not hold, or one made for another node, is refused
// with no pin too: something changed the update on its way.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "receive/key_pins.h"
#include "signing/signed_archive.h"

namespace receive {

struct SignatureVerdict {
    bool taken = false;
    bool pin_key = false;  // taken: the signing key is to be pinned now
    std::string line;      // for the log: why refused, or what is taken
};

// The network's pins beside the sender's own.
struct NetworkPins {
    std::set<uint16_t> nodes;  // every node with a pin here (the sender's may be one)
    int number = 0;            // the network's .N, for the --trust to type
};

SignatureVerdict judge_signature(const signing::ArchiveSignature& signature, const KeyPin& pin,
                                 uint16_t sender, const NetworkPins& network);

}  // namespace receive
