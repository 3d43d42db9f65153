#include "editor/edit_menu.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "console/services.h"
#include "editor/edit.h"
#include "editor/state.h"
#include "ui/key_answers.h"
#include "ui/menu.h"
#include "ui/number_prompt.h"
#include "ui/screen_text.h"

namespace editor {

namespace {

struct MenuFile {
    char key;
    const char* label;
    const char* name_format;  // "%d" group number
    bool asks_group;
};
constexpr MenuFile kFiles[] = {
    {'1', "Edit BBSLIST.NET", "BBSLIST.NET", false}, {'2', "Edit BBSLIST.x", "BBSLIST.%d", true},
    {'3', "Edit CONNECT.NET", "CONNECT.NET", false}, {'4', "Edit CONNECT.x", "CONNECT.%d", true},
    {'5', "Edit CALLOUT.NET", "CALLOUT.NET", false},
};
// BBSLIST. and a group number of up to six characters.
constexpr size_t kFileNameSize = 16;

// The group number of one visit: an entry without a number keeps the last
// one typed; before any number was typed it is asked for again. A number the
// menu cannot hold in its 16 bits is refused and asked for again. Nothing
// when Esc goes back to the menu.
class GroupNumber {
  public:
    std::optional<int16_t> ask() {
        // The rest of an entry after its number goes with it: none of it may
        // reach the editor as typing.
        const ui::NumberPrompt how{{INT16_MIN, INT16_MAX, con::AfterDigits::kDropped},
                                   "Please enter a group number from -32768 to 32767.",
                                   last_};
        const std::optional<long long> typed = ui::ask_number("\n\r[Group Number]> ", how);
        if (!typed) return std::nullopt;
        last_ = typed;
        return static_cast<int16_t>(*typed);
    }

  private:
    std::optional<long long> last_;
};

// A path the editor cannot keep whole is not cut to another file's name.
void refuse_long_path() {
    con::cprintf("\n\rThe path is longer than 79 characters: not opened.  Press a key.");
    ui::wait_for_any_key();
}

void edit_file(const bbs::Network& network, EditorState& ed, const MenuFile& file,
               GroupNumber& group) {
    char file_name[kFileNameSize];
    if (file.asks_group) {
        const std::optional<int16_t> number = group.ask();
        if (!number) return;
        std::snprintf(file_name, sizeof file_name, file.name_format, *number);
    } else {
        std::snprintf(file_name, sizeof file_name, "%s", file.name_format);
    }
    // Saving a list that does not exist yet creates it.
    const std::string path = network.created_file(file_name).dos();
    if (path.size() >= kNameSize) {
        refuse_long_path();
        return;
    }
    ui::reset_screen();
    edit(ed, path.c_str());
}

}  // namespace

void edit_menu(const bbs::RunRecord& run, EditorState& ed) {
    const bbs::Network& network = run.network;
    ed.list_check = {run.tree, run.sysnum, network.file("BBSLIST.NET").host()};
    GroupNumber group;
    ui::Menu menu{ui::kWideTitle, "Editor  Sub-System", ui::MenuStyle::kSubSystem, {}};
    for (const MenuFile& file : kFiles)
        menu.items.push_back({file.key, file.label, [&network, &ed, &file, &group] {
                                  edit_file(network, ed, file, group);
                              }});
    menu.items.push_back({'Q', "Quit to Main Menu", nullptr});
    ui::run_menu(menu);
}

}  // namespace editor
