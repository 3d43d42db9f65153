/*
 * Opens files for reading and lets only regular ones through, reporting a FileCause otherwise. The
 * path-based openers all end in one helper that opens first and then checks the descriptor; the
 * whole-file reader and the stream opener build on it. Callers tell success by the returned
 * descriptor, text or stream, and read the cause only when that is empty.
 */
#include "dos/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/path.h"

namespace dos {

namespace {

sys::UniqueFd open_regular_with(const std::string& host_path, int flags, FileCause& cause) {
    if (host_path.empty()) {
        cause = FileCause::kNoName;
        return {};
    }
    // O_NOCTTY: a terminal device named by mistake must not become ours.
    sys::UniqueFd fd(
        ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags));
    if (!fd.valid()) {
        // A socket refuses the open (ENXIO) as a missing device would; its
        // kind says better what it is.
        const int error = errno;
        // This second look only picks the cause; the open has failed either way. It follows links
        // just as the open did. A regular file without read permission is not special, so the
        // saved errno is reported; a FIFO refused for its permissions is reported by its type.
        struct stat st;
        const bool follow = (flags & O_NOFOLLOW) == 0;
        const bool special =
            (follow ? ::stat(host_path.c_str(), &st) : ::lstat(host_path.c_str(), &st)) == 0 &&
            !S_ISREG(st.st_mode);
        cause = special ? cause_of_type(st.st_mode) : cause_of_errno(error);
        if (!follow && special && S_ISLNK(st.st_mode)) cause = FileCause::kSymbolicLink;
        return {};
    }
    // Asked of the descriptor and not the path, so the answer holds for the very file that will be
    // read, even if the name now leads elsewhere.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        cause = cause_of_errno(errno);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        cause = cause_of_type(st.st_mode);
        return {};
    }
    // O_NONBLOCK means nothing to a regular file; it stays set.
    cause = FileCause::kNone;
    return fd;
}

}  // namespace

sys::UniqueFd open_regular(const std::string& host_path, FileCause& cause) {
    return open_regular_with(host_path, 0, cause);
}

sys::UniqueFd open_regular_not_followed(const std::string& host_path, FileCause& cause) {
    return open_regular_with(host_path, O_NOFOLLOW, cause);
}

std::optional<std::string> read_regular_file(const std::string& host_path, size_t largest,
                                             FileCause& cause) {
    const sys::UniqueFd fd = open_regular(host_path, cause);
    if (!fd.valid()) return std::nullopt;
    return read_opened_file(fd.get(), largest, cause);
}

// The size is measured once and checked against the bound before any memory is taken; bytes added
// later are not read. An empty file gives an empty string, not nullopt. On success `cause` is left
// untouched, so a caller with its own descriptor must go by the result.
std::optional<std::string> read_opened_file(int fd, size_t largest, FileCause& cause) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        cause = cause_of_errno(errno);
        return std::nullopt;
    }
    if (static_cast<uint64_t>(st.st_size) > largest) {
        cause = FileCause::kTooLarge;
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    for (size_t done = 0; done < text.size();) {
        const ssize_t n =
            ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A file that shrank under the read is not whole either.
            cause = n < 0 ? cause_of_errno(errno) : FileCause::kOther;
            return std::nullopt;
        }
        done += static_cast<size_t>(n);
    }
    return text;
}

sys::UniqueFile open_regular_stream(const std::string& host_path, FileCause& cause) {
    sys::UniqueFd fd = open_regular(host_path, cause);
    // Ownership moves only if fdopen succeeds: until release() the descriptor still belongs to
    // `fd`, and without that call both owners would close it.
    sys::UniqueFile f(fd.valid() ? ::fdopen(fd.get(), "rb") : nullptr);
    if (f) {
        fd.release();  // the stream closes it now
    } else if (fd.valid()) {
        cause = cause_of_errno(errno);
    }
    return f;
}

sys::UniqueFile open_for_reading(const HostPath& path, FileCause* cause) {
    FileCause why = FileCause::kNone;
    sys::UniqueFile f = open_regular_stream(path.host(), why);
    if (cause != nullptr) *cause = why;
    return f;
}

// AT_EACCESS tests the effective user, as an open would; plain access rules use the real one. A
// missing file gives false.
bool exists_unreadable(const std::string& host_path) {
    struct stat st;
    return ::stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::faccessat(AT_FDCWD, host_path.c_str(), R_OK, AT_EACCESS) != 0;
}

}  // namespace dos
