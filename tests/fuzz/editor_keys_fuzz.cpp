// The editor on arbitrary key streams over arbitrary start texts. Before
// every key the key loop reads (that is, after the previous key was handled
// in full) the buffer invariants, the kill buffer, the window row, the
// screen cursor and that the window shows the text as a repaint would are
// checked; while a prompt reads its answer, the buffer
// invariants and that the answer's echo stays on row 24.
//
// Input: one flag byte, a two-byte text length, the start text, then keys.
// A key byte 0 is an extended key whose scan code comes from the next byte;
// Ctrl-Z ends the editor, which then starts again on the same file with the
// keys that are left. F1 and F2 answers are typed like any other keys, so
// every file name stays inside a scratch directory: the path separators and
// the drive colon are typed as other characters.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/backend.h"
#include "console/keys.h"
#include "console/services.h"
#include "editor/display.h"
#include "editor/edit.h"
#include "editor/state.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok) {
    if (!ok) std::abort();
}

// Flag bit: repeat the start text to past the buffer's size, so that the
// full-text limits and the cut load are reached.
constexpr uint8_t kFillBuffer = 0x01;
// Flag bit: the start file is a node list, which F1 and F5 check.
constexpr uint8_t kNodeList = 0x02;

// Extended keys the editor knows, and one it ignores (Ins); any other byte
// goes in as a raw scan code.
constexpr uint8_t kScanCodes[] = {
    con::scan::kF1,   con::scan::kF2,   con::scan::kF3,   con::scan::kF4,   con::scan::kF5,
    con::scan::kHome, con::scan::kUp,   con::scan::kPgUp, con::scan::kLeft, con::scan::kRight,
    con::scan::kEnd,  con::scan::kDown, con::scan::kPgDn, con::scan::kIns,  con::scan::kDel,
};

struct EndOfKeys {};

// Keys handed to the editor in this process, reported when it ends, so a
// run can be told in keys and not only in inputs.
unsigned long long keys_read = 0;
const int report_at_exit =
    std::atexit([] { std::fprintf(stderr, "editor_keys_fuzz: %llu keys read\n", keys_read); });

// The editor's state of this fuzz run: fresh for every input.
editor::EditorState* state = nullptr;
// Bell, backspace and line feed bytes in the text move the cursor when
// drawn, and a NUL hides the text after it, as in the DOS editor, and their
// traces stay until a repaint: the window is compared with a repaint only
// for inputs that can bring none of them into the text.
bool window_checked = false;

bool brings_console_controls(const uint8_t* text, size_t text_len, const uint8_t* keys,
                             size_t keys_len) {
    for (size_t i = 0; i < text_len; ++i)
        if (text[i] == '\a' || text[i] == '\b' || text[i] == '\0') return true;
    for (size_t i = 0; i < keys_len; ++i) {
        if (keys[i] == 0) {
            ++i;  // the scan code's byte
        } else if (keys[i] == '\a' || keys[i] == '\n') {
            return true;
        }
    }
    return false;
}

void check_text_invariants() {
    using namespace editor;
    const EditorState& ed = *state;
    check(ed.buf <= ed.curloc && ed.curloc <= ed.endloc && ed.endloc <= ed.buf + kMaxText);
    check(*ed.endloc == '\0');
    check(std::memchr(ed.killbuf, '\0', kMaxKill + 1) != nullptr);
}

void check_window(const con::Screen& s) {
    using namespace editor;
    const EditorState& ed = *state;
    check(ed.scrny >= 0 && ed.scrny < kWindowRows);
    check(ed.scrnx >= 0);
    check(s.cursor_y == ed.scrny);
    // Past column 79 (the end of a line longer than the window) the BIOS
    // takes the column as a byte.
    check(s.cursor_x == (ed.scrnx <= kNoTypingColumn ? ed.scrnx : (ed.scrnx & 0xff)));
}

// After any key a repaint from the text leaves the window as it is, and the
// cursor's column is its place in its line.
void check_window_shows_text() {
    using namespace editor;
    const EditorState& ed = *state;
    check(ed.scrnx == static_cast<int>(column_in_line(ed, ed.curloc)));
    if (!window_checked) return;
    con::Screen& screen = con::screen();
    const con::Screen shown = screen;
    repaint_window(ed);
    for (int y = 0; y < kWindowRows; ++y) {
        for (int x = 0; x < con::kCols; ++x) check(screen.at(x, y).ch == shown.at(x, y).ch);
    }
    screen = shown;
}

// An answer on the prompt row stays on that row, out of column 79's wrap.
void check_prompt_row(const con::Screen& s) {
    check(s.cursor_y == editor::kHelpRow && s.cursor_x <= editor::kNoTypingColumn);
}

class FuzzKeys : public con::Backend {
  public:
    FuzzKeys(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool done() const { return p_ == end_; }

    con::KeyWord read_key(const con::Screen& s) override {
        check_text_invariants();
        if (answers_pending_ == 0) {
            check_window(s);
            check_window_shows_text();
        } else if (!reading_save_name_) {
            check_prompt_row(s);
        }
        if (done()) throw EndOfKeys{};
        const con::KeyWord k = next_key();
        ++keys_read;
        follow_prompts(k);
        return k;
    }
    void present(const con::Screen&) override {}
    void bell() override {}

  private:
    con::KeyWord next_key() {
        uint8_t b = *p_++;
        if (b == 0) {
            const uint8_t sel = done() ? 0 : *p_++;
            return con::extended(sel < sizeof kScanCodes ? kScanCodes[sel] : sel);
        }
        if (b == '/' || b == '\\' || b == ':') b = '_';
        return con::ascii(b);
    }

    // Which keys answer a prompt: F2, F3 and F1 without a name ask once, F4
    // twice; each answer ends with Enter.
    void follow_prompts(con::KeyWord k) {
        if (answers_pending_ > 0) {
            if (k == con::ascii(con::ch::kEnter) && --answers_pending_ == 0) {
                reading_save_name_ = false;
            }
            return;
        }
        if (con::key_char(k) != 0) return;
        switch (con::key_scan(k)) {
            case con::scan::kF1:
                // F1 asks "Filename: " on standard input when the run has no name.
                reading_save_name_ = state->name[0] == '\0';
                answers_pending_ = reading_save_name_ ? 1 : 0;
                break;
            case con::scan::kF2:
            case con::scan::kF3:
                answers_pending_ = 1;
                break;
            case con::scan::kF4:
                answers_pending_ = 2;
                break;
            default:
                break;
        }
    }

    const uint8_t* p_;
    const uint8_t* end_;
    int answers_pending_ = 0;
    bool reading_save_name_ = false;
};

// A scratch directory on a memory file system where there is one (F1 syncs
// what it writes), emptied before every input. The editor runs inside it;
// the fuzzer itself keeps its own working directory for its corpus paths.
const fs::path& scratch_dir() {
    // Never destroyed, so the clean-up at exit can still use it.
    static const fs::path* const dir = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string templ = (base / "qv30-editor-fuzz-XXXXXX").string();
        check(::mkdtemp(templ.data()) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scratch_dir(), ignored);
        });
        return new fs::path(templ);
    }();
    return *dir;
}

void empty_scratch_dir() {
    for (const auto& e : fs::directory_iterator(scratch_dir())) fs::remove_all(e.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    size_t text_len = static_cast<size_t>(data[1] | (data[2] << 8));
    data += 3;
    size -= 3;
    if (text_len > size) text_len = size;
    std::string text(reinterpret_cast<const char*>(data), text_len);
    if ((flags & kFillBuffer) && !text.empty()) {
        while (text.size() <= editor::kBufSize) text += text;
    }

    empty_scratch_dir();
    const char* const start_file = (flags & kNodeList) ? "BBSLIST.NET" : "START.TXT";
    std::ofstream(scratch_dir() / start_file, std::ios::binary) << text;
    const fs::path fuzzer_dir = fs::current_path();
    fs::current_path(scratch_dir());

    window_checked = !brings_console_controls(data, text_len, data + text_len, size - text_len);
    FuzzKeys keys(data + text_len, size - text_len);
    con::Backend* previous = &con::backend();
    con::set_backend(&keys);
    con::reset_console();
    const auto fresh = std::make_unique<editor::EditorState>();
    state = fresh.get();
    try {
        while (!keys.done()) {
            editor::edit(*state, start_file);
            check_text_invariants();
            check_window(con::screen());
        }
    } catch (const EndOfKeys&) {
    }
    con::set_backend(previous);
    fs::current_path(fuzzer_dir);
    return 0;
}
