// What a file was on disk at one moment, enough to tell that another
// program has written or replaced it since. The ctime counts too: an edit
// in place that puts the mtime back (rsync --inplace -t, touch -r) cannot
// put the ctime back.
#pragma once

#include <sys/stat.h>

#include <string>

namespace dos {

struct FileState {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
};

FileState state_of(const struct stat& st);

// Of the file the name leads to, or (`kName`) of the name itself, a link
// not followed.
enum class Follow { kLinks, kName };
FileState state_at(const std::string& host_path, Follow follow);

// Two missing files are the same state; a missing and an existing one not.
bool same_state(const FileState& a, const FileState& b);

}  // namespace dos
