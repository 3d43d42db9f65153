// An update's signature judged by the pins of its network: trust on first
// use only while the network has no pin at all; from the first pin on, a
// coordinator without a pin of its own is refused, signed or not, with the
// --trust that takes it.
#include "receive/signature_verdict.h"

#include <gtest/gtest.h>

#include <string>

#include "signing/fingerprint.h"
#include "signing/secret_key.h"

namespace {

using receive::KeyPin;
using receive::NetworkPins;
using State = signing::ArchiveSignature::State;

// Runs a table of cases through judge_signature, always for an update from @2, and varies three
// things: whether the update is signed, what is pinned for @2, and which nodes of the network have
// pins. An empty network list lets even an unsigned update in; a list of {1} refuses both kinds.
TEST(SignatureVerdict, PinsOnFirstUseOnlyWhileTheNetworkHasNoPin) {
    const signing::PublicKey key = signing::SecretKey::generate()->public_key();
    // The key is new in each run, so the expected lines are built from this text and cannot be
    // literals.
    const std::string fingerprint = signing::fingerprint_text(signing::fingerprint_of(key));
    // Left as constructed, which the cases below expect to be judged as unsigned.
    signing::ArchiveSignature unsigned_update;
    signing::ArchiveSignature signed_update;
    // The state is set by hand and no archive is signed, so only the judgement by pins is tested
    // here, not the check of the signature itself.
    signed_update.state = State::kSigned;
    // Node 2 matches the node judged below; 1798088000 is the 2026-12-24 04:53:20 UTC of the
    // expected lines.
    signed_update.fields = {2, 1798088000, key};
    // Ends right after "--trust " so that each refusal can append its own arguments: the signer's
    // fingerprint, or the bare word FINGERPRINT when an unsigned update has none to show, then the
    // network and node, as in ".3 @2".
    const std::string rule =
        " in this network, which then takes updates only from coordinators with a pinned key; "
        "check @2's fingerprint with @2, then take its updates with qv30-receive --trust ";
    const struct {
        const char* what;
        const signing::ArchiveSignature& signature;
        KeyPin pin;  // @2's
        // The nodes with a pin, then the network's number: {{1, 4, 7}, 0} is told as "@1's key and
        // 2 more" and ".0". Where @2 has a pin, its node is listed here too.
        NetworkPins network;
        bool taken;
        // True only when a taken update brings a key not yet held: at first use, or when just its
        // fingerprint was pinned.
        bool pin_key;
        std::string line;
    } cases[] = {
        {"unsigned, no pin anywhere",
         unsigned_update,
         {},
         {{}, 3},
         true,
         false,
         "unsigned update (no key pinned for @2)"},
        {"signed, no pin anywhere",
         signed_update,
         {},
         {{}, 3},
         true,
         true,
         "signed update, packed 2026-12-24 04:53:20 UTC; pinned @2's key, fingerprint " +
             fingerprint + " (first signed update: compare it with the coordinator's)"},
        {"unsigned, @1 pinned",
         unsigned_update,
         {},
         {{1}, 3},
         false,
         false,
         "it is unsigned, and no key is pinned for @2 while @1's key is pinned" + rule +
             "FINGERPRINT .3 @2"},
        {"signed, @1 pinned",
         signed_update,
         {},
         {{1}, 3},
         false,
         false,
         "it is signed by a key of fingerprint " + fingerprint +
             ", and no key is pinned for @2 while @1's key is pinned" + rule + fingerprint +
             " .3 @2"},
        {"signed, three others pinned",
         signed_update,
         {},
         {{1, 4, 7}, 0},
         false,
         false,
         "it is signed by a key of fingerprint " + fingerprint +
             ", and no key is pinned for @2 while @1's key and 2 more are pinned" + rule +
             fingerprint + " .0 @2"},
        {"signed, @2's key pinned beside @1's",
         signed_update,
         receive::key_pin(key),
         {{1, 2}, 0},
         true,
         false,
         "signed update, packed 2026-12-24 04:53:20 UTC, by @2's pinned key"},
        {"signed, @2's fingerprint pinned beside @1's",
         signed_update,
         receive::fingerprint_pin(signing::fingerprint_of(key)),
         {{1, 2}, 0},
         true,
         true,
         "signed update, packed 2026-12-24 04:53:20 UTC, by the key of the fingerprint pinned "
         "for @2; pinned the key itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const receive::SignatureVerdict verdict =
            receive::judge_signature(c.signature, c.pin, 2, c.network);
        EXPECT_EQ(verdict.taken, c.taken);
        EXPECT_EQ(verdict.pin_key, c.pin_key);
        // Compared whole, so any change of wording in the verdict must be made here as well.
        EXPECT_EQ(verdict.line, c.line);
    }
}

}  // namespace
