// A kill hook for the take-in and killed-save tests, loaded into the real
// qv30-receive or the save driver with
// LD_PRELOAD and nowhere else: it counts the calls that change a file
// (write, rename, fsync, unlink, ftruncate, mkdir, a kernel copy) and kills the
// process with SIGKILL just before the one QV30_KILL_AT names, so a test
// can stop a run at every step in turn. Without QV30_KILL_AT it only passes
// the calls on.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<long> g_steps{0};

void step() {
    static const long kill_at = [] {
        const char* at = getenv("QV30_KILL_AT");
        return at ? atol(at) : 0;
    }();
    if (kill_at > 0 && ++g_steps == kill_at) raise(SIGKILL);
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t n) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    step();
    return real(fd, data, n);
}

ssize_t splice(int in, loff_t* in_off, int out, loff_t* out_off, size_t n, unsigned flags) {
    static const auto real =
        next<ssize_t (*)(int, loff_t*, int, loff_t*, size_t, unsigned)>("splice");
    step();
    return real(in, in_off, out, out_off, n, flags);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    step();
    return real(from, to);
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    step();
    return real(fd);
}

int unlink(const char* path) {
    static const auto real = next<int (*)(const char*)>("unlink");
    step();
    return real(path);
}

int ftruncate(int fd, off_t length) {
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    step();
    return real(fd, length);
}

int mkdir(const char* path, mode_t mode) {
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    step();
    return real(path, mode);
}

}  // extern "C"
