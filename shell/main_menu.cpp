#include "shell/main_menu.h"

#include <cstdio>
#include <string>

#include "console/services.h"
#include "editor/edit_menu.h"
#include "ui/key_answers.h"
#include "ui/menu.h"
#include "ui/screen_text.h"
#include "update/update_menu.h"

namespace shell {

namespace {

// "%s  %s  @%u": the BBS's name, the network's name and this BBS's node
// number. The fields hold at most 50, 15 and 5 characters (77 when a field
// lacks its NUL), so the line always fits the 80 characters of its buffer.
std::string identification_line(const bbs::RunRecord& run) {
    char line[81];
    std::snprintf(line, sizeof line, "%s  %s  @%u", run.board_name.c_str(),
                  run.network_name.c_str(), run.sysnum);
    return line;
}

// The rows below the key prompt, and how much of a row a note takes before
// it goes on on the next (the console would wrap, or scroll at row 24).
constexpr int kFirstNoteRow = 19;
constexpr size_t kNoteRowWidth = con::kCols - 1;

// Each note from the start of a row, as many rows as it takes, as far as
// the screen goes.
void show_notes(const std::vector<std::string>& notes) {
    int row = kFirstNoteRow;
    for (const std::string& note : notes) {
        for (size_t at = 0; at < note.size() && row < con::kRows; at += kNoteRowWidth, ++row) {
            con::bios_set_cursor(row, 0);
            con::cprintf("%s", note.substr(at, kNoteRowWidth).c_str());
        }
    }
}

}  // namespace

void title_screen(const bbs::RunRecord& run, const std::vector<std::string>& notes) {
    ui::color_screen(ui::kScreenFore, ui::kScreenBack);
    ui::center(ui::kScreenFore, ui::kScreenBack, ui::kTitle);
    ui::cnl(2);
    ui::center(ui::kScreenFore, ui::kScreenBack, identification_line(run).c_str());
    ui::cnl(13);
    ui::center(ui::kScreenFore, ui::kScreenBack, "[ZQJ] Press a key to continue. [ZQJ]");
    show_notes(notes);
    ui::wait_for_any_key();
}

void main_menu(const bbs::RunRecord& run, editor::EditorState& ed) {
    ui::run_menu({ui::kTitle,
                  "Main Menu",
                  ui::MenuStyle::kMain,
                  {
                      {'E', "Editor Sub-System", [&] { editor::edit_menu(run, ed); }},
                      {'U', "Update Sub-System", [&run] { update::update_menu(run); }},
                      {'Q', "Quit to DOS", nullptr},
                  }});
}

void logout() {
    ui::reset_screen();
    con::clrscr();
    ui::center(con::color::kLightGray, con::color::kBlack, ui::kWideTitle);
    ui::reset_screen();
}

}  // namespace shell
