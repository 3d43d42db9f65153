// A stop hook for fault tests, loaded into the real qv30 with LD_PRELOAD and
// nowhere else: it halts the program once, in the middle of writing one
// file, so that a test can kill it or send it a signal exactly there.
//
// QV30_STOP_DIR names a directory the test controls. Nothing happens until
// the test writes DIR/arm, holding "write PIECE" (stop in a write to the
// file, after half of the bytes) or "rename PIECE" (stop just before the file
// is renamed into place); PIECE is a piece of the file's path (for "write"
// the path of the descriptor, for "rename" the new name). Once stopped, the
// hook creates DIR/stopped and waits for a signal; then the interrupted call
// goes on as if it had only been slow.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

std::atomic<bool> g_stopped_once{false};

std::string control_file(const char* name) {
    const char* dir = getenv("QV30_STOP_DIR");
    return dir ? std::string(dir) + "/" + name : std::string();
}

// The armed call and path piece, read from DIR/arm while it exists.
bool armed_for(const char* call, std::string& piece) {
    if (g_stopped_once.load()) return false;
    const std::string arm = control_file("arm");
    if (arm.empty()) return false;
    const int fd = open(arm.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    const std::string line(text, strcspn(text, "\n"));
    const size_t blank = line.find(' ');
    if (blank == std::string::npos || line.compare(0, blank, call) != 0) return false;
    piece = line.substr(blank + 1);
    return true;
}

bool path_matches(const char* call, const char* path) {
    std::string piece;
    return path && armed_for(call, piece) && strstr(path, piece.c_str()) != nullptr;
}

// The descriptor's path is looked up only while armed: the program writes
// to the terminal all the time.
bool fd_matches(int fd) {
    std::string piece;
    if (!armed_for("write", piece)) return false;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    return strstr(path, piece.c_str()) != nullptr;
}

// Tells the test where we are, then waits for its signal.
void stop_here() {
    if (g_stopped_once.exchange(true)) return;
    const std::string flag = control_file("stopped");
    const int fd = open(flag.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    // pause() returns once a signal has been handled; a signal that kills
    // the program never returns here.
    pause();
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t n) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (n > 1 && fd_matches(fd)) {
        const ssize_t half = real(fd, data, n / 2);
        stop_here();
        return half;  // the caller writes the rest
    }
    return real(fd, data, n);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    static const auto real = next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    if (size == 1 && count > 1 && fd_matches(fileno(stream))) {
        const size_t half = real(data, 1, count / 2, stream);
        fflush(stream);
        stop_here();
        return half + real(static_cast<const char*>(data) + half, 1, count - half, stream);
    }
    return real(data, size, count, stream);
}

ssize_t copy_file_range(int in, off64_t* in_off, int out, off64_t* out_off, size_t n,
                        unsigned flags) {
    static const auto real =
        next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
    if (n > 1 && fd_matches(out)) {
        const ssize_t half = real(in, in_off, out, out_off, n / 2, flags);
        stop_here();
        return half;
    }
    return real(in, in_off, out, out_off, n, flags);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (path_matches("rename", to)) stop_here();
    return real(from, to);
}

}  // extern "C"
