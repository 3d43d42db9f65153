#include "editor/edit.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/services.h"
#include "console/typed_input.h"
#include "editor/buffer.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/movement.h"
#include "editor/state.h"
#include "ui/key_answers.h"

namespace editor {

namespace {

using Command = void (*)(EditorState&);

void nothing(EditorState&) {}

// Del at the end of the text has nothing to delete.
void delete_unless_at_end(EditorState& ed) {
    if (ed.curloc < ed.endloc) delete_char(ed);
}

// Extended keys by scan code; only F1 (0x3B) to Del (0x53) are looked up.
constexpr uint8_t kFirstExtendedScan = con::scan::kF1;
constexpr std::array<Command, 25> kExtendedKeys = {
    save_command,          // 0x3B F1
    load_command,          // 0x3C F2
    search,                // 0x3D F3
    replace,               // 0x3E F4
    next_finding,          // 0x3F F5
    nothing,               // 0x40 F6
    nothing,               // 0x41 F7
    nothing,               // 0x42 F8
    nothing,               // 0x43 F9
    nothing,               // 0x44 F10
    nothing,               // 0x45
    nothing,               // 0x46
    home,                  // 0x47 Home
    upline,                // 0x48 Up
    pageup,                // 0x49 PgUp
    nothing,               // 0x4A
    left,                  // 0x4B Left
    nothing,               // 0x4C
    right,                 // 0x4D Right
    nothing,               // 0x4E
    gotoend,               // 0x4F End
    downline,              // 0x50 Down
    pagedown,              // 0x51 PgDn
    nothing,               // 0x52 Ins
    delete_unless_at_end,  // 0x53 Del
};
static_assert(kFirstExtendedScan + kExtendedKeys.size() - 1 == con::scan::kDel);

// Keys with a character code that are commands; every other code, control
// characters and 128-255 included, is typed into the text.
struct ControlKey {
    uint8_t code;
    Command command;
};
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {con::ch::kBackspace, backspace},
    {con::ch::kCtrlK, kill_line},
    {con::ch::kEnter, split_line},
    {con::ch::kCtrlY, yank},
    {con::ch::kCtrlZ, nothing},  // the loop ends after it
}};

void dispatch(EditorState& ed, con::KeyWord key) {
    const uint8_t code = con::key_char(key);
    if (code == 0) {
        const auto index = static_cast<unsigned>(con::key_scan(key) - kFirstExtendedScan);
        if (index < kExtendedKeys.size()) kExtendedKeys[index](ed);
        return;
    }
    for (const ControlKey& k : kControlKeys) {
        if (k.code == code) {
            k.command(ed);
            return;
        }
    }
    insert_char(ed, code);
}

bool is_f1(con::KeyWord key) {
    return con::key_char(key) == 0 && con::key_scan(key) == con::scan::kF1;
}

// A name that does not fit `name` is not cut to a different file's name.
void refuse_long_name() {
    edit_clrscr();
    show_notice("File name longer than 79 characters: not opened.  Press a key.");
    ui::wait_for_any_key();
}

}  // namespace

void edit(EditorState& ed, const char* fname) {
    if (std::strlen(fname) >= kNameSize) {
        refuse_long_name();
        return;
    }
    dos::FileCause cause = dos::FileCause::kNone;
    const bool loaded = load(ed, fname, &cause);
    if (!loaded) clear_text(ed);
    std::strcpy(ed.name, fname);
    withdraw_overwrite_offer(ed);

    edit_clrscr();
    ed.scrnx = 0;
    ed.scrny = 0;
    display_scrn(0, 0, ed.curloc);
    help();
    const std::string notice = notice_after_load(ed, loaded, cause);
    if (!notice.empty()) show_notice(notice.c_str());
    end_key_paint(ed);
    gotoxy(0, 0);

    for (;;) {
        const con::KeyWord key = con::read_key();
        if (!is_f1(key)) withdraw_overwrite_offer(ed);
        dispatch(ed, key);
        end_key_paint(ed);
        gotoxy(ed.scrnx, ed.scrny);
        if (con::key_char(key) == con::ch::kCtrlZ) return;
    }
}

}  // namespace editor
