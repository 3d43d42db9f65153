/*
 * Carries out a key command from choosing the network to the exit code. run_key_request makes the
 * store, opens the log in it and takes the network's lock, and only then calls trust or forget,
 * which rely on that lock and do not take it themselves. Both read the old pin before they change
 * anything, because their log line names what was replaced or dropped.
 */
#include "receive/key_request.h"

#include <optional>
#include <string>

#include "dos/path.h"
#include "receive/key_pins.h"
#include "receive/network_choice.h"
#include "receive/network_lock.h"
#include "receive/receive_log.h"
#include "receive/store.h"

namespace receive {

namespace {

std::string node_text(uint16_t node) {
    return "@" + std::to_string(node);
}

// What was pinned, for the log: "key (fingerprint 3f2a-...)" or
// "fingerprint 3f2a-...".
std::string pinned_text(const KeyPin& pin) {
    // Works for both kinds because key_pin fills in the key's fingerprint as well.
    const std::string fingerprint = signing::fingerprint_text(pin.fingerprint);
    return pin.kind == KeyPin::Kind::kKey ? "key (fingerprint " + fingerprint + ")"
                                          : "fingerprint " + fingerprint;
}

int trust(const Invocation& invocation, const Store& store, ReceiveLog& log) {
    const uint16_t node = invocation.coordinator;
    // The text is parsed before any file is touched, so a mistyped key leaves the old pin in
    // force.
    const std::optional<KeyPin> pin = pin_of_text(invocation.trusted);
    if (!pin) {
        log.line("--trust " + node_text(node) +
                 ": that is neither a public key (44 characters of base64, as qv30 --key "
                 "prints it) nor a fingerprint (32 hex digits); nothing pinned");
        return 1;
    }
    // This and the listing below must come before write_pin: afterwards the file holds the new pin
    // and the list of pinned nodes includes this one, so neither could tell what was there before.
    const KeyPin before = read_pin(store, node);
    const bool first_pin = pinned_nodes(store).nodes.empty();
    if (const std::optional<std::string> why = write_pin(store, node, *pin)) {
        log.line("cannot pin " + node_text(node) + "'s key in " + pin_name(node) + ": " + *why);
        return 1;
    }
    std::string replaced;
    if (before.kind != KeyPin::Kind::kNone) replaced = "; it replaces the " + pinned_text(before);
    // read_pin gives an error only together with kNone, so at most one of these two texts applies.
    if (before.error) replaced = "; it replaces a file that held no pin";
    log.line("pinned " + node_text(node) + "'s " + pinned_text(*pin) + " by hand in " +
             pin_name(node) + replaced + ": only updates signed by it are taken from " +
             node_text(node) +
             (first_pin ? "; the first key pinned in this network, so another coordinator's "
                          "updates are taken only once its key is pinned too"
                        : ""));
    return 0;
}

int forget(const Invocation& invocation, const Store& store, ReceiveLog& log) {
    const uint16_t node = invocation.coordinator;
    const KeyPin before = read_pin(store, node);
    // Only an absent file ends here. A file that is there but unreadable also has kind kNone, yet
    // it still counts as a pin for the network and so goes on to be removed.
    if (before.kind == KeyPin::Kind::kNone && !before.error) {
        log.line("no key is pinned for " + node_text(node) + "; nothing to forget");
        return 0;
    }
    if (const std::optional<std::string> why = remove_pin(store, node)) {
        log.line("cannot remove " + pin_name(node) + ": " + *why);
        return 1;
    }
    // Trust on first use comes back only with the network's last pin.
    const PinnedNodes left = pinned_nodes(store);
    // The text for when other pins remain; the branches below replace it in the two other cases.
    std::string next = "other keys are still pinned in this network, so updates from " +
                       node_text(node) + " are refused until --trust pins its new key";
    // The error is tested before the empty set, since a listing that failed can leave the set
    // empty too, and that must not be reported as a return to first use.
    if (left.error)
        next = std::string(kKeysName) + "/ cannot be listed (" + *left.error +
               "), so no update is taken until it can";
    else if (left.nodes.empty())
        next =
            "no key is pinned in this network now, so it is back to first use: the next signed "
            "update from a coordinator pins its key, and an unsigned one is taken";
    log.line("forgot the " + (before.error ? std::string("unreadable pin") : pinned_text(before)) +
             " pinned for " + node_text(node) + ": " + next);
    return 0;
}

}  // namespace

int run_key_request(const Invocation& invocation) {
    ReceiveLog log;
    const ChosenNetwork chosen = choose_network(invocation.network_number);
    if (chosen.error) {
        log.line(*chosen.error);
        return 1;
    }
    const dos::HostPath network_dir = dos::resolve_directory(chosen.network.dir);
    const Store store = store_in(network_dir.host());
    if (!make_store(store)) {
        log.line("cannot make " + store.root);
        return 1;
    }
    // A log file that cannot be opened does not stop the command; it is reported and the work goes
    // on.
    if (!log.open_file(store.log())) log.line("cannot write the log " + store.log());
    // The lock comes after the log is opened, so that a refusal can be logged there as well. The
    // NetworkLock ends with this if, but it only reports the outcome: the lock itself lasts for
    // the rest of the process and covers the call below.
    if (const NetworkLock lock = take_network_lock(network_dir); lock.busy) {
        log.line(*lock.busy + "; nothing changed, try again");
        return 1;
    }
    // Whatever is not kTrust is handled as forget, so callers must pass only these two requests.
    return invocation.request == Invocation::Request::kTrust ? trust(invocation, store, log)
                                                             : forget(invocation, store, log);
}

}  // namespace receive
