/*
 * Weighs the state of an update's signature against the sender's pin and the network's other pins,
 * and gives one verdict with its log line. Nothing is stored here: pin_key asks the caller to do
 * the pinning. judge_signature is a ladder of early returns, so each test leans on those above it.
 * Once the signed fields are read, the signature is neither broken nor unsigned, and the last
 * tests meet only a sender with a pin.
 */
#include "receive/signature_verdict.h"

#include "signing/fingerprint.h"

namespace receive {

namespace {

using State = signing::ArchiveSignature::State;

std::string node_text(uint16_t node) {
    return "@" + std::to_string(node);
}

SignatureVerdict refused(std::string why) {
    // Both flags are false, so a refusal never asks for a key to be pinned.
    return {false, false, std::move(why)};
}

// "@1's key is pinned", "@1's key and 2 more are pinned": the pins that
// end trust on first use, the sender's own left out.
std::string other_pins_text(const NetworkPins& network, uint16_t sender) {
    // A copy, so that the sender can be erased from it. For pins {1, 5, 9} and sender 5 it leaves
    // {1, 9}, told as "@1's key and 1 more are pinned"; an empty text means no other pins.
    std::set<uint16_t> others = network.nodes;
    others.erase(sender);
    if (others.empty()) return {};
    const size_t more = others.size() - 1;
    return node_text(*others.begin()) + "'s key" +
           (more == 0 ? " is" : " and " + std::to_string(more) + " more are") + " pinned";
}

// A sender with no pin in a network with pins: the cause, the rule and how
// to take its updates.
SignatureVerdict refused_unpinned(const std::string& cause, const std::string& others,
                                  uint16_t sender, int network, const std::string& fingerprint) {
    const std::string who = node_text(sender);
    return refused(cause + ", and no key is pinned for " + who + " while " + others +
                   " in this network, which then takes updates only from coordinators with a "
                   "pinned key; check " +
                   who + "'s fingerprint with " + who +
                   ", then take its updates with qv30-receive --trust " + fingerprint + " ." +
                   std::to_string(network) + " " + who);
}

}  // namespace

SignatureVerdict judge_signature(const signing::ArchiveSignature& signature, const KeyPin& pin,
                                 uint16_t sender, const NetworkPins& network) {
    // Comes first, so that a pin that cannot be read is never treated as no pin, which could let
    // the update in on first use.
    if (pin.error)
        return refused("the key pinned for " + node_text(sender) + " in " + pin_name(sender) +
                       " cannot be read (" + *pin.error +
                       "); --forget-key, then --trust, mends it");
    if (signature.state == State::kBroken) return refused("it is signed, but " + signature.problem);
    const bool pinned = pin.kind != KeyPin::Kind::kNone;
    // Left empty for a pinned sender, so both tests of it below concern unpinned senders only.
    const std::string others = pinned ? std::string() : other_pins_text(network, sender);
    if (signature.state == State::kUnsigned) {
        if (!others.empty())
            return refused_unpinned("it is unsigned", others, sender, network.number,
                                    "FINGERPRINT");
        if (!pinned)
            return {true, false, "unsigned update (no key pinned for " + node_text(sender) + ")"};
        return refused("it is unsigned, and " + node_text(sender) +
                       "'s key is pinned (fingerprint " +
                       signing::fingerprint_text(pin.fingerprint) + ")");
    }
    const signing::SignedFields& fields = signature.fields;
    // Without this, an update validly signed for one node could arrive under another, and its key
    // be pinned there.
    if (fields.node != sender)
        return refused("it is signed as " + node_text(fields.node) + "'s update, not " +
                       node_text(sender) + "'s");
    const signing::Fingerprint signer = signing::fingerprint_of(fields.key);
    const std::string packed = "packed " + signing::time_text(fields.time);
    if (!others.empty())
        return refused_unpinned(
            "it is signed by a key of fingerprint " + signing::fingerprint_text(signer), others,
            sender, network.number, signing::fingerprint_text(signer));
    if (!pinned)
        return {true, true,
                "signed update, " + packed + "; pinned " + node_text(sender) +
                    "'s key, fingerprint " + signing::fingerprint_text(signer) +
                    " (first signed update: compare it with the coordinator's)"};
    // kNone has returned by now, so a pin that is not a whole key is compared by fingerprint.
    const bool same_key =
        pin.kind == KeyPin::Kind::kKey ? pin.key == fields.key : pin.fingerprint == signer;
    if (!same_key)
        return refused("it is signed by another key, fingerprint " +
                       signing::fingerprint_text(signer) + ", not the one pinned for " +
                       node_text(sender) + ", fingerprint " +
                       signing::fingerprint_text(pin.fingerprint) + "; if " + node_text(sender) +
                       " made a new key, check its fingerprint with " + node_text(sender) +
                       ", then --forget-key and --trust it");
    // pin_key is true though a pin exists: the fingerprint gives way to the key, and later updates
    // are compared with the whole key.
    if (pin.kind == KeyPin::Kind::kFingerprint)
        return {true, true,
                "signed update, " + packed + ", by the key of the fingerprint pinned for " +
                    node_text(sender) + "; pinned the key itself"};
    return {true, false,
            "signed update, " + packed + ", by " + node_text(sender) + "'s pinned key"};
}

}  // namespace receive
