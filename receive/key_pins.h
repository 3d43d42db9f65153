// The coordinators' keys this member trusts, one file per coordinator node
// in qv30-receive/keys/ of the network directory: <node>.pub, one line,
// the public key in base64 as qv30 --key prints it, or "fingerprint " and
// the fingerprint alone where the sysop pinned one by hand before the
// first signed update came (that update then pins the key that has it).
// From the first signed update on, only updates signed by the pinned key
// are taken from that node, and once any node's key is pinned, none is
// pinned on first use any more (signature_verdict.h).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "receive/store.h"
#include "signing/fingerprint.h"
#include "signing/public_key.h"

namespace receive {

constexpr const char* kKeysName = "keys";

struct KeyPin {
    enum class Kind { kNone, kKey, kFingerprint };
    Kind kind = Kind::kNone;
    signing::PublicKey key;            // kKey
    signing::Fingerprint fingerprint;  // kKey (of the key) and kFingerprint
    std::optional<std::string> error;  // the file is there but holds no pin: why
};

// keys/<node>.pub in the store.
std::string pin_path(const Store& store, uint16_t node);
// "qv30-receive/keys/1.pub", for the log.
std::string pin_name(uint16_t node);

KeyPin read_pin(const Store& store, uint16_t node);

struct PinnedNodes {
    std::set<uint16_t> nodes;          // each with a <node>.pub, readable or not
    std::optional<std::string> error;  // keys/ is there but cannot be listed: why
};

// The nodes this network has a pin file for.
PinnedNodes pinned_nodes(const Store& store);

KeyPin key_pin(const signing::PublicKey& key);
KeyPin fingerprint_pin(const signing::Fingerprint& fingerprint);
// What a sysop types to --trust: a public key or a fingerprint; nothing
// for any other text.
std::optional<KeyPin> pin_of_text(const std::string& text);

// Writes the pin whole (keys/ made when missing); nothing when done, else why not.
std::optional<std::string> write_pin(const Store& store, uint16_t node, const KeyPin& pin);
// Removes the pin; nothing when done (or there was none), else why not.
std::optional<std::string> remove_pin(const Store& store, uint16_t node);

}  // namespace receive
