#include "signing/key_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "dos/file_cause.h"
#include "dos/private_file.h"
#include "signing/base64.h"
#include "sys/owned.h"

namespace signing {

namespace {

constexpr std::string_view kTag = "qv30-secret-key ";
constexpr size_t kKeyTextLength = 88;  // base64 of the 64 bytes
constexpr size_t kFileLength = kTag.size() + kKeyTextLength + 1;
// Group and others: none of their bits may be set on a secret key.
constexpr mode_t kOthersBits = 077;

KeyFile problem(const dos::HostPath& path, const std::string& why) {
    KeyFile file;
    file.problem = path.dos() + " " + why;
    return file;
}

// The key's text, wherever it was held on the way.
template <class Buffer>
void wipe(Buffer& buffer) {
    ::sodium_memzero(buffer.data(), buffer.size());
}

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string key_file_text(const SecretKey& key) {
    return std::string(kTag) + base64_text(key.bytes()) + "\n";
}

// The key of the file's bytes, which are of the file's length.
std::optional<SecretKey> key_of_text(std::string_view text) {
    if (!text.starts_with(kTag) || !text.ends_with('\n')) return std::nullopt;
    std::array<uint8_t, kSecretKeyBytes> bytes{};
    std::optional<SecretKey> key;
    if (bytes_from_base64(text.substr(kTag.size(), kKeyTextLength), bytes))
        key = SecretKey::from_bytes(bytes);
    wipe(bytes);
    return key;
}

std::string user_text(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw != nullptr ? std::string(pw->pw_name) : "user " + std::to_string(uid);
}

// The key at `path` when it is owned by the user running or by `also_owner`
// (QV30.CFG's owner, whom a key made by root belongs to): any other owner
// can read it, or put a key of his own in its place.
KeyFile read_key_owned_by(const dos::HostPath& path, uid_t also_owner) {
    // Never through a link: O_NOFOLLOW refuses one, and the descriptor
    // checked is the file read.
    sys::UniqueFd fd(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        struct stat st;
        if (error == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return problem(path, "is a symbolic link: a key is read only from a file of its own");
        if (error == ENOENT) return problem(path, "is missing");
        return problem(path,
                       std::string("cannot be read: ") + dos::describe(dos::cause_of_errno(error)));
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return problem(path,
                       std::string("cannot be read: ") + dos::describe(dos::cause_of_errno(errno)));
    if (!S_ISREG(st.st_mode))
        return problem(path, std::string(dos::describe(dos::cause_of_type(st.st_mode))) +
                                 ", not a secret key file");
    if (st.st_uid != ::geteuid() && st.st_uid != also_owner)
        return problem(path, "belongs to " + user_text(st.st_uid) +
                                 ", who may read it or put his own in its place (chown it)");
    if ((st.st_mode & kOthersBits) != 0)
        return problem(path, "is open to others (mode " + mode_text(st.st_mode) +
                                 "); a secret key must not be (chmod 600)");
    if (static_cast<uint64_t>(st.st_size) != kFileLength)
        return problem(path, "is " + std::to_string(st.st_size) + " bytes, not the " +
                                 std::to_string(kFileLength) + " of a qv30 secret key");
    std::array<char, kFileLength> text{};
    const ssize_t got = ::read(fd.get(), text.data(), text.size());
    std::optional<SecretKey> key;
    if (got == static_cast<ssize_t>(text.size()))
        key = key_of_text(std::string_view(text.data(), text.size()));
    wipe(text);
    if (got != static_cast<ssize_t>(text.size())) return problem(path, "cannot be read whole");
    if (!key) return problem(path, "is damaged: it holds no qv30 secret key");
    KeyFile file;
    file.key = std::move(key);
    return file;
}

}  // namespace

KeyFile read_key_file(const dos::HostPath& path) {
    return read_key_owned_by(path, ::geteuid());
}

KeyFile read_or_make_key_file(const dos::HostPath& path, const dos::HostPath& owner_like) {
    struct stat st;
    const uid_t also_owner = ::stat(owner_like.c_str(), &st) == 0 ? st.st_uid : ::geteuid();
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        return read_key_owned_by(path, also_owner);
    std::optional<SecretKey> key = SecretKey::generate();
    if (!key) return problem(path, "not made: the system gives no randomness");
    std::string text = key_file_text(*key);
    const dos::PrivateFileOutcome outcome = dos::make_private_file(path, text, owner_like);
    wipe(text);
    // Another run made one meanwhile: that one is the key.
    if (outcome.name_taken) return read_key_owned_by(path, also_owner);
    if (!outcome.made)
        return problem(path, std::string("cannot be made: ") + dos::describe(outcome.cause));
    KeyFile file;
    file.key = std::move(key);
    file.made = true;
    return file;
}

}  // namespace signing
