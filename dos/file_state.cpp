/*
 * Takes a snapshot of a file's identity, size and times with stat or lstat, and compares two
 * snapshots field by field.
 */
#include "dos/file_state.h"

namespace dos {

namespace {

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileState state_of(const struct stat& st) {
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

FileState state_at(const std::string& host_path, Follow follow) {
    struct stat st;
    const int got =
        follow == Follow::kLinks ? ::stat(host_path.c_str(), &st) : ::lstat(host_path.c_str(), &st);
    // Any failed call, not only a missing file, gives exists as false, so two failures compare as
    // the same state.
    return got == 0 ? state_of(st) : FileState{};
}

bool same_state(const FileState& a, const FileState& b) {
    if (!a.exists || !b.exists) return a.exists == b.exists;
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && same_time(a.mtime, b.mtime) &&
           same_time(a.ctime, b.ctime);
}

}  // namespace dos
