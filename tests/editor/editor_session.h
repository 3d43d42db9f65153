// Helpers for the editor's tests: a scratch directory, text builders, and a
// key session that installs a scripted console and a fresh editor state
// (ed()) for each test, with a hook that sees the screen before every
// key is read (that is, after the previous key was handled).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/keys.h"
#include "console/memory_backend.h"
#include "console/services.h"
#include "editor/state.h"
#include "tests/support/scratch_dir.h"

namespace editor_test {

using test_support::ScratchDir;

// "L1", "L2", ... joined with CR (the buffer's line end), each line padded
// with dots to `width` characters when width > 0.
inline std::string numbered_lines(int count, int width = 0, bool final_cr = true) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "L" + std::to_string(i);
        if (width > static_cast<int>(line.size()))
            line.append(static_cast<size_t>(width) - line.size(), '.');
        text += line;
        if (i < count || final_cr) text += '\r';
    }
    return text;
}

// The text as a DOS file: CR becomes CR LF.
inline std::string dos_file(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\r') out += '\n';
    }
    return out;
}

inline std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

inline std::string row(int y) {
    return rtrim(con::screen().row_text(y));
}

// The editor state of the running KeySession.
inline editor::EditorState*& current_state() {
    static editor::EditorState* state = nullptr;
    return state;
}
inline editor::EditorState& ed() {
    return *current_state();
}

inline std::string buffer_text() {
    return std::string(ed().buf, ed().endloc);
}

// Puts `t` into the buffer with the cursor at its start.
inline void set_text(const std::string& t) {
    std::memcpy(ed().buf, t.data(), t.size());
    ed().endloc = ed().buf + t.size();
    *ed().endloc = '\0';
    ed().curloc = ed().buf;
}

// Key words and sequences.
using Keys = std::vector<con::KeyWord>;
inline con::KeyWord ext(uint8_t scan_code) {
    return con::extended(scan_code);
}
inline Keys repeat(con::KeyWord k, int n) {
    return Keys(static_cast<size_t>(n), k);
}
inline Keys join(std::initializer_list<Keys> parts) {
    Keys all;
    for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
inline Keys text_keys(const std::string& s) {
    Keys k;
    for (const char c : s) k.push_back(con::ascii(static_cast<uint8_t>(c)));
    return k;
}

class KeySession : public con::ScopedMemoryConsole {
  public:
    KeySession() : state_(std::make_unique<editor::EditorState>()) {
        current_state() = state_.get();
    }
    ~KeySession() override { current_state() = nullptr; }
    // Back to the program's start: empty text, empty kill buffer, cursor 0,0.
    void reset_state() {
        state_ = std::make_unique<editor::EditorState>();
        current_state() = state_.get();
    }

    void keys(const Keys& ks) {
        for (con::KeyWord k : ks) key(k);
    }

  private:
    std::unique_ptr<editor::EditorState> state_;
};

}  // namespace editor_test
