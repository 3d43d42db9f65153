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

inline const Rows kUpdateMenu = {
    {0, std::string(29, ' ') + "Quorvan  Version 3.0"},
    {1, std::string(30, ' ') + "Update  Sub-System"},
    {5, "        [1]  Full Update                         [2]  Partial Update"},
    {6, "        [3]  Subs List Update                    [4]  Send Other File"},
    {7, "        [Q]  Quit to Main Menu"},
    {14, "[Command]>"},
};

}  // namespace expected_screens
