/*
 * Supplies the key that signs update archives, signs a packed archive with it, and detects the key
 * file among what would be sent. Both detection functions compare file identity rather than names,
 * so a link to the key still matches.
 */
#include "update/update_signing.h"

#include <sys/stat.h>

#include "signing/signed_archive.h"
#include "sys/clock.h"

namespace update {

dos::HostPath signing_key_file() {
    return dos::resolve(signing::kKeyFileName);
}

signing::KeyFile coordinator_key() {
    return signing::read_or_make_key_file(signing_key_file(), dos::resolve("QV30.CFG"));
}

std::optional<signing::SecretKey> signing_key(const dos::ArchiverReport& say) {
    signing::KeyFile file = coordinator_key();
    if (!file.key) {
        say("  " + file.problem);
        return std::nullopt;
    }
    if (file.made)
        say("  Made the signing key " + signing_key_file().dos() +
            " (qv30 --key shows it): keep a copy of it");
    // The move is explicit because a member of a local is not moved implicitly on return.
    return std::move(file.key);
}

bool sign_update(const dos::HostPath& archive, const signing::SecretKey& key, uint16_t node,
                 const dos::ArchiverReport& say) {
    // An empty optional means success here; a value is the problem's text.
    if (const std::optional<std::string> problem =
            signing::sign_archive(archive, key, node, sys::clock_seconds())) {
        say("  Cannot sign " + archive.dos() + ": " + *problem);
        return false;
    }
    say("  Signed " + archive.dos() + " as node " + std::to_string(node));
    return true;
}

bool is_signing_key(int fd) {
    struct stat sent, key;
    // Inode numbers repeat across file systems, so the device must match too.
    return ::fstat(fd, &sent) == 0 && ::stat(signing_key_file().c_str(), &key) == 0 &&
           sent.st_dev == key.st_dev && sent.st_ino == key.st_ino;
}

bool packs_signing_key(const dos::ArchiveRequest& request, const dos::ArchiverReport& say) {
    struct stat key;
    if (::stat(signing_key_file().c_str(), &key) != 0) return false;
    for (const std::string& name : dos::files_to_pack(request)) {
        struct stat file;
        // stat follows symbolic links: a listed NOTES.TXT linked to the key yields the key's own
        // inode, where lstat would yield the link's.
        if (::stat(dos::resolve_in(request.directory, name).c_str(), &file) == 0 &&
            file.st_dev == key.st_dev && file.st_ino == key.st_ino) {
            say("  " + name + " is the signing key " + signing_key_file().dos() +
                ": nothing is packed");
            return true;
        }
    }
    return false;
}

}  // namespace update
