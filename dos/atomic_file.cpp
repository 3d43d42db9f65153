#include "dos/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos/fd_copy.h"
#include "dos/leftovers.h"
#include "dos/path.h"
#include "sys/termination.h"

namespace dos {
namespace {

// Starts with a dot and never with P, so the network software, which takes
// every P*.NET in its directory, cannot mistake a half-written packet for a
// finished one.
constexpr const char kTempPrefix[] = ".qv30-";

std::string directory_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t mode_for_new_file() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself survive a power cut; a directory that cannot be
// synced (some file systems refuse) does not make the write a failure.
void sync_directory(const std::string& dir) {
    const sys::UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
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
            return "cannot replace the file: " +
                   (is_kind_of_file(outcome.cause) ? "it " + cause : cause);
        case WriteStatus::kWriteFailed:
            return "write failed: " + cause +
                   (outcome.old_file_kept ? "; the old file is unchanged" : "");
    }
    return "unknown";
}

FileCause refusal_to_replace(const std::string& path) {
    struct stat existing;
    if (::lstat(path.c_str(), &existing) != 0) return FileCause::kNone;
    struct stat target = existing;
    if (S_ISLNK(existing.st_mode) && ::stat(path.c_str(), &target) != 0) return FileCause::kNone;
    const FileCause kind = cause_of_type(existing.st_mode);
    if (kind != FileCause::kNone) return kind;
    if (!(target.st_mode & S_IWUSR)) return FileCause::kReadOnlyFile;
    // A read-only disk is left to the creation of the temporary file to tell.
    if (!S_ISLNK(existing.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
        errno != EROFS)
        return cause_of_errno(errno);
    return FileCause::kNone;
}

bool is_temporary_name(std::string_view name) {
    return name.starts_with(kTempPrefix) && is_stem_and_random_part(name, kTempPrefix);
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

WriteStatus AtomicWriter::open(std::string_view dos_path) {
    abort();
    failed_ = false;
    outcome_ = {};
    target_path_ = resolve(dos_path);
    if (target_path_.empty()) return fail(WriteStatus::kCannotCreate, FileCause::kNoName);
    struct stat existing;
    outcome_.old_file_kept = ::lstat(target_path_.c_str(), &existing) == 0;
    const FileCause refusal = refusal_to_replace(target_path_);
    if (refusal != FileCause::kNone) return fail(WriteStatus::kNotReplaced, refusal);
    std::string name = directory_of(target_path_) + "/" + kTempPrefix + "XXXXXX";
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    fd_.reset(::mkostemp(templ.data(), O_CLOEXEC));
    if (!fd_.valid()) {
        return fail(WriteStatus::kCannotCreate,
                    errno == ENOENT ? FileCause::kNoDirectory : cause_of_errno(errno));
    }
    temp_path_ = templ.data();
    cleanup_id_ = sys::on_termination([path = temp_path_] { ::unlink(path.c_str()); });

    struct stat st;
    mode_t mode =
        (::stat(target_path_.c_str(), &st) == 0) ? (st.st_mode & 07777) : mode_for_new_file();
    if (::fchmod(fd_.get(), mode) != 0)
        return fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    return WriteStatus::kOk;
}

WriteStatus AtomicWriter::write(const void* data, size_t n) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    const char* p = static_cast<const char*>(data);
    while (n > 0 && !failed_) {
        ssize_t done = ::write(fd_.get(), p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            fail(WriteStatus::kWriteFailed, done < 0 ? cause_of_errno(errno) : FileCause::kNoSpace);
            break;
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
    return failed_ ? WriteStatus::kWriteFailed : WriteStatus::kOk;
}

WriteStatus AtomicWriter::copy_from(int in_fd, size_t n) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    if (failed_) return WriteStatus::kWriteFailed;
    const CopyResult r = copy_bytes(in_fd, fd_.get(), n);
    switch (r.status) {
        case CopyResult::Status::kCopied:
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

WriteStatus AtomicWriter::commit(Durability durability) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    // A full disk may only show at fsync or close (NFS, delayed allocation).
    if (!failed_ && durability == Durability::kSynced && ::fsync(fd_.get()) != 0)
        fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (!fd_.close() && !failed_) fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (!failed_ && ::rename(temp_path_.c_str(), target_path_.c_str()) != 0)
        fail(WriteStatus::kWriteFailed, cause_of_errno(errno));
    if (failed_) {
        abort();
        return WriteStatus::kWriteFailed;
    }
    sys::unregister(cleanup_id_);
    temp_path_.clear();
    sync_directory(directory_of(target_path_));
    return WriteStatus::kOk;
}

void AtomicWriter::abort() {
    fd_.reset();
    if (!temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
        sys::unregister(cleanup_id_);
        temp_path_.clear();
    }
}

WriteOutcome write_file_atomically(std::string_view dos_path, std::string_view content) {
    AtomicWriter writer;
    WriteStatus s = writer.open(dos_path);
    if (s == WriteStatus::kOk) s = writer.write(content.data(), content.size());
    if (s == WriteStatus::kOk) s = writer.commit();
    return writer.outcome();
}

}  // namespace dos
