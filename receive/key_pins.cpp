/*
 * Keeps one short text file per node in the store's keys directory and turns it into a KeyPin and
 * back. read_pin must understand both line forms that pin_text writes, so a change to either form
 * belongs in both. Reading has three outcomes: an absent file gives an empty pin, an unusable one
 * gives kNone with an error, and the rest give a key or a fingerprint. pinned_nodes goes by file
 * names alone, so a node with a damaged pin still counts as pinned.
 */
#include "receive/key_pins.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "dos/atomic_file.h"
#include "dos/file_cause.h"
#include "dos/regular_file.h"

namespace receive {

namespace {

constexpr std::string_view kFingerprintWord = "fingerprint ";
// A pin is one short line; anything longer is no pin.
constexpr size_t kLargestPin = 128;

// Cuts the end only, so a pin saved with CR LF or trailing spaces still reads. The result points
// into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

KeyPin damaged(std::string why) {
    KeyPin pin;
    pin.error = std::move(why);
    return pin;
}

// Every kind but kKey is written as a fingerprint line, so a pin of kind kNone must not be passed
// here.
std::string pin_text(const KeyPin& pin) {
    if (pin.kind == KeyPin::Kind::kKey) return signing::key_text(pin.key) + "\n";
    return std::string(kFingerprintWord) + signing::fingerprint_text(pin.fingerprint) + "\n";
}

std::string keys_dir(const Store& store) {
    return store.root + "/" + kKeysName;
}

}  // namespace

std::string pin_path(const Store& store, uint16_t node) {
    return keys_dir(store) + "/" + std::to_string(node) + ".pub";
}

std::string pin_name(uint16_t node) {
    return std::string(kStoreName) + "/" + kKeysName + "/" + std::to_string(node) + ".pub";
}

// The fingerprint is filled in too, so the log can show one for either kind of pin.
KeyPin key_pin(const signing::PublicKey& key) {
    KeyPin pin;
    pin.kind = KeyPin::Kind::kKey;
    pin.key = key;
    pin.fingerprint = signing::fingerprint_of(key);
    return pin;
}

KeyPin fingerprint_pin(const signing::Fingerprint& fingerprint) {
    KeyPin pin;
    pin.kind = KeyPin::Kind::kFingerprint;
    pin.fingerprint = fingerprint;
    return pin;
}

std::optional<KeyPin> pin_of_text(const std::string& text) {
    if (const std::optional<signing::PublicKey> key = signing::key_from_text(text))
        return key_pin(*key);
    if (const std::optional<signing::Fingerprint> fp = signing::fingerprint_from_text(text))
        return fingerprint_pin(*fp);
    return std::nullopt;
}

KeyPin read_pin(const Store& store, uint16_t node) {
    const std::string path = pin_path(store, node);
    struct stat st;
    // Only ENOENT means that nothing is pinned. Other failures go on to the read below, which
    // reports a cause, and lstat keeps a link that points nowhere from passing for an absent pin.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return {};
    dos::FileCause cause = dos::FileCause::kNone;
    const std::optional<std::string> text = dos::read_regular_file(path, kLargestPin, cause);
    if (!text) return damaged(dos::describe(cause));
    const std::string_view line = trimmed(*text);
    // A line with the word is not tried as a key when its fingerprint is bad; it ends as damaged.
    if (line.starts_with(kFingerprintWord)) {
        if (const auto fp = signing::fingerprint_from_text(line.substr(kFingerprintWord.size())))
            return fingerprint_pin(*fp);
    } else if (const auto key = signing::key_from_text(line)) {
        return key_pin(*key);
    }
    return damaged("it holds no key and no fingerprint");
}

PinnedNodes pinned_nodes(const Store& store) {
    PinnedNodes pinned;
    std::error_code error;
    for (std::filesystem::directory_iterator it(keys_dir(store), error), end; !error && it != end;
         it.increment(error)) {
        // Only the names pin_path gives; a file left by a write cut short
        // or of the sysop's own is no pin.
        const std::string name = it->path().filename().string();
        if (!name.ends_with(".pub")) continue;
        const std::string_view number(name.data(), name.size() - 4);
        uint16_t node = 0;
        const auto [end_of_number, problem] =
            std::from_chars(number.data(), number.data() + number.size(), node);
        // The number must read back as the very same text. "1.pub" is node 1, but "01.pub" parses
        // to 1 and differs from "1", "1x.pub" stops before the x, and "70000.pub" does not fit 16
        // bits.
        if (problem == std::errc() && end_of_number == number.data() + number.size() && node != 0 &&
            std::to_string(node) == number)
            pinned.nodes.insert(node);
    }
    // A missing keys directory just means no pins. After any other error the set may be empty or
    // cut short, so callers must look at the error before they trust an empty set.
    if (error && error != std::errc::no_such_file_or_directory)
        pinned.error = dos::describe(dos::cause_of_errno(error.value()));
    return pinned;
}

std::optional<std::string> write_pin(const Store& store, uint16_t node, const KeyPin& pin) {
    // An existing directory is the usual case and no failure. mkdir makes one level only, so the
    // store itself must be there already.
    if (::mkdir(keys_dir(store).c_str(), 0777) != 0 && errno != EEXIST)
        return dos::describe(dos::cause_of_errno(errno));
    const dos::WriteOutcome out = dos::write_file_atomically(pin_path(store, node), pin_text(pin));
    if (out.status != dos::WriteStatus::kOk) return dos::describe(out);
    return std::nullopt;
}

std::optional<std::string> remove_pin(const Store& store, uint16_t node) {
    const std::string path = pin_path(store, node);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return dos::describe(dos::cause_of_errno(errno));
    return std::nullopt;
}

}  // namespace receive
