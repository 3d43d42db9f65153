#include "dos/archive_temporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos/fd_copy.h"
#include "dos/leftovers.h"
#include "sys/owned.h"
#include "sys/termination.h"

namespace dos {

namespace {

// A dot first, so the archiver never packs it and no DOS name is like it.
constexpr std::string_view kPrefix = ".qv30z-";
// libzip's own temporary beside the copy: a dot and six characters more.
constexpr size_t kLibzipPart = 7;

}  // namespace

ArchiveTemporary::~ArchiveTemporary() {
    drop();
}

void ArchiveTemporary::drop() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    sys::unregister(cleanup_id_);
    path_.clear();
}

FileCause ArchiveTemporary::create(const std::string& dir, int old_fd, uint64_t size, mode_t mode) {
    drop();
    std::string name = dir + stem_of_this_run(kPrefix) + "XXXXXX";
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    const sys::UniqueFd fd(::mkostemp(templ.data(), O_CLOEXEC));
    if (!fd.valid()) return errno == ENOENT ? FileCause::kNoDirectory : cause_of_errno(errno);
    path_ = templ.data();
    cleanup_id_ = sys::on_termination([path = path_] { ::unlink(path.c_str()); });
    // libzip makes a new archive only where no file is: the name stays ours,
    // as no other program picks names of this form.
    if (old_fd < 0) return ::unlink(path_.c_str()) == 0 ? FileCause::kNone : cause_of_errno(errno);
    if (::fchmod(fd.get(), mode) != 0 || ::lseek(old_fd, 0, SEEK_SET) != 0)
        return cause_of_errno(errno);
    const CopyResult copied = copy_bytes(old_fd, fd.get(), static_cast<size_t>(size));
    if (copied.status == CopyResult::Status::kInputEnded) return FileCause::kOther;
    if (copied.status == CopyResult::Status::kFailed) return cause_of_errno(copied.error);
    return FileCause::kNone;
}

FileCause ArchiveTemporary::put_in_place(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return cause_of_errno(errno);
    sys::unregister(cleanup_id_);
    path_.clear();
    return FileCause::kNone;
}

bool is_archiver_temporary(std::string_view name) {
    if (is_dead_runs_temporary(name, kPrefix)) return true;
    if (name.size() <= kLibzipPart || name[name.size() - kLibzipPart] != '.') return false;
    return is_random_part(name.substr(name.size() - kLibzipPart + 1)) &&
           is_dead_runs_temporary(name.substr(0, name.size() - kLibzipPart), kPrefix);
}

}  // namespace dos
