#include "dos/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/fd_copy.h"
#include "dos/host_directory.h"
#include "dos/leftovers.h"
#include "dos/path.h"
#include "sys/termination.h"

namespace dos {
namespace {

// Starts with a dot and never with P, so the network software, which takes
// every P*.NET in its directory, cannot mistake a half-written packet for a
// finished one.
constexpr const char kTempPrefix[] = ".qv30-";

mode_t mode_for_new_file() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// What a plain open for writing would refuse of the file at `path`: the
// kind `kind_mode` says, a file (`file`) without its owner's write bit,
// and, where `check_access`, one this user may not write. A read-only disk
// is left to the write itself to tell.
FileCause plain_write_refusal(const std::string& path, mode_t kind_mode, const struct stat& file,
                              bool check_access) {
    const FileCause kind = cause_of_type(kind_mode);
    if (kind != FileCause::kNone) return kind;
    if (!(file.st_mode & S_IWUSR)) return FileCause::kReadOnlyFile;
    if (check_access && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
        errno != EROFS)
        return cause_of_errno(errno);
    return FileCause::kNone;
}

// Gives the new file `fd` the owner and group of `old`. False where this
// user may not give both and the file must keep them; for a rename-only
// file, as much as the user may.
bool give_owner(int fd, const struct stat& old, Replacement replacement) {
    struct stat now;
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    if (replacement == Replacement::kKeepWhatItHas) return false;
    // The group alone may still be one of this user's; a rename-only file
    // is replaced all the same, with as much as the user may give.
    const int group_only = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    static_cast<void>(group_only);
    return true;
}

}  // namespace

std::string describe(const WriteOutcome& outcome) {
    const std::string cause = describe(outcome.cause);
    switch (outcome.status) {
        case WriteStatus::kOk:
            return "written";
        case WriteStatus::kCannotCreate:
            if (outcome.cause == FileCause::kNoName) return cause;
            return "cannot create the file: " + cause;
        case WriteStatus::kNotReplaced:
            if (outcome.no_copy) return "cannot keep a copy of the old file: " + cause;
            return "cannot replace the file: " +
                   (is_kind_of_file(outcome.cause) ? "it " + cause : cause);
        case WriteStatus::kWriteFailed:
            if (outcome.old_file_kept)
                return "write failed: " + cause + "; the old file is unchanged";
            if (!outcome.old_copy.empty())
                return "write failed: " + cause + "; the old text is in " + outcome.old_copy;
            return "write failed: " + cause;
    }
    return "unknown";
}

FileCause refusal_to_replace(const std::string& path) {
    struct stat existing;
    if (::lstat(path.c_str(), &existing) != 0) return FileCause::kNone;
    struct stat target = existing;
    const bool link = S_ISLNK(existing.st_mode);
    if (link && ::stat(path.c_str(), &target) != 0) return FileCause::kNone;
    return plain_write_refusal(path, existing.st_mode, target, !link);
}

bool is_temporary_name(std::string_view name) {
    return is_dead_runs_temporary(name, kTempPrefix);
}

std::string temporary_template(const std::string& dir) {
    return dir + "/" + stem_of_this_run(kTempPrefix) + "XXXXXX";
}

AtomicWriter::~AtomicWriter() {
    abort();
}

WriteStatus AtomicWriter::fail(WriteStatus status, FileCause cause) {
    failed_ = true;
    outcome_.status = status;
    outcome_.cause = cause;
    return status;
}

WriteStatus AtomicWriter::open(const HostPath& target, Replacement replacement) {
    abort();
    failed_ = false;
    touched_ = false;
    written_ = 0;
    outcome_ = {};
    target_path_ = target.host();
    file_path_ = target_path_;
    if (target_path_.empty()) return fail(WriteStatus::kCannotCreate, FileCause::kNoName);
    struct stat existing;
    if (::lstat(target_path_.c_str(), &existing) != 0) return open_temporary(replacement, nullptr);
    outcome_.old_file_kept = true;

    const bool link = S_ISLNK(existing.st_mode);
    struct stat file = existing;
    if (link) {
        if (replacement == Replacement::kRenameOnly)
            return fail(WriteStatus::kNotReplaced, FileCause::kSymbolicLink);
        if (::stat(target_path_.c_str(), &file) != 0)
            return fail(WriteStatus::kNotReplaced,
                        errno == ENOENT ? FileCause::kBrokenLink : cause_of_errno(errno));
    }
    const FileCause refusal = plain_write_refusal(target_path_, file.st_mode, file, true);
    if (refusal != FileCause::kNone) return fail(WriteStatus::kNotReplaced, refusal);
    if (file.st_nlink > 1 && replacement == Replacement::kRenameOnly)
        return fail(WriteStatus::kNotReplaced, FileCause::kSeveralLinks);
    if (file.st_nlink > 1) return open_in_place(file);
    if (link) {
        // The file the link names is replaced in its own directory, whole,
        // and the link stays; where that cannot be, it is written in place.
        char* real = ::realpath(target_path_.c_str(), nullptr);
        if (real == nullptr) return open_in_place(file);
        file_path_ = real;
        std::free(real);
    }
    return open_temporary(replacement, &file);
}

WriteStatus AtomicWriter::open_temporary(Replacement replacement, const struct stat* existing) {
    std::string name = temporary_template(directory_of(file_path_));
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    fd_.reset(::mkostemp(templ.data(), O_CLOEXEC));
    if (!fd_.valid()) {
        const int error = errno;
        // A directory that takes no new file may still hold a file this
        // user may write.
        if (existing && replacement == Replacement::kKeepWhatItHas &&
            (error == EACCES || error == EPERM))
            return open_in_place(*existing);
        return fail(WriteStatus::kCannotCreate,
                    error == ENOENT ? FileCause::kNoDirectory : cause_of_errno(error));
    }
    way_ = Way::kRename;
    temp_path_ = templ.data();
    cleanup_id_ = sys::on_termination([path = temp_path_] { ::unlink(path.c_str()); });

    if (existing && !give_owner(fd_.get(), *existing, replacement)) {
        abort();
        return open_in_place(*existing);
    }
    // After the owner: a change of owner may clear the set-id bits.
    const mode_t mode = existing ? (existing->st_mode & 07777) : mode_for_new_file();
    if (::fchmod(fd_.get(), mode) != 0)
        return fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    return WriteStatus::kOk;
}

WriteStatus AtomicWriter::open_in_place(const struct stat& existing) {
    // Read too, for the copy; O_NONBLOCK in case a FIFO took the name since.
    fd_.reset(::open(target_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_.valid()) return fail(WriteStatus::kNotReplaced, cause_of_errno(errno));
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0 || st.st_dev != existing.st_dev ||
        st.st_ino != existing.st_ino) {
        fd_.reset();
        return fail(WriteStatus::kNotReplaced, FileCause::kOther);  // replaced meanwhile
    }
    const FileCause copy =
        old_copy_.make(fd_.get(), static_cast<uint64_t>(st.st_size), target_path_);
    if (copy != FileCause::kNone) {
        fd_.reset();
        outcome_.no_copy = true;
        return fail(WriteStatus::kNotReplaced, copy);
    }
    way_ = Way::kInPlace;
    cleanup_id_ = sys::on_termination([this] { abort(); });
    return WriteStatus::kOk;
}

WriteStatus AtomicWriter::write(const void* data, size_t n) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    const char* p = static_cast<const char*>(data);
    while (n > 0 && !failed_) {
        touched_ = true;
        ssize_t done = ::write(fd_.get(), p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            fail(WriteStatus::kWriteFailed, done < 0 ? cause_of_errno(errno) : FileCause::kNoSpace);
            break;
        }
        p += done;
        n -= static_cast<size_t>(done);
        written_ += static_cast<uint64_t>(done);
    }
    return failed_ ? WriteStatus::kWriteFailed : WriteStatus::kOk;
}

WriteStatus AtomicWriter::copy_from(int in_fd, size_t n) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    if (failed_) return WriteStatus::kWriteFailed;
    touched_ = true;
    const CopyResult r = copy_bytes(in_fd, fd_.get(), n);
    switch (r.status) {
        case CopyResult::Status::kCopied:
            written_ += n;
            break;
        case CopyResult::Status::kInputEnded:
            fail(WriteStatus::kWriteFailed, FileCause::kOther);
            break;
        case CopyResult::Status::kFailed:
            fail(WriteStatus::kWriteFailed, cause_of_errno(r.error));
            break;
    }
    return failed_ ? WriteStatus::kWriteFailed : WriteStatus::kOk;
}

WriteStatus AtomicWriter::sync() {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    if (!failed_ && ::fsync(fd_.get()) != 0) fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    return failed_ ? WriteStatus::kWriteFailed : WriteStatus::kOk;
}

WriteStatus AtomicWriter::commit(Durability durability) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    return way_ == Way::kInPlace ? commit_in_place() : commit_rename(durability);
}

WriteStatus AtomicWriter::commit_rename(Durability durability) {
    // A full disk may only show at fsync or close (NFS, delayed allocation).
    if (!failed_ && durability == Durability::kSynced && ::fsync(fd_.get()) != 0)
        fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (!fd_.close() && !failed_) fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (!failed_ && ::rename(temp_path_.c_str(), file_path_.c_str()) != 0)
        fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (failed_) {
        abort();
        return WriteStatus::kWriteFailed;
    }
    sys::unregister(cleanup_id_);
    temp_path_.clear();
    way_ = Way::kNone;
    sync_directory(directory_of(file_path_));
    return WriteStatus::kOk;
}

// Always synced: until the new text is on the disk, the copy is all that
// holds the old one.
WriteStatus AtomicWriter::commit_in_place() {
    if (!failed_ && ::ftruncate(fd_.get(), static_cast<off_t>(written_)) != 0)
        fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (!failed_ && ::fsync(fd_.get()) != 0) fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (failed_) {
        abort();
        return WriteStatus::kWriteFailed;
    }
    sys::unregister(cleanup_id_);
    way_ = Way::kNone;
    if (!fd_.close()) {
        // The text may not all be on the disk: the copy stays for the user.
        fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
        outcome_.old_file_kept = false;
        outcome_.old_copy = old_copy_.path();
        return WriteStatus::kWriteFailed;
    }
    // A kill from here on leaves the new text, and the next start keeps it.
    old_copy_.mark_new_text_whole();
    old_copy_.remove();
    return WriteStatus::kOk;
}

void AtomicWriter::put_back_old_text() {
    if (touched_ && !old_copy_.put_back(fd_.get())) {
        outcome_.old_file_kept = false;
        outcome_.old_copy = old_copy_.path();
    } else {
        old_copy_.remove();
    }
    fd_.reset();
}

void AtomicWriter::abort() {
    switch (way_) {
        case Way::kNone:
            fd_.reset();
            return;
        case Way::kRename:
            fd_.reset();
            ::unlink(temp_path_.c_str());
            temp_path_.clear();
            break;
        case Way::kInPlace:
            put_back_old_text();
            break;
    }
    sys::unregister(cleanup_id_);
    way_ = Way::kNone;
}

WriteOutcome write_file_atomically(std::string_view dos_path, std::string_view content,
                                   Replacement replacement) {
    AtomicWriter writer;
    if (writer.open(resolve(dos_path), replacement) == WriteStatus::kOk) {
        writer.write(content.data(), content.size());
        writer.commit();
    }
    return writer.outcome();
}

}  // namespace dos
