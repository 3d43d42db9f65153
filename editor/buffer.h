// Reading a text file into the edit buffer and writing it back. On disk the
// node lists are DOS text files with CR LF line ends, or, written on Linux,
// text files with LF line ends; in memory each line ends with a single CR.
//
// Neither operation touches the screen or scrnx/scrny (except save's own
// "Filename: " prompt); callers repaint.
#pragma once

#include <string>

#include "dos/atomic_file.h"
#include "dos/file_cause.h"
#include "editor/state.h"

namespace editor {

// Reads `fname` (a DOS path) into buf: CR LF, LF CR, a lone CR and a lone
// LF are each stored as the CR that ends a line, 255 is dropped, at most kMaxText
// characters are stored, curloc goes to the start and endloc to the NUL. A
// file that holds LF bytes and no CR has LF line ends, which save keeps. Only a regular file is
// read (see dos/regular_file.h). False when the file cannot be opened, with `cause` (when given)
// telling why; then buf, curloc and endloc are unchanged (and so is what loaded_text_was_cut()
// says). Either way the file as it is now on disk is remembered, so that F1 can tell when it
// changed before the text is saved over it.
bool load(EditorState& ed, const char* fname, dos::FileCause* cause = nullptr);

// The empty text, with which an editor run starts when its file cannot be
// read; nothing of an earlier file's cut or line ends is kept.
void clear_text(EditorState& ed);

// What row 24 says after a load (`was_loaded` its result, `cause` what it
// gave): that a text was cut short, that bytes 255 were left out or a NUL
// hides the text after it, or that a file is there but cannot be read, so
// F1 will not save over it; "" when there is nothing to tell (the text
// loaded whole, no such file, or a directory, device or pipe, which simply
// cannot be opened).
std::string notice_after_load(const EditorState& ed, bool was_loaded, dos::FileCause cause);

// True when the text now in buf was taken from a file longer than the buffer
// (or one that could not be read to its end), so it is only the first part of
// that file. The caller says so on row 24 (see cut_load_notice).
bool loaded_text_was_cut(const EditorState& ed);
extern const char* const cut_load_notice;

// True when saving buf under `fname` would write a text that load() cut short
// over the very file it was cut from (the same file, however the name is
// spelt). save() refuses that by itself; F1 may ask beforehand.
bool save_would_cut(const EditorState& ed, const char* fname);

enum class SaveResult {
    kSaved,
    kCannotCreate,    // no name, a missing or read-only directory
    kNotReplaced,     // the file there is no regular file, or not this user's to write
    kWriteFailed,     // a write, flush or rename failed; the old file is whole
    kNameTooLong,     // more than kNameSize - 1 characters
    kWouldCutFile,    // save_would_cut(): the old file is kept
    kUnreadableFile,  // the file there cannot be read, so it was never seen: kept
    kChangedOnDisk,   // changed since it was loaded or saved; kept unless overwriting
};

struct SaveOutcome {
    SaveResult result = SaveResult::kSaved;
    dos::WriteOutcome write;  // for kCannotCreate, kNotReplaced and kWriteFailed
    bool operator==(SaveResult r) const { return result == r; }
};

// Whether F1 may write over a file that changed on disk since the text was
// loaded from it or last saved to it.
enum class ChangedFile { kKeep, kOverwrite };

// Writes buf up to endloc to `fname`, each CR as CR LF, nothing appended;
// each CR as LF when the text was loaded from a file with LF line ends.
// An empty `fname` asks "Filename: " at the cursor (standard output) and
// reads the name there. The file is replaced whole or not at all, and as a
// plain write would leave it (dos::Replacement::kKeepWhatItHas): the text
// goes to a temporary file beside it that gets the old file's owner, group
// and mode and is renamed into place when complete, or, where that cannot
// keep them (a link, another owner, a directory the user may not write),
// into the file itself after a whole copy of the old one.
// Changes nothing in buf or the pointers. A good save shows nothing; for a
// failed one F1 shows describe(outcome) on row 24 (show_notice).
SaveOutcome save(EditorState& ed, const char* fname, ChangedFile changed = ChangedFile::kKeep);

// A short text for a failed save, at most 78 characters; "" for kSaved.
std::string describe(const SaveOutcome& outcome);

}  // namespace editor
