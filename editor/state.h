// The editor's state for the whole program run: one text buffer with its two
// positions, the kill buffer, the cursor's screen place and the file name of
// the editor run. Kept in one place so tests can reset it.
#pragma once

#include <cstddef>

namespace editor {

// Each line of the text ends with one CR (the file's CR LF less the LF).
constexpr char kCR = 13;

// The text buffer holds 32000 characters, but the text stops at 31998 so the
// terminating NUL always has a place and one byte stays unused, as the
// editor has always kept it.
constexpr size_t kBufSize = 32000;
constexpr size_t kMaxText = 31998;
// A cut keeps at most 314 characters of the piece it removes, then the NUL.
constexpr size_t kKillBufSize = 316;
constexpr size_t kMaxKill = 314;
// File names and prompt answers are held in buffers of 80: 79 characters.
constexpr size_t kNameSize = 80;
// The text window is rows 0-23; row 24 holds the help line and prompts.
constexpr int kWindowRows = 24;
constexpr int kHelpRow = 24;
// Text is drawn in columns 0-78; column 79 is just past the last shown one.
constexpr int kLastTextColumn = 78;
constexpr int kNoTypingColumn = kLastTextColumn + 1;

extern char buf[kBufSize];
extern char* curloc;
extern char* endloc;
extern char killbuf[kKillBufSize];

extern int scrnx;
extern int scrny;

// File name of the current editor run, used by F1 and F2.
extern char name[kNameSize];

extern const char* const helpline;

inline bool text_full() {
    return endloc == buf + kMaxText;
}

// Back to the program's start: empty text, empty kill buffer, cursor 0,0.
void reset_editor_state();

}  // namespace editor
