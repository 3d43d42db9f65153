// Screens as the operator sees them, kept once for every test of them: the
// in-memory menu tests and the terminal tests read them from here. Each is
// its rows that are not blank, without their trailing blanks; every other
// row is blank. A key added to a menu changes its screen here, and the
// tests that fail name this file.
#pragma once

#include <map>
#include <string>

namespace expected_screens {

using Rows = std::map<int, std::string>;

// Where a test's message points when a screen differs.
inline constexpr char kWhere[] = "(expected screens: tests/support/expected_screens.h)";

inline const Rows kMainMenu = {
    {0, std::string(29, ' ') + "Quorvan Version 3.0"},
    {1, std::string(34, ' ') + "Main Menu"},
    {8, std::string(6, ' ') + "[E] Editor Sub-System                        [U] Update Sub-System"},
    {11, std::string(31, ' ') + "[Q] Quit to DOS"},
    {18, "[Command]>"},
};

inline const Rows kUpdateMenu = {
    {0, std::string(29, ' ') + "Quorvan  Version 3.0"},
    {1, std::string(30, ' ') + "Update  Sub-System"},
    {5, "        [1]  Full Update                         [2]  Partial Update"},
    {6, "        [3]  Subs List Update                    [4]  Send Other File"},
    {7, "        [Q]  Quit to Main Menu"},
    {14, "[Command]>"},
};

inline const Rows kEditMenu = {
    {0, std::string(29, ' ') + "Quorvan  Version 3.0"},
    {1, std::string(30, ' ') + "Editor  Sub-System"},
    {5, "        [1]  Edit BBSLIST.NET                    [2]  Edit BBSLIST.x"},
    {6, "        [3]  Edit CONNECT.NET                    [4]  Edit CONNECT.x"},
    {7, "        [5]  Edit CALLOUT.NET                    [Q]  Quit to Main Menu"},
    {14, "[Command]>"},
};

// The whole 25-row screen of `rows`, one line per row, as a test's frame
// holds it.
inline std::string screen_text(const Rows& rows) {
    std::string text;
    for (int y = 0; y < 25; ++y) {
        if (y > 0) text += '\n';
        if (const auto it = rows.find(y); it != rows.end()) text += it->second;
    }
    return text;
}

}  // namespace expected_screens
