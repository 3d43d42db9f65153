/*
 * Cleans up after saves that were cut short by a run that has since ended. It gathers the copies
 * such runs left in a directory, then settles them one by one: a copy whose new text was whole is
 * deleted, otherwise the old text is put back into the file unless it is there already. Where that
 * cannot be done the copy stays and the result names it with a cause, which describe() turns into
 * a sentence.
 */
#include "dos/unfinished_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "dos/host_directory.h"
#include "dos/leftovers.h"
#include "dos/old_copy.h"
#include "dos/outside_text.h"
#include "sys/owned.h"

namespace dos {
namespace {

constexpr size_t kCompareChunk = 65536;

// Whether the two files, both at their starts, hold the same bytes.
bool same_content(int a, int b, uint64_t size_a, uint64_t size_b) {
    if (size_a != size_b) return false;
    std::array<char, kCompareChunk> x, y;
    for (off_t at = 0; static_cast<uint64_t>(at) < size_a;) {
        // Two files of 70000 bytes take two rounds when reads come back full, 65536 and then 4464.
        // A failed or short read counts as a difference, which leads finish() to write the old
        // text again and not to trust an unproven match.
        const ssize_t n = ::pread(a, x.data(), x.size(), at);
        if (n <= 0 || ::pread(b, y.data(), static_cast<size_t>(n), at) != n ||
            !std::equal(x.begin(), x.begin() + n, y.begin()))
            return false;
        at += n;
    }
    return true;
}

// A copy made by a user who could have written the file anyway: no one
// else's copy is put over it.
bool owner_may_write(const struct stat& copy, const struct stat& file) {
    // With mode 0664 a copy of the file's own group passes; with 0644 the group does not count,
    // and the copy must belong to this user or to the file's owner.
    return copy.st_uid == ::geteuid() || copy.st_uid == file.st_uid ||
           (file.st_mode & S_IWOTH) != 0 ||
           ((file.st_mode & S_IWGRP) != 0 && copy.st_gid == file.st_gid);
}

UnfinishedSave copy_left(UnfinishedSave save, const std::string& copy, FileCause cause) {
    save.outcome = UnfinishedSave::Outcome::kCopyLeft;
    save.copy = copy;
    save.cause = cause;
    return save;
}

UnfinishedSave finish(const std::string& dir, const std::string& copy_name, const CopyName& name) {
    const std::string copy_path = dir + "/" + copy_name;
    UnfinishedSave save{name.file, UnfinishedSave::Outcome::kNewTextKept, {}, FileCause::kNone};
    if (name.new_text_whole) {
        ::unlink(copy_path.c_str());
        return save;
    }
    // Set ahead for the success path; copy_left() overwrites it on each early return below.
    save.outcome = UnfinishedSave::Outcome::kOldTextBack;
    OldCopy copy;
    if (const FileCause cause = copy.adopt(copy_path); cause != FileCause::kNone)
        return copy_left(save, copy_path, cause);
    // Written through as the save wrote it: a link's target.
    const std::string file_path = dir + "/" + name.file;
    // Opened without O_CREAT or O_TRUNC: a file that is gone stays gone and its copy is kept, and
    // the present bytes survive until they have been compared.
    const sys::UniqueFd file(::open(file_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return copy_left(save, copy_path, cause_of_errno(errno));
    struct stat file_st, copy_st;
    if (::fstat(file.get(), &file_st) != 0 || ::fstat(copy.fd(), &copy_st) != 0)
        return copy_left(save, copy_path, cause_of_errno(errno));
    if (!S_ISREG(file_st.st_mode))
        return copy_left(save, copy_path, cause_of_type(file_st.st_mode));
    if (!owner_may_write(copy_st, file_st))
        return copy_left(save, copy_path, FileCause::kPermissionDenied);
    // Cleared so that a value from an earlier call is not taken for the reason; if it is still 0
    // after a failure, kOther is reported.
    errno = 0;
    if (!same_content(copy.fd(), file.get(), static_cast<uint64_t>(copy_st.st_size),
                      static_cast<uint64_t>(file_st.st_size)) &&
        !copy.put_back(file.get()))
        return copy_left(save, copy_path, errno != 0 ? cause_of_errno(errno) : FileCause::kOther);
    // Reached only when the file holds the old text, by comparison or by putting it back, so the
    // copy is no longer needed.
    copy.remove();
    return save;
}

}  // namespace

std::vector<UnfinishedSave> finish_unfinished_saves(const HostPath& dir) {
    std::vector<UnfinishedSave> saves;
    std::vector<std::pair<std::string, CopyName>> found;
    {
        // The names are collected and the directory closed before finish() deletes anything, since
        // entries removed during a readdir loop may or may not still be returned. A copy whose run
        // is still alive belongs to a save in progress and is passed over.
        const sys::UniqueDir d(::opendir(dir.c_str()));
        if (!d) return saves;
        while (const dirent* e = ::readdir(d.get())) {
            std::optional<CopyName> name = read_copy_name(e->d_name);
            if (name && !run_lives(name->pid)) found.emplace_back(e->d_name, std::move(*name));
        }
    }
    // readdir gives no fixed order; sorting makes the work and the reports the same each time.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [copy_name, name] : found)
        saves.push_back(finish(dir.host(), copy_name, name));
    if (!saves.empty()) sync_directory(dir.host());
    return saves;
}

std::string describe(const UnfinishedSave& save) {
    const std::string start = "A save of " + without_controls(save.file) + " was cut short";
    switch (save.outcome) {
        case UnfinishedSave::Outcome::kOldTextBack:
            return start + ": its old text is back";
        case UnfinishedSave::Outcome::kNewTextKept:
            return start + " once its new text was whole: the new text is kept";
        case UnfinishedSave::Outcome::kCopyLeft:
            break;
    }
    return start + "; not put back (" + describe(save.cause) + "): its old text is in " +
           without_controls(name_of(save.copy));
}

}  // namespace dos
