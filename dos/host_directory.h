// The directory part of a host path and making a change to a directory's
// entries (a rename, a new file) survive a power cut.
#pragma once

#include <string>

namespace dos {

// The directory `host_path` lies in: "." for a bare name, "/" at the root.
std::string directory_of(const std::string& host_path);
// The last component of `host_path`.
std::string name_of(const std::string& host_path);

// Syncs the directory itself, so a rename or a new name in it is on disk.
// A directory that cannot be synced (some file systems refuse) is no
// failure of the write that asked for it.
void sync_directory(const std::string& dir);

}  // namespace dos
