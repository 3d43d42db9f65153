#include "terminal/plain_backend.h"

#include <unistd.h>

#include "sys/termination.h"
#include "terminal/cp437.h"
#include "terminal/tty_modes.h"

namespace con {

namespace {

bool termination_pending() {
    return sys::termination_requested();
}

}  // namespace

PlainBackend::PlainBackend(InputReader& input, int out_fd)
    : input_(input), out_fd_(out_fd), out_is_terminal_(isatty(out_fd) == 1) {}

void PlainBackend::write_plain(std::string_view bytes) {
    write_all(out_fd_, out_is_terminal_ ? cp437_text_utf8(bytes) : std::string(bytes));
}

PlainBackend::Read PlainBackend::read_more() {
    for (;;) {
        switch (input_.fill(std::nullopt, termination_pending)) {
            case InputReader::Fill::kData:
                return Read::kData;
            case InputReader::Fill::kEnd:
                return Read::kEnd;
            case InputReader::Fill::kTimeout:
            case InputReader::Fill::kWoken:
                if (sys::termination_requested()) return Read::kTerminate;
                break;
        }
    }
}

bool PlainBackend::read_plain_line(std::string& line) {
    std::string& pending = input_.pending();
    for (;;) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line.assign(pending, 0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending.erase(0, end + 1);
            return true;
        }
        const Read got = read_more();
        if (got == Read::kTerminate) hang_up();
        if (got == Read::kEnd) {
            // A last line without its end still counts.
            if (pending.empty()) return false;
            line = std::move(pending);
            pending.clear();
            return true;
        }
    }
}

KeyWord PlainBackend::read_key(const Screen&) {
    std::string& pending = input_.pending();
    if (pending.empty()) {
        TtyModes modes;
        const bool tty = modes.save(input_.fd()) && modes.enter_single_key();
        const Read got = read_more();
        if (tty) modes.restore();
        if (got == Read::kTerminate) hang_up();
        if (got == Read::kEnd) return ascii(ch::kCtrlZ);
    }
    const auto byte = static_cast<uint8_t>(pending[0]);
    pending.erase(0, 1);
    return ascii(byte == 0x7f ? ch::kBackspace : byte);
}

}  // namespace con
