#include "receive/receive_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "dos/outside_text.h"

namespace receive {

namespace {

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// A log past this size is set aside as <log>.old (the one before goes)
// when a run opens it: every refused packet is a few lines, and anyone can
// send packets.
constexpr off_t kLargestLog = off_t{8} << 20;

void set_aside_if_large(const std::string& host_path) {
    struct stat st;
    if (::lstat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLargestLog)
        ::rename(host_path.c_str(), (host_path + ".old").c_str());
}

}  // namespace

std::string time_text(std::time_t t, const char* format, Clock clock) {
    std::tm parts{};
    if (clock == Clock::kUtc)
        ::gmtime_r(&t, &parts);
    else
        ::localtime_r(&t, &parts);
    char text[64];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

std::string dated(std::string_view text) {
    return time_text(std::time(nullptr), "%Y-%m-%d %H:%M:%S ", Clock::kLocal) + std::string(text) +
           "\n";
}

bool ReceiveLog::open_file(const std::string& host_path) {
    set_aside_if_large(host_path);
    file_.reset(::open(host_path.c_str(),
                       O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
    struct stat st;
    if (file_.valid() && (::fstat(file_.get(), &st) != 0 || !S_ISREG(st.st_mode))) file_.reset();
    return file_.valid();
}

// One write per line and destination: with O_APPEND a line never mixes
// with another writer's.
void ReceiveLog::line(std::string_view text) {
    // One line per event, whatever a name in it holds.
    const std::string l = dated(dos::without_controls(text));
    std::fflush(stdout);
    write_all(STDOUT_FILENO, l);
    if (file_.valid()) write_all(file_.get(), l);
}

void ReceiveLog::line_to_file(std::string_view text) {
    if (file_.valid()) write_all(file_.get(), dated(dos::without_controls(text)));
}

}  // namespace receive
