#include "dos/old_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dos/fd_copy.h"
#include "dos/host_directory.h"

namespace dos {
namespace {

// Hidden, so never a list's DOS name nor the network software's P*.NET,
// and longer than the temporaries the start-up sweep removes
// (is_temporary_name): a copy left after a failure stays for the user.
constexpr const char kCopyPrefix[] = ".qv30-old-";

std::string temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

bool rewind(int fd) {
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

// A new file in `dir` holding the whole of `fd`, synced; the cause when not.
FileCause copy_into(const std::string& dir, const std::string& name, int fd, uint64_t size,
                    sys::UniqueFd& copy, std::string& path) {
    std::string templ = dir + "/" + kCopyPrefix + name + ".XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    copy.reset(::mkostemp(buffer.data(), O_CLOEXEC));
    if (!copy.valid()) return errno == ENOENT ? FileCause::kNoDirectory : cause_of_errno(errno);
    path = buffer.data();
    FileCause cause = FileCause::kNone;
    if (!rewind(fd)) {
        cause = cause_of_errno(errno);
    } else {
        const CopyResult r = copy_bytes(fd, copy.get(), static_cast<size_t>(size));
        if (r.status == CopyResult::Status::kInputEnded) cause = FileCause::kOther;
        if (r.status == CopyResult::Status::kFailed) cause = cause_of_errno(r.error);
    }
    if (cause == FileCause::kNone && ::fsync(copy.get()) != 0) cause = cause_of_errno(errno);
    if (cause == FileCause::kNone && !rewind(fd)) cause = cause_of_errno(errno);
    if (cause != FileCause::kNone) {
        ::unlink(path.c_str());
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
    if (beside == FileCause::kNone) return FileCause::kNone;
    return copy_into(temporary_directory(), name, fd, size, fd_, path_);
}

bool OldCopy::put_back(int fd) const {
    if (!fd_.valid() || !rewind(fd_.get()) || !rewind(fd)) return false;
    return copy_bytes(fd_.get(), fd, static_cast<size_t>(size_)).status ==
               CopyResult::Status::kCopied &&
           ::ftruncate(fd, static_cast<off_t>(size_)) == 0 && ::fsync(fd) == 0;
}

void OldCopy::remove() {
    fd_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace dos
