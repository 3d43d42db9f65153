/*
 * Starts a program under forkpty and passes what it reads from the master side to both a raw
 * output log and a libvterm screen, which the query methods then read cell by cell. Reading
 * happens only in pump and time_reply, so new output reaches the log and the screen only while a
 * caller is in one of them or in a method that pumps. The child's wait status is stored once, by
 * wait_exit; signal and the destructor check it first, because a reaped pid may already belong to
 * another process.
 */
#include "tests/support/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "terminal/cp437.h"

namespace e2e {

namespace {

// Bit 3 (bright) and bit 1 (green) stay in place while red and blue swap: ANSI 1 becomes 4, and
// ANSI 12 becomes 8 | 1 = 9. RGB colours and indexes above 15 give -1, the same as the default
// colour.
int pc_colour(const VTermColor& c, bool is_default) {
    if (is_default || !VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx > 15) return -1;
    const int ansi = c.indexed.idx;
    // ANSI orders red, green, blue in bits 0-2; the PC blue, green, red.
    return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

using Clock = std::chrono::steady_clock;

const char* property_name(VTermProp prop) {
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            return "cursor visible";
        case VTERM_PROP_CURSORBLINK:
            return "cursor blink";
        case VTERM_PROP_ALTSCREEN:
            return "alternate screen";
        case VTERM_PROP_TITLE:
            return "title";
        case VTERM_PROP_ICONNAME:
            return "icon name";
        case VTERM_PROP_REVERSE:
            return "reverse video";
        case VTERM_PROP_CURSORSHAPE:
            return "cursor shape";
        case VTERM_PROP_MOUSE:
            return "mouse";
        default:
            return "property";
    }
}

// The property's type decides which member of the value union may be read; a type not listed
// leaves the entry as "name=". Returning 1 tells libvterm that the property was handled.
int record_property(VTermProp prop, VTermValue* value, void* user) {
    std::string entry = std::string(property_name(prop)) + "=";
    switch (vterm_get_prop_type(prop)) {
        case VTERM_VALUETYPE_BOOL:
            entry += value->boolean ? "on" : "off";
            break;
        case VTERM_VALUETYPE_INT:
            entry += std::to_string(value->number);
            break;
        case VTERM_VALUETYPE_STRING:
            entry += value->string ? value->string : "";
            break;
        default:
            break;
    }
    static_cast<TerminalEffects*>(user)->properties.push_back(entry);
    return 1;
}

// The answer is only logged, not written to the pty, so a child that queries the terminal gets no
// reply.
void record_answer(const char* bytes, size_t len, void* user) {
    static_cast<TerminalEffects*>(user)->answers.append(bytes, len);
}

}  // namespace

// ---------------------------------------------------------------------------
VtScreen::VtScreen(int cols, int rows) : cols_(cols), rows_(rows) {
    // libvterm takes rows before columns, the reverse of this class.
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // With the alternate screen on, a program that used it would lose its
    // last frame at the end, as on a real terminal.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    static const VTermScreenCallbacks kCallbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = record_property;
        return c;
    }();
    // Set after the reset, whose own property changes would otherwise land in effects_. libvterm
    // keeps both pointers, so the table is static and the object must not move.
    vterm_screen_set_callbacks(screen_, &kCallbacks, &effects_);
    vterm_output_set_callback(vt_, record_answer, &effects_);
}

VtScreen::~VtScreen() {
    vterm_free(vt_);
}

void VtScreen::feed(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtScreen::resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    vterm_set_size(vt_, rows, cols);
}

// A position outside the screen gives a default, empty cell. So does the right half of a wide
// character, which libvterm marks with -1. With combining marks, utf8 holds the whole sequence but
// code only its first code point.
VtCell VtScreen::cell(int x, int y) const {
    VTermScreenCell c{};
    VtCell out;
    if (vterm_screen_get_cell(screen_, VTermPos{y, x}, &c) == 0) return out;
    if (c.chars[0] != 0 && c.chars[0] != static_cast<uint32_t>(-1)) {
        out.code = c.chars[0];
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
            terminal::append_utf8(c.chars[i], out.utf8);
    }
    out.fore = pc_colour(c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg));
    out.back = pc_colour(c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg));
    out.bold = c.attrs.bold;
    return out;
}

// Each column adds one entry, but an entry may be several bytes long, so a column number is not a
// byte offset into the result.
std::string VtScreen::row_text(int y) const {
    std::string s;
    for (int x = 0; x < cols_; ++x) {
        const VtCell c = cell(x, y);
        s += c.utf8.empty() ? " " : c.utf8;
    }
    return s;
}

std::string VtScreen::row_cp437(int y) const {
    std::string s;
    for (int x = 0; x < cols_; ++x) {
        const VtCell c = cell(x, y);
        if (c.code == 0 || c.code == ' ') {
            s += ' ';
            continue;
        }
        // The glyphs of the control bytes are display only for typed input,
        // so look them up here by hand.
        std::optional<uint8_t> byte = terminal::unicode_to_cp437(c.code);
        // Runs only when the table lookup found nothing, and stops at the first match. 0x7f lies
        // beyond this range and is tried separately below.
        for (int b = 0; !byte && b < 0x20; ++b)
            if (terminal::cp437_utf8(static_cast<uint8_t>(b)) == c.utf8)
                byte = static_cast<uint8_t>(b);
        if (!byte && terminal::cp437_utf8(0x7f) == c.utf8) byte = 0x7f;
        s += static_cast<char>(byte.value_or('?'));
    }
    return s;
}

std::string VtScreen::text() const {
    std::string out;
    for (int y = 0; y < rows_; ++y) {
        std::string row = row_text(y);
        // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
        // is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row;
        if (y + 1 < rows_) out += '\n';
    }
    return out;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool VtScreen::contains(std::string_view utf8) const {
    for (int y = 0; y < rows_; ++y)
        if (row_text(y).find(utf8) != std::string::npos) return true;
    return false;
}

int VtScreen::cursor_x() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

int VtScreen::cursor_y() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

// ---------------------------------------------------------------------------
PtySession::PtySession(const std::vector<std::string>& argv, const PtyOptions& options)
    : screen_(options.cols, options.rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(options.cols);
    ws.ws_row = static_cast<unsigned short>(options.rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        // The child leaves through _exit so that it does not run the exit handlers or flush the
        // stdio buffers it inherited. A test sees 126 for a bad directory and 127 for a program
        // that could not be started.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        if (options.term.empty())
            unsetenv("TERM");
        else
            setenv("TERM", options.term.c_str(), 1);
        // The size must come from the pty, not from a parent's settings.
        unsetenv("LINES");
        unsetenv("COLUMNS");
        // putenv keeps the pointer it is given, hence the copies, which last until exec replaces
        // the process. Coming last, these settings override the TERM, LINES and COLUMNS handling
        // above.
        for (const std::string& e : options.env) putenv(strdup(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // pump reads until nothing is left; on a blocking descriptor its last read would hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
}

// Handles partial writes by advancing `done`. After five seconds it returns even if some bytes are
// unsent.
void PtySession::send(std::string_view bytes) {
    if (master_ < 0) return;
    size_t done = 0;
    const auto deadline = Clock::now() + milliseconds(5000);
    while (done < bytes.size() && Clock::now() < deadline) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            pump(milliseconds(10));  // the child may be blocked writing to us
        }
    }
}

// Only the poll waits; the loop then drains what is there. After hang_up the descriptor is -1,
// which poll ignores, so the call just waits out its time and wait_exit still works.
void PtySession::pump(milliseconds wait) {
    pollfd pfd{master_, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) return;
    char buf[8192];
    for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;  // EAGAIN, or EIO once the child has gone
        output_.append(buf, static_cast<size_t>(n));
        screen_.feed(std::string_view(buf, static_cast<size_t>(n)));
    }
}

// The condition is tested before the deadline, so it is checked at least once, and once more after
// the last read.
bool PtySession::wait_until(const std::function<bool()>& ready, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (Clock::now() >= deadline) return false;
        pump(milliseconds(20));
    }
}

bool PtySession::wait_for_text(std::string_view utf8, milliseconds timeout) {
    return wait_until([&] { return screen_.contains(utf8); }, timeout);
}

// Quiet time counts from the call or from the last growth of output_. With the defaults, output at
// 40 ms means a return at about 190 ms, while a silent child takes 150 ms. A timeout returns the
// same way, without notice.
void PtySession::settle(milliseconds quiet, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    auto last_change = Clock::now();
    size_t seen = output_.size();
    while (Clock::now() < deadline) {
        pump(milliseconds(10));
        if (output_.size() != seen) {
            seen = output_.size();
            last_change = Clock::now();
        } else if (Clock::now() - last_change >= quiet) {
            return;
        }
    }
}

// Output still unread from before the call would count as the reply, so let the child settle
// first. Uses ppoll because poll's whole milliseconds are too coarse for `quiet`.
std::optional<std::chrono::nanoseconds> PtySession::time_reply(std::string_view bytes,
                                                               std::chrono::microseconds quiet,
                                                               milliseconds first) {
    std::string reply;
    const auto sent = Clock::now();
    auto last = sent;
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    for (;;) {
        // Once a reply has begun, only the rest of the quiet period is waited: with quiet at 500
        // us and 200 us gone since the last read, 300 us remain.
        const auto wait = reply.empty() ? std::chrono::nanoseconds(first)
                                        : std::chrono::nanoseconds(quiet) - (Clock::now() - last);
        if (wait <= std::chrono::nanoseconds(0)) break;
        const timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                               static_cast<long>(wait.count() % 1000000000)};
        pollfd pfd{master_, POLLIN, 0};
        if (ppoll(&pfd, 1, &timeout, nullptr) <= 0) break;
        char buf[8192];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) break;  // EIO once the child has gone
        last = Clock::now();
        reply.append(buf, static_cast<size_t>(n));
    }
    // Added even though pump was bypassed, so that the byte counts and the screen stay complete.
    output_ += reply;
    screen_.feed(reply);
    if (reply.empty()) return std::nullopt;
    return last - sent;
}

void PtySession::signal(int sig) {
    if (!status_) kill(pid_, sig);
}

void PtySession::hang_up() {
    if (master_ >= 0) close(master_);
    // Keeps the destructor from closing the descriptor twice and makes send return at once.
    master_ = -1;
}

// Earlier output that is still unread will be drawn at the new size; pump first if that matters.
void PtySession::resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    screen_.resize(cols, rows);
    ioctl(master_, TIOCSWINSZ, &ws);
}

termios PtySession::modes() const {
    // On Linux the master answers with the modes of the slave side.
    termios modes{};
    tcgetattr(master_, &modes);
    return modes;
}

// Pumps between checks because a child blocked on a full pty could not exit. The result is the raw
// wait status, so exit code 3 arrives as 768 and needs WEXITSTATUS. Later calls return the stored
// value.
std::optional<int> PtySession::wait_exit(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        pump(milliseconds(10));
    }
    pump(milliseconds(0));  // what it wrote last
    return status_;
}

// Takes the first pid of the kernel's list. If the file is empty or cannot be opened, the
// extraction leaves -1 in place.
pid_t child_of(pid_t parent) {
    std::ifstream f("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                    "/children");
    pid_t child = -1;
    f >> child;
    return child;
}

// The environment variable takes precedence over the directory compiled in under the same name.
std::string helper_path(const std::string& name) {
    const char* dir = std::getenv("QV30_TEST_BIN_DIR");
    return std::string(dir ? dir : QV30_TEST_BIN_DIR) + "/" + name;
}

}  // namespace e2e
