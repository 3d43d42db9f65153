#include "ui/screen_text.h"

#include <cstring>

#include "console/services.h"

namespace ui {

namespace {
// Texts are centred on 78 columns, not 80: they sit one column left of the
// true centre, as the menus always have.
constexpr int kCentringWidth = 78;
}  // namespace

void center(int fore, int back, const char* text) {
    const int blanks = (kCentringWidth - static_cast<int>(std::strlen(text))) / 2;
    con::textcolor(fore);
    con::textbackground(back);
    for (int i = 0; i < blanks; ++i) con::cprintf(" ");
    con::cprintf("%s", text);
    con::clreol();
    con::cprintf("\n\r");
}

void cnl(int x) {
    for (int i = 0; i < x; ++i) con::cprintf("\n\r");
}

void color_screen(int fore, int back) {
    con::textcolor(fore);
    con::textbackground(back);
    con::clrscr();
}

void reset_screen() {
    con::textcolor(con::color::kLightGray);
    con::textbackground(con::color::kBlack);
    con::printf("\n\n");
}

}  // namespace ui
