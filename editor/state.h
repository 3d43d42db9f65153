// The editor's state: one record with the text buffer and its two positions,
// the kill buffer, the cursor's screen place, the file name of the editor
// run and what is known of that file on disk. Every command is given it;
// the editor menu keeps one for the whole program run, so that the kill
// buffer carries from one file to the next, and tests make their own.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>

#include "dos/file_state.h"
#include "netfiles/tree_kind.h"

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
// F4 builds the replaced part beside the text: room for a whole text, one
// answer more and a block of slack for its fixed-size stores.
constexpr size_t kReplaceScratchSize = kBufSize + kNameSize + 16;

// Which file the text in buf came from, so that a text cut short at loading
// can never be written back over the rest of that file.
struct LoadedFile {
    bool cut = false;
    // The file held LF bytes and no CR: a text file written on Linux (WWIV 5
    // writes callout.net so). Saving writes each line end back as LF, and
    // as CR LF for any other file.
    bool lf_line_ends = false;
    // Told on row 24 at load: bytes 255 were left out, the text holds a NUL
    // (which ends what the window and F3 see of it).
    bool left_out_255 = false;
    bool holds_nul = false;
    bool known = false;  // dev/ino hold the file's identity
    dev_t dev = 0;
    ino_t ino = 0;
};

// A file as it was on disk when the text was loaded from it or saved to it
// (or found missing), so that F1 can tell when another program - another
// editor on the same list - has written it since.
struct DiskStamp {
    std::string path;  // host path; "" when there is none
    dos::FileState state;
};

// What the check of a node list in the editor goes by (list_notes.h): which
// lists the tree's network software reads, and this system's node with the
// host path of the network's own BBSLIST.NET, whose line for it must keep
// its % or & (members take updates only from a marked node).
struct ListCheckSetting {
    netfiles::TreeKind tree = netfiles::TreeKind::kDosEra;
    uint16_t own_node = 0;  // 0: none
    std::string own_bbslist;
};

struct EditorState {
    char buf[kBufSize] = {};
    char* curloc = buf;
    char* endloc = buf;
    char killbuf[kKillBufSize] = {};

    int scrnx = 0;
    int scrny = 0;

    // File name of the current editor run, used by F1 and F2.
    char name[kNameSize] = {};

    LoadedFile loaded;
    DiskStamp on_disk;
    ListCheckSetting list_check;
    // Set by an F1 that found its file changed on disk: an F1 as the very
    // next key writes over it.
    bool overwrite_offered = false;

    char replace_scratch[kReplaceScratchSize];

    EditorState() = default;
    // The positions point into the record's own buffer.
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    bool text_full() const { return endloc == buf + kMaxText; }
};

extern const char* const helpline;

}  // namespace editor
