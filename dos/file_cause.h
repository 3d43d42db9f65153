// Why a file could not be opened, read or written, in words the operator
// can act on: what kind of thing lies at the name, or what the system said.
#pragma once

#include <sys/types.h>

namespace dos {

enum class FileCause {
    kNone,
    kNoName,            // an empty name
    kMissing,           // nothing of that name
    kNoDirectory,       // the directory it would go into does not exist
    kDirectory,         // the name is a directory, not a file
    kDevice,            // a character or block device
    kFifo,              // a named pipe
    kSocket,            // a local socket
    kSymbolicLink,      // a symbolic link, where only the file itself may be replaced
    kBrokenLink,        // a symbolic link to nothing
    kSeveralLinks,      // a file with more than one hard link, where a rename would split them
    kReadOnlyFile,      // a file without its owner's write bit (the DOS read-only attribute)
    kPermissionDenied,  // the user may not read or write it
    kNoSpace,           // the disk (or the user's quota) is full
    kTooLarge,          // beyond the largest file the system lets this process write
    kReadOnlyDisk,      // the file system is mounted read-only
    kOther,             // anything else the system reports
};

// The cause behind an errno value of a failed call.
FileCause cause_of_errno(int error);
// What a file's type makes it, kNone for a regular file (or a symbolic link,
// which lstat shows and a rename replaces without touching its target).
FileCause cause_of_type(mode_t mode);

// A few words, lower case, no full stop: "is a directory", "permission
// denied", "no space left on the disk". The kinds of file read "is a ..."
// or "has ...", so a message may put the file's name or "it" in front.
const char* describe(FileCause cause);
// True for the causes that are kinds of file rather than errors.
bool is_kind_of_file(FileCause cause);

}  // namespace dos
