/*
 * Builds the file under a temporary name made from the target's directory, then hard-links the
 * finished file to its real name. While the temporary file exists, a termination callback stands
 * ready to delete it, and each failure after that goes through one lambda that deletes it and
 * unregisters the callback. The outcome is one of three: made, name taken, or a cause.
 */
#include "dos/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/host_directory.h"
#include "sys/owned.h"
#include "sys/termination.h"

namespace dos {

namespace {

PrivateFileOutcome failed(FileCause cause) {
    PrivateFileOutcome outcome;
    outcome.cause = cause;
    return outcome;
}

// A write may take only part: if 4 of 10 bytes go out, the view shrinks to the last 6 and the loop
// goes on. A result of 0 ends it, since repeating it could spin for ever.
FileCause write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t done = ::write(fd, content.data(), content.size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return cause_of_errno(errno);
        if (done == 0) return FileCause::kNoSpace;
        content.remove_prefix(static_cast<size_t>(done));
    }
    return FileCause::kNone;
}

// The owner and group of `owner_like`, as far as this user may give them:
// a user who is not root keeps the file as their own.
void give_owner_of(int fd, const HostPath& owner_like) {
    struct stat like;
    if (::stat(owner_like.c_str(), &like) != 0) return;
    const int ignored = ::fchown(fd, like.st_uid, like.st_gid);
    static_cast<void>(ignored);
}

}  // namespace

PrivateFileOutcome make_private_file(const HostPath& target, std::string_view content,
                                     const HostPath& owner_like) {
    struct stat st;
    // Only an early way out: something can still appear here later, and the link below decides.
    if (::lstat(target.c_str(), &st) == 0) {
        PrivateFileOutcome taken;
        taken.name_taken = true;
        return taken;
    }
    const std::string dir = directory_of(target.host());
    std::string name = temporary_template(dir);
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    sys::UniqueFd fd(::mkostemp(templ.data(), O_CLOEXEC));
    if (!fd.valid())
        return failed(errno == ENOENT ? FileCause::kNoDirectory : cause_of_errno(errno));
    const std::string temp = templ.data();
    const int cleanup = sys::on_termination([temp] { ::unlink(temp.c_str()); });
    const auto drop = [&](FileCause cause) {
        ::unlink(temp.c_str());
        sys::unregister(cleanup);
        return failed(cause);
    };

    // mkostemp's 0600 is the mode already; said again so that no umask or
    // owner change can leave more.
    give_owner_of(fd.get(), owner_like);
    if (::fchmod(fd.get(), 0600) != 0) return drop(cause_of_errno(errno));
    if (const FileCause cause = write_all(fd.get(), content); cause != FileCause::kNone)
        return drop(cause);
    // Synced before the link, so that a crash cannot leave the real name on content that never
    // reached the disk.
    if (::fsync(fd.get()) != 0 || !fd.close()) return drop(cause_of_errno(errno));
    if (::link(temp.c_str(), target.c_str()) != 0) {
        // Copied first, because the unlink in drop may change errno.
        const int error = errno;
        PrivateFileOutcome outcome =
            drop(error == EEXIST ? FileCause::kNone : cause_of_errno(error));
        outcome.name_taken = error == EEXIST;
        return outcome;
    }
    ::unlink(temp.c_str());
    sys::unregister(cleanup);
    sync_directory(dir);
    PrivateFileOutcome made;
    made.made = true;
    return made;
}

}  // namespace dos
