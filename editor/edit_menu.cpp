#include "editor/edit_menu.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "bbs/config.h"
#include "bbs/menu.h"
#include "bbs/number_prompt.h"
#include "bbs/screen_text.h"
#include "console/services.h"
#include "editor/edit.h"
#include "editor/state.h"

namespace editor {

namespace {

// The path buffer holds the longest directory (68) with the longest name.
constexpr size_t kPathSize = 121;

struct MenuFile {
    char key;
    const char* label;
    const char* path_format;  // "%s" directory, "%d" group number
    bool asks_group;
};
constexpr MenuFile kFiles[] = {
    {'1', "Edit BBSLIST.NET", "%sBBSLIST.NET", false},
    {'2', "Edit BBSLIST.x", "%sBBSLIST.%d", true},
    {'3', "Edit CONNECT.NET", "%sCONNECT.NET", false},
    {'4', "Edit CONNECT.x", "%sCONNECT.%d", true},
    {'5', "Edit CALLOUT.NET", "%sCALLOUT.NET", false},
};

// The group number of one visit: an entry without a number keeps the last
// one typed; before any number was typed it is asked for again. A number the
// menu cannot hold in its 16 bits is refused and asked for again.
class GroupNumber {
  public:
    int16_t ask() {
        // The rest of an entry after its number goes with it: none of it may
        // reach the editor as typing.
        const bbs::NumberRules rules{INT16_MIN, INT16_MAX,
                                     "Please enter a group number from -32768 to 32767.",
                                     bbs::AfterDigits::kDropped, last_};
        // Without Esc cancelling, the prompt always ends with a number.
        last_ = bbs::ask_number("\n\r[Group Number]> ", rules);
        return static_cast<int16_t>(*last_);
    }

  private:
    std::optional<long long> last_;
};

// A path the editor cannot keep whole is not cut to another file's name.
void refuse_long_path() {
    con::cprintf("\n\rThe path is longer than 79 characters: not opened.  Press a key.");
    con::getch();
}

void edit_file(const MenuFile& file, GroupNumber& group) {
    const int16_t number = file.asks_group ? group.ask() : 0;
    char path[kPathSize];
    const std::string dir = bbs::network_dir();
    const int length = file.asks_group
                           ? std::snprintf(path, sizeof path, file.path_format, dir.c_str(), number)
                           : std::snprintf(path, sizeof path, file.path_format, dir.c_str());
    if (length < 0 || static_cast<size_t>(length) >= kNameSize) {
        refuse_long_path();
        return;
    }
    bbs::reset_screen();
    edit(path);
}

}  // namespace

void edit_menu() {
    GroupNumber group;
    bbs::Menu menu{bbs::kWideTitle, "Editor  Sub-System", bbs::MenuStyle::kSubSystem, {}};
    for (const MenuFile& file : kFiles)
        menu.items.push_back({file.key, file.label, [&file, &group] { edit_file(file, group); }});
    menu.items.push_back({'Q', "Quit to Main Menu", nullptr});
    bbs::run_menu(menu);
}

}  // namespace editor
