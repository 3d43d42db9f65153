/*
 * Keeps a full copy of a file's old text on disk while the file is overwritten, and lets the
 * copy's name record how far the save got. A save calls make before its first write, then
 * mark_new_text_whole and remove once the new text is on disk, or put_back when the write failed.
 * A later run reads a copy's name with read_copy_name and opens the copy with adopt, after which
 * put_back and remove work as they do after make.
 */
#include "dos/old_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/fd_copy.h"
#include "dos/host_directory.h"
#include "dos/leftovers.h"

namespace dos {
namespace {

// Hidden, so never a list's DOS name nor the network software's P*.NET,
// and of another form than the temporaries the start-up sweep removes
// (is_temporary_name): a copy is the old text until its save is finished.
constexpr std::string_view kOldTextPrefix = ".qv30-old-";
// Must stay as long as kOldTextPrefix: mark_new_text_whole and read_copy_name cut either prefix
// off by that one's size.
constexpr std::string_view kNewTextPrefix = ".qv30-new-";
// mkstemp's random part.
constexpr size_t kRandomPart = 6;

std::string temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

bool rewind(int fd) {
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

// ".qv30-old-NAME.PID-XXXXXX", the random part the temporary's.
std::string copy_name(std::string_view prefix, const std::string& file,
                      const std::string& temporary) {
    return std::string(prefix) + file + "." + std::to_string(::getpid()) + "-" +
           temporary.substr(temporary.size() - kRandomPart);
}

// A new file in `dir` holding the whole of `fd`, synced, under a temporary
// name first and under the copy's name once whole; the cause when not.
FileCause copy_into(const std::string& dir, const std::string& name, int fd, uint64_t size,
                    sys::UniqueFd& copy, std::string& path) {
    std::string templ = temporary_template(dir);
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    copy.reset(::mkostemp(buffer.data(), O_CLOEXEC));
    // mkostemp creates the file itself, so ENOENT can only mean that the directory is missing.
    if (!copy.valid()) return errno == ENOENT ? FileCause::kNoDirectory : cause_of_errno(errno);
    const std::string temporary = buffer.data();
    FileCause cause = FileCause::kNone;
    if (!rewind(fd)) {
        cause = cause_of_errno(errno);
    } else {
        const CopyResult r = copy_bytes(fd, copy.get(), static_cast<size_t>(size));
        if (r.status == CopyResult::Status::kInputEnded) cause = FileCause::kOther;
        if (r.status == CopyResult::Status::kFailed) cause = cause_of_errno(r.error);
    }
    // Synced before the rename, so that the copy's final name never stands for bytes that have not
    // reached the disk.
    if (cause == FileCause::kNone && ::fsync(copy.get()) != 0) cause = cause_of_errno(errno);
    if (cause == FileCause::kNone && !rewind(fd)) cause = cause_of_errno(errno);
    path = dir + "/" + copy_name(kOldTextPrefix, name, temporary);
    if (cause == FileCause::kNone && ::rename(temporary.c_str(), path.c_str()) != 0)
        cause = cause_of_errno(errno);
    // After a failed rename the file still has its temporary name, so that is the one to unlink.
    // The emptied path keeps a later remove() from unlinking anything.
    if (cause != FileCause::kNone) {
        ::unlink(temporary.c_str());
        copy.reset();
        path.clear();
        return cause;
    }
    sync_directory(dir);
    return FileCause::kNone;
}

}  // namespace

FileCause OldCopy::make(int fd, uint64_t size, const std::string& target_path) {
    size_ = size;
    const std::string name = name_of(target_path);
    const FileCause beside = copy_into(directory_of(target_path), name, fd, size, fd_, path_);
    // The first cause is dropped: a failed copy_into has reset fd_ and path_, so the second
    // attempt starts afresh and its cause is the one returned.
    if (beside == FileCause::kNone) return FileCause::kNone;
    return copy_into(temporary_directory(), name, fd, size, fd_, path_);
}

FileCause OldCopy::adopt(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer if the name is a named pipe. The type is
    // then checked on the open descriptor, so it is that of the very file opened, and path_ is set
    // only after the check, so remove() cannot unlink anything but a regular file.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd_.valid()) return cause_of_errno(errno);
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) return cause_of_errno(errno);
    if (!S_ISREG(st.st_mode)) {
        fd_.reset();
        return cause_of_type(st.st_mode);
    }
    size_ = static_cast<uint64_t>(st.st_size);
    path_ = path;
    return FileCause::kNone;
}

// The copy's own offset stands at its end after make, hence both rewinds. The cut comes after the
// bytes: with 100 old bytes over 300 new ones, the first 100 are overwritten and ftruncate drops
// the other 200. A failed step skips the later ones.
bool OldCopy::put_back(int fd) const {
    if (!fd_.valid() || !rewind(fd_.get()) || !rewind(fd)) return false;
    return copy_bytes(fd_.get(), fd, static_cast<size_t>(size_)).status ==
               CopyResult::Status::kCopied &&
           ::ftruncate(fd, static_cast<off_t>(size_)) == 0 && ::fsync(fd) == 0;
}

void OldCopy::mark_new_text_whole() {
    if (path_.empty()) return;
    const std::string name = name_of(path_);
    const std::string marked = directory_of(path_) + "/" + std::string(kNewTextPrefix) +
                               name.substr(kOldTextPrefix.size());
    // If the rename fails, path_ keeps the old name, under which remove() still finds the file.
    if (::rename(path_.c_str(), marked.c_str()) == 0) path_ = marked;
}

void OldCopy::remove() {
    fd_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

std::optional<CopyName> read_copy_name(std::string_view name) {
    CopyName read;
    read.new_text_whole = name.starts_with(kNewTextPrefix);
    if (!read.new_text_whole && !name.starts_with(kOldTextPrefix)) return std::nullopt;
    name.remove_prefix(kOldTextPrefix.size());
    if (name.size() < kRandomPart + 1 || !is_random_part(name.substr(name.size() - kRandomPart)))
        return std::nullopt;
    name.remove_suffix(kRandomPart);
    if (!name.ends_with('-')) return std::nullopt;
    name.remove_suffix(1);
    // The last dot is the one before the process id, since the file's name may hold dots too:
    // ".qv30-old-SUBS.5.123-aB3xY9" is down to "SUBS.5.123" here and gives the file "SUBS.5" and
    // the id 123.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    const std::optional<pid_t> pid = read_run_id(name.substr(dot + 1));
    if (!pid) return std::nullopt;
    read.pid = *pid;
    read.file = std::string(name.substr(0, dot));
    return read;
}

}  // namespace dos
