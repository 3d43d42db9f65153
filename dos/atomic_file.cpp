#include "dos/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dos/path.h"
#include "sys/termination.h"

namespace dos {
namespace {

// Starts with a dot and never with P, so the network software, which takes
// every P*.NET in its directory, cannot mistake a half-written packet for a
// finished one.
constexpr const char kTempPrefix[] = ".qv30-";

// copy_from's buffer. The packet body starts 24 bytes into the file, off the
// page grid, where the kernel's own file-to-file copy is slower than a
// buffer that stays in the processor's cache (measured: 128 KiB beats both
// 64 KiB and a megabyte).
constexpr size_t kCopyBuffer = 128 * 1024;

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

const char* describe(WriteStatus s) {
    switch (s) {
        case WriteStatus::kOk:
            return "written";
        case WriteStatus::kCannotCreate:
            return "cannot create the file (directory missing or write-protected)";
        case WriteStatus::kWriteFailed:
            return "write failed (disk full?); the old file is unchanged";
    }
    return "unknown";
}

AtomicWriter::~AtomicWriter() {
    abort();
}

WriteStatus AtomicWriter::open(std::string_view dos_path) {
    abort();
    target_path_ = resolve(dos_path);
    // A file without its owner's write bit is read-only, as the DOS
    // attribute was: it is not replaced (a rename would, even for root).
    struct stat existing;
    if (::stat(target_path_.c_str(), &existing) == 0 && !(existing.st_mode & S_IWUSR))
        return WriteStatus::kCannotCreate;
    std::string name = directory_of(target_path_) + "/" + kTempPrefix + "XXXXXX";
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    fd_.reset(::mkostemp(templ.data(), O_CLOEXEC));
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    temp_path_ = templ.data();
    failed_ = false;
    cleanup_id_ = sys::on_termination([path = temp_path_] { ::unlink(path.c_str()); });

    struct stat st;
    mode_t mode =
        (::stat(target_path_.c_str(), &st) == 0) ? (st.st_mode & 07777) : mode_for_new_file();
    if (::fchmod(fd_.get(), mode) != 0) failed_ = true;
    return failed_ ? WriteStatus::kWriteFailed : WriteStatus::kOk;
}

WriteStatus AtomicWriter::write(const void* data, size_t n) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    const char* p = static_cast<const char*>(data);
    while (n > 0 && !failed_) {
        ssize_t done = ::write(fd_.get(), p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            failed_ = true;
            break;
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
    return failed_ ? WriteStatus::kWriteFailed : WriteStatus::kOk;
}

WriteStatus AtomicWriter::copy_from(int in_fd, size_t n) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    static char buffer[kCopyBuffer];
    while (n > 0 && !failed_) {
        const ssize_t done = ::read(in_fd, buffer, n < sizeof buffer ? n : sizeof buffer);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            failed_ = true;
            break;
        }
        if (write(buffer, static_cast<size_t>(done)) != WriteStatus::kOk) break;
        n -= static_cast<size_t>(done);
    }
    return failed_ ? WriteStatus::kWriteFailed : WriteStatus::kOk;
}

WriteStatus AtomicWriter::commit(Durability durability) {
    if (!fd_.valid()) return WriteStatus::kCannotCreate;
    // A full disk may only show at fsync or close (NFS, delayed allocation).
    bool ok = !failed_ && (durability == Durability::kVisible || ::fsync(fd_.get()) == 0);
    ok = fd_.close() && ok;
    ok = ok && ::rename(temp_path_.c_str(), target_path_.c_str()) == 0;
    if (!ok) {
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

WriteStatus write_file_atomically(std::string_view dos_path, std::string_view content) {
    AtomicWriter writer;
    WriteStatus s = writer.open(dos_path);
    if (s == WriteStatus::kOk) s = writer.write(content.data(), content.size());
    if (s == WriteStatus::kOk) s = writer.commit();
    return s;
}

}  // namespace dos
