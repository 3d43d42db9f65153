// The menus as tables: each row is a key, the text drawn for it and what it
// does, so what a menu shows and what it does cannot drift apart.
#pragma once

#include <functional>
#include <vector>

namespace ui {

struct MenuItem {
    char key;                      // a digit or an upper-case letter; lower case picks it too
    const char* label;             // drawn after "[key]"
    std::function<void()> action;  // empty: the key leaves the menu
};

enum class MenuStyle {
    kMain,       // pairs "[E] Editor Sub-System" with a gap, two blank rows between pairs
    kSubSystem,  // "[1]  Full Update" in two fixed columns, one row after another
};

struct Menu {
    const char* title;
    const char* subtitle;
    MenuStyle style;
    std::vector<MenuItem> items;  // drawn two to a row, left to right
};

void draw_menu(const Menu& menu);

// Draws the menu and runs what each key picks, until a key without an
// action. Keys are taken as getch gives them: an extended key's scan code
// counts as a character, so PgDn (81, a "Q") leaves a menu too.
void run_menu(const Menu& menu);

}  // namespace ui
