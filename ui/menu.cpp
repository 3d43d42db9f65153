#include "ui/menu.h"

#include <string>

#include "console/services.h"
#include "ui/screen_text.h"

namespace ui {

namespace {

struct Layout {
    const char* key_gap;  // between "[key]" and the label
    const char* indent;   // before each row
    size_t left_width;    // the left cell is padded to it when a right one follows
    size_t right_width;   // the right cell, or its blank place, is padded to it
    int rows_before;      // blank rows between the subtitle and the items
    int rows_between;     // blank rows between two item rows
};

// The widths keep every row the length it has always had, so the centred
// rows stand where the operators know them.
constexpr Layout kMainLayout{" ", "", 45, 0, 6, 2};
constexpr Layout kSubSystemLayout{"  ", "  ", 41, 22, 3, 0};

const Layout& layout_of(MenuStyle style) {
    return style == MenuStyle::kMain ? kMainLayout : kSubSystemLayout;
}

std::string cell(const MenuItem& item, const Layout& layout) {
    return std::string("[") + item.key + "]" + layout.key_gap + item.label;
}

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string row_text(const MenuItem& left, const MenuItem* right, const Layout& layout) {
    std::string row = layout.indent;
    if (right) {
        row += padded(cell(left, layout), layout.left_width);
        row += padded(cell(*right, layout), layout.right_width);
    } else if (layout.right_width > 0) {
        row += padded(cell(left, layout), layout.left_width) + std::string(layout.right_width, ' ');
    } else {
        row += cell(left, layout);
    }
    return row;
}

bool picks(const MenuItem& item, int key) {
    return key == item.key || (item.key >= 'A' && item.key <= 'Z' && key == item.key - 'A' + 'a');
}

}  // namespace

void draw_menu(const Menu& menu) {
    const Layout& layout = layout_of(menu.style);
    color_screen(kScreenFore, kScreenBack);
    center(kScreenFore, kScreenBack, menu.title);
    center(kScreenFore, kScreenBack, menu.subtitle);
    cnl(layout.rows_before);
    for (size_t i = 0; i < menu.items.size(); i += 2) {
        if (i > 0) cnl(layout.rows_between);
        const MenuItem* right = i + 1 < menu.items.size() ? &menu.items[i + 1] : nullptr;
        center(kScreenFore, kScreenBack, row_text(menu.items[i], right, layout).c_str());
    }
    cnl(6);
    con::cprintf("[Command]> ");
}

void run_menu(const Menu& menu) {
    for (;;) {
        draw_menu(menu);
        // getch on purpose: an extended key is two keys here, and PgDn's scan
        // code 81, Q's code, leaves the menu as it always did.
        const int key = con::getch();
        for (const MenuItem& item : menu.items) {
            if (!picks(item, key)) continue;
            if (!item.action) return;
            item.action();
            break;
        }
    }
}

}  // namespace ui
