#include "terminal/tty_modes.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace terminal {

bool TtyModes::save(int fd) {
    if (tcgetattr(fd, &saved_) != 0) return false;
    fd_ = fd;
    return true;
}

bool TtyModes::enter_raw(Output output) const {
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    if (output == Output::kAsIs) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(fd_, TCSADRAIN, &raw) == 0;
}

void TtyModes::restore() const {
    if (fd_ >= 0) tcsetattr(fd_, TCSADRAIN, &saved_);
}

namespace {

// Room for the reset bytes of any terminal we know (a colour reset, a
// scroll region, a cursor move).
constexpr size_t kMaxResetBytes = 128;

struct EmergencyRestore {
    volatile sig_atomic_t armed = 0;
    int fd = -1;
    termios modes{};
    char bytes[kMaxResetBytes]{};
    size_t length = 0;
};

// Read by the crash handler, which can be handed nothing.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
EmergencyRestore g_emergency;

}  // namespace

void arm_emergency_restore(int fd, const termios& modes, const std::string& reset_bytes) {
    g_emergency.armed = 0;
    g_emergency.fd = fd;
    g_emergency.modes = modes;
    g_emergency.length = std::min(reset_bytes.size(), kMaxResetBytes);
    std::memcpy(g_emergency.bytes, reset_bytes.data(), g_emergency.length);
    g_emergency.armed = 1;
}

void disarm_emergency_restore() {
    g_emergency.armed = 0;
}

void emergency_restore() {
    if (!g_emergency.armed) return;
    g_emergency.armed = 0;
    // write() and tcsetattr() are async-signal-safe; a short write is left
    // as it is, there is no one to tell.
    if (g_emergency.length > 0)
        (void)!::write(g_emergency.fd, g_emergency.bytes, g_emergency.length);
    tcsetattr(g_emergency.fd, TCSANOW, &g_emergency.modes);
}

}  // namespace terminal
