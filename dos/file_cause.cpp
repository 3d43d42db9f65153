/*
 * Turns an errno value or the type bits of a mode into a FileCause, and a cause into words or into
 * a yes or no on whether it is a kind of file. The functions share no state. Neither mapping
 * yields kNoName, kSymbolicLink, kBrokenLink, kSeveralLinks or kReadOnlyFile, which take more than
 * an errno or a mode to tell.
 */
#include "dos/file_cause.h"

#include <sys/stat.h>

#include <cerrno>

namespace dos {

FileCause cause_of_errno(int error) {
    switch (error) {
        case 0:
            return FileCause::kNone;
        // ENOENT also stands for a missing directory on the way. A caller that creates a file
        // turns it into kNoDirectory itself, as OldCopy's copy_into does.
        case ENOENT:
            return FileCause::kMissing;
        case ENOTDIR:
            return FileCause::kNoDirectory;
        case EISDIR:
            return FileCause::kDirectory;
        case EACCES:
        case EPERM:
            return FileCause::kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
            return FileCause::kNoSpace;
        case EFBIG:
            return FileCause::kTooLarge;
        case EROFS:
            return FileCause::kReadOnlyDisk;
        case ENXIO:
        case ENODEV:
            return FileCause::kDevice;
        default:
            return FileCause::kOther;
    }
}

FileCause cause_of_type(mode_t mode) {
    if (S_ISREG(mode) || S_ISLNK(mode)) return FileCause::kNone;
    if (S_ISDIR(mode)) return FileCause::kDirectory;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileCause::kDevice;
    if (S_ISFIFO(mode)) return FileCause::kFifo;
    if (S_ISSOCK(mode)) return FileCause::kSocket;
    // Reached when the type bits match no test above, as with a mode of 0.
    return FileCause::kOther;
}

const char* describe(FileCause cause) {
    switch (cause) {
        case FileCause::kNone:
            return "no error";
        case FileCause::kNoName:
            return "no file name given";
        case FileCause::kMissing:
            return "does not exist";
        case FileCause::kNoDirectory:
            return "the directory does not exist";
        case FileCause::kDirectory:
            return "is a directory";
        case FileCause::kDevice:
            return "is a device";
        case FileCause::kFifo:
            return "is a named pipe";
        case FileCause::kSocket:
            return "is a socket";
        case FileCause::kSymbolicLink:
            return "is a symbolic link";
        case FileCause::kBrokenLink:
            return "is a link to nothing";
        case FileCause::kSeveralLinks:
            return "has more than one hard link";
        case FileCause::kReadOnlyFile:
            return "is read-only";
        case FileCause::kPermissionDenied:
            return "permission denied";
        case FileCause::kNoSpace:
            return "no space left on the disk";
        case FileCause::kTooLarge:
            return "the file is too large";
        case FileCause::kReadOnlyDisk:
            return "the disk is read-only";
        // Shares the final return with values outside the enum. With no default here, a compiler
        // can warn about a new cause that has no words yet.
        case FileCause::kOther:
            break;
    }
    return "the system refused it";
}

bool is_kind_of_file(FileCause cause) {
    switch (cause) {
        case FileCause::kMissing:
        case FileCause::kDirectory:
        case FileCause::kDevice:
        case FileCause::kFifo:
        case FileCause::kSocket:
        case FileCause::kSymbolicLink:
        case FileCause::kBrokenLink:
        case FileCause::kSeveralLinks:
        case FileCause::kReadOnlyFile:
            return true;
        // Takes in kNone and kNoDirectory too; a newly added cause counts as an error until it is
        // listed above.
        default:
            return false;
    }
}

}  // namespace dos
