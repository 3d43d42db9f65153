#include "editor/buffer.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/services.h"
#include "dos/path.h"
#include "dos/regular_file.h"
#include "editor/state.h"

namespace editor {

namespace {

// Bytes that never reach the text: the second half of each CR LF or LF CR,
// and 255.
constexpr int kLineFeed = 10;
constexpr int kDroppedByte = 255;
// What TextBytes gives for a byte that is dropped.
constexpr int kNotStored = -1;
// Saving goes out in chunks of this size, so the text is not copied whole.
constexpr size_t kSaveChunk = 4096;

DiskStamp stamp_at(const std::string& path) {
    return {path, dos::state_at(path, dos::Follow::kLinks)};
}

bool changed_on_disk(const EditorState& ed, const std::string& host_path) {
    return !ed.on_disk.path.empty() && host_path == ed.on_disk.path &&
           !dos::same_state(ed.on_disk.state, stamp_at(host_path).state);
}

// File bytes as the text stores them: CR LF, LF CR, a lone CR and a lone LF
// each end a line (one CR in the text), so that LF lines added to a DOS
// file do not run into the next, and a CR beside an LF is never a line of
// its own; 255 is left out.
class TextBytes {
  public:
    // The character `c` becomes, or kNotStored.
    int take(int c) {
        if (c == kDroppedByte) return kNotStored;
        if (c != kCR && c != kLineFeed) {
            opened_by_ = EOF;
            return c;
        }
        // The other half of the line end the last byte began belongs to it.
        if (opened_by_ != EOF && opened_by_ != c) {
            opened_by_ = EOF;
            return kNotStored;
        }
        opened_by_ = c;
        return kCR;
    }

  private:
    int opened_by_ = EOF;  // the CR or LF that began a line end, while it may take its pair
};

// Whether the file holds LF bytes and no CR. Reads from the current
// position, then rewinds.
bool has_lf_line_ends(FILE* f) {
    bool lf = false;
    for (int c = std::getc(f); c != EOF && c != kCR; c = std::getc(f)) {
        lf = lf || c == kLineFeed;
    }
    const bool no_cr = std::feof(f) != 0;
    std::rewind(f);
    return lf && no_cr;
}

// Whether anything that load would have stored is left in the file.
bool storable_bytes_follow(FILE* f, TextBytes& bytes) {
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) {
        if (bytes.take(c) != kNotStored) return true;
    }
    return false;
}

bool same_file_as_loaded(const EditorState& ed, const std::string& host_path) {
    const LoadedFile& loaded = ed.loaded;
    struct stat st;
    return loaded.known && ::stat(host_path.c_str(), &st) == 0 && st.st_dev == loaded.dev &&
           st.st_ino == loaded.ino;
}

// What keeps the text from being written over `host_path`, if anything.
SaveResult refusal_to_save(const EditorState& ed, const std::string& host_path,
                           ChangedFile changed) {
    if (ed.loaded.cut && same_file_as_loaded(ed, host_path)) return SaveResult::kWouldCutFile;
    if (dos::exists_unreadable(host_path)) return SaveResult::kUnreadableFile;
    if (changed == ChangedFile::kKeep && changed_on_disk(ed, host_path))
        return SaveResult::kChangedOnDisk;
    return SaveResult::kSaved;
}

// The name save writes to: its argument, or the answer to "Filename: ".
// False when the name does not fit a name buffer.
bool take_save_name(const char* fname, std::string& out) {
    if (*fname != '\0') {
        out = fname;
    } else {
        con::printf("Filename: ");
        if (!con::gets(out)) out.clear();
    }
    return out.size() < kNameSize;
}

// Stops at the first failure; the writer keeps it for the commit.
void write_text(const EditorState& ed, dos::AtomicWriter& writer) {
    char chunk[kSaveChunk];
    size_t used = 0;
    for (const char* p = ed.buf; p < ed.endloc; ++p) {
        if (used + 2 > sizeof chunk) {
            if (writer.write(chunk, used) != dos::WriteStatus::kOk) return;
            used = 0;
        }
        if (*p != kCR) {
            chunk[used++] = *p;
        } else if (ed.loaded.lf_line_ends) {
            chunk[used++] = static_cast<char>(kLineFeed);
        } else {
            chunk[used++] = kCR;
            chunk[used++] = static_cast<char>(kLineFeed);
        }
    }
    writer.write(chunk, used);
}

}  // namespace

const char* const cut_load_notice =
    "File longer than the editor holds: only the first part is loaded";

namespace {

// What row 24 says of a loaded text's odd bytes, kept as the editor has
// always kept them.
const char* odd_bytes_notice(const LoadedFile& loaded) {
    if (loaded.holds_nul && loaded.left_out_255)
        return "Bytes 255 are left out; a NUL byte hides the text after it (kept)";
    if (loaded.holds_nul)
        return "The file holds a NUL byte: the text after it is kept but not shown";
    if (loaded.left_out_255) return "The file's bytes 255 are left out: F1 saves it without them";
    return "";
}

}  // namespace

bool load(EditorState& ed, const char* fname, dos::FileCause* cause) {
    const dos::HostPath path = dos::resolve(fname);
    const std::string& host_path = path.host();
    const sys::UniqueFile file = dos::open_for_reading(path, cause);
    if (!file) {
        ed.on_disk = stamp_at(host_path);
        return false;
    }
    FILE* f = file.get();

    LoadedFile& loaded = ed.loaded;
    loaded = LoadedFile{};
    loaded.lf_line_ends = has_lf_line_ends(f);
    TextBytes bytes;
    char* p = ed.buf;
    int c = 0;
    while (p < ed.buf + kMaxText && (c = std::getc(f)) != EOF) {
        const int stored = bytes.take(c);
        loaded.left_out_255 = loaded.left_out_255 || c == kDroppedByte;
        if (stored == kNotStored) continue;
        loaded.holds_nul = loaded.holds_nul || stored == '\0';
        *p++ = static_cast<char>(stored);
    }
    *p = '\0';
    // A read error also leaves only part of the file: treat it like one
    // that did not fit, so the part is never saved over the whole.
    loaded.cut = (p == ed.buf + kMaxText && storable_bytes_follow(f, bytes)) || std::ferror(f);
    struct stat st;
    loaded.known = ::fstat(fileno(f), &st) == 0;
    loaded.dev = loaded.known ? st.st_dev : 0;
    loaded.ino = loaded.known ? st.st_ino : 0;
    ed.on_disk = loaded.known ? DiskStamp{host_path, dos::state_of(st)} : DiskStamp{};

    ed.curloc = ed.buf;
    ed.endloc = p;
    return true;
}

bool loaded_text_was_cut(const EditorState& ed) {
    return ed.loaded.cut;
}

void clear_text(EditorState& ed) {
    ed.buf[0] = '\0';
    ed.curloc = ed.endloc = ed.buf;
    ed.loaded = LoadedFile{};
}

std::string notice_after_load(const EditorState& ed, bool was_loaded, dos::FileCause cause) {
    if (was_loaded) return loaded_text_was_cut(ed) ? cut_load_notice : odd_bytes_notice(ed.loaded);
    if (cause == dos::FileCause::kNone || cause == dos::FileCause::kNoName ||
        cause == dos::FileCause::kNoDirectory || dos::is_kind_of_file(cause))
        return "";
    return std::string("This file cannot be read (") + dos::describe(cause) +
           "): F1 will not save over it";
}

bool save_would_cut(const EditorState& ed, const char* fname) {
    return ed.loaded.cut && same_file_as_loaded(ed, dos::resolve(fname).host());
}

SaveOutcome save(EditorState& ed, const char* fname, ChangedFile changed) {
    std::string target;
    if (!take_save_name(fname, target)) return {SaveResult::kNameTooLong, {}};
    if (target.empty()) {
        SaveOutcome no_name{SaveResult::kCannotCreate, {}};
        no_name.write.status = dos::WriteStatus::kCannotCreate;
        no_name.write.cause = dos::FileCause::kNoName;
        return no_name;
    }
    const dos::HostPath path = dos::resolve(target);
    const std::string& host_path = path.host();
    const SaveResult refusal = refusal_to_save(ed, host_path, changed);
    if (refusal != SaveResult::kSaved) return {refusal, {}};

    dos::AtomicWriter writer;
    dos::WriteStatus status = writer.open(path, dos::Replacement::kKeepWhatItHas);
    // Committed after a failed write too: that settles the old file.
    if (status == dos::WriteStatus::kOk) {
        write_text(ed, writer);
        status = writer.commit();
    }
    if (status == dos::WriteStatus::kOk) ed.on_disk = stamp_at(host_path);
    return {dos::result_of(status, SaveResult::kSaved), writer.outcome()};
}

std::string describe(const SaveOutcome& outcome) {
    switch (outcome.result) {
        case SaveResult::kSaved:
            return "";
        case SaveResult::kCannotCreate:
        case SaveResult::kNotReplaced:
        case SaveResult::kWriteFailed:
            return "Not saved: " + dos::describe(outcome.write);
        case SaveResult::kNameTooLong:
            return "Not saved: the file name is longer than 79 characters";
        case SaveResult::kWouldCutFile:
            return "Not saved: the file was loaded only in part; save it under another name";
        case SaveResult::kUnreadableFile:
            return "Not saved: the file cannot be read; save it under another name";
        case SaveResult::kChangedOnDisk:
            return "The file changed on disk since it was loaded: F1 again overwrites it";
    }
    return "Not saved";
}

}  // namespace editor
