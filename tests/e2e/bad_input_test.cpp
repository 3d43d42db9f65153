// Every prompt of the real qv30 given 500 characters, control characters
// and code-page-437 characters, then Enter: nothing overruns (the sanitizer
// build runs these too), the prompt says what it accepts, the rest of a bad
// entry goes nowhere else (no menu or editor acts on it), and the program
// goes on to a normal end after a good answer.
#include <gtest/gtest.h>

#include <functional>

#include "tests/e2e/scratch_bbs.h"

namespace {

using e2e::expect_text;
using e2e::kPatience;
using e2e::PtySession;
using e2e::ScratchBbs;

// 500 characters that begin like a number and go on as letters.
std::string long_entry() {
    const std::string cycle = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string s;
    while (s.size() < 500) s += cycle;
    return s.substr(0, 500);
}

// The control characters a terminal passes on in raw and in line mode alike
// (no interrupt, suspend, end-of-file, erase or flow control).
const std::string kControls = "\x01\x02\x05\x06\x07\x0b\x0c\x0e\x0f\x10\x14\x18\x19\x1d\x1e\x1f";

// Code page 437's letters, symbols and box characters as a UTF-8 terminal
// sends them.
const std::string kCp437 =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌"
    "▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙√ⁿ²■";

struct Entry {
    const char* name;
    std::string bytes;
};
const Entry kEntries[] = {{"Long", long_entry()}, {"Controls", kControls}, {"Cp437", kCp437}};

struct Prompt {
    const char* name;
    bool configured;                           // QV30.CFG exists; else the first run
    std::function<void(PtySession&)> reach;    // up to the prompt
    std::string says;                          // what the prompt answers a bad entry with
    std::function<void(PtySession&)> recover;  // a good answer, then a normal end
};

constexpr const char kCtrlZ[] = "\x1a";

void to_menu(PtySession& s, const char* key, const char* title) {
    e2e::title_to_main_menu(s);
    s.send(key);
    expect_text(s, title);
}

void to_node_prompt(PtySession& s) {
    e2e::title_to_update_menu(s);
    s.send("4");
    expect_text(s, "Please Enter Filename and Extention (EX: TEST.ZIP) :");
    s.send("TEST.ZIP\r");
    expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
}

void update_menu_to_end(PtySession& s) {
    expect_text(s, "Update  Sub-System");
    s.send("q");
    expect_text(s, "Main Menu");
    e2e::quit_from_main_menu(s);
}

void to_editor(PtySession& s) {
    to_menu(s, "e", "Editor  Sub-System");
    s.send("1");
    expect_text(s, "BBSLIST.NET line 0");
}

// The editor's prompt row after F-key `key`.
std::function<void(PtySession&)> editor_prompt(const std::string& key, const std::string& prompt) {
    return [=](PtySession& s) {
        to_editor(s);
        s.send(key);
        ASSERT_TRUE(
            s.wait_until([&] { return s.screen().row_text(24).starts_with(prompt); }, kPatience))
            << s.screen().row_text(24);
    };
}

const std::string kNumberPlease = "please type 0 to 65535.";
const std::string kNodeNumberPlease = "Please enter a number from 0 to 65535.";

std::vector<Prompt> prompts() {
    return {
        {"FirstRunGroup", false,
         [](PtySession& s) {
             expect_text(s, "Configure for this network [Y/N]?");
             s.send("y");
             expect_text(s, "Enter your group number, 0 for 'NET' :");
         },
         kNumberPlease,
         [](PtySession& s) {
             s.send("5\r");
             expect_text(s, "Enter your minor type (less than 65535):");
             s.send("5\r");
             expect_text(s, "Configuration Complete.  Press Any Key...");
             s.send("x");
             e2e::title_to_main_menu(s);
             e2e::quit_from_main_menu(s);
         }},
        {"FirstRunMinorType", false, [](PtySession& s) { e2e::first_run_to_minor_type(s); },
         kNumberPlease,
         [](PtySession& s) {
             s.send("5\r");
             expect_text(s, "Configuration Complete.  Press Any Key...");
             s.send("x");
             e2e::title_to_main_menu(s);
             e2e::quit_from_main_menu(s);
         }},
        {"EditorGroupNumber", true,
         [](PtySession& s) {
             to_menu(s, "e", "Editor  Sub-System");
             s.send("2");
             expect_text(s, "[Group Number]>");
         },
         "Please enter a group number from -32768 to 32767.",
         [](PtySession& s) {
             s.send("5\r");
             expect_text(s, "BBSLIST.5 line 0");
             e2e::editor_to_end(s);
         }},
        {"UpdateFileName", true,
         [](PtySession& s) {
             e2e::title_to_update_menu(s);
             s.send("4");
             expect_text(s, "Please Enter Filename and Extention (EX: TEST.ZIP) :");
         },
         "Only a file name of up to 15 characters, no path.",
         [](PtySession& s) {
             s.send("x");
             update_menu_to_end(s);
         }},
        {"NodeNumber", true, to_node_prompt, kNodeNumberPlease,
         [](PtySession& s) {
             s.send("5\r");
             update_menu_to_end(s);
         }},
        {"NodeCount", true,
         [](PtySession& s) {
             to_node_prompt(s);
             s.send("0\r");
             expect_text(s, "Number of Nodes to Update :");
         },
         kNodeNumberPlease,
         [](PtySession& s) {
             s.send("1\r");
             expect_text(s, "Enter Node 1 of 1 :");
             s.send("7\r");
             update_menu_to_end(s);
         }},
        {"NodeOfList", true,
         [](PtySession& s) {
             to_node_prompt(s);
             s.send("0\r2\r");
             expect_text(s, "Enter Node 1 of 2 :");
         },
         kNodeNumberPlease,
         [](PtySession& s) {
             s.send("7\r8\r");
             update_menu_to_end(s);
         }},
        // The editor's prompt row holds what fits and rings the bell for
        // the rest; a name that names nothing keeps the text.
        {"EditorLoadFileName", true, editor_prompt("\x1bOQ", "Enter Filename: "), "",
         e2e::editor_to_end},
        {"EditorSearchString", true, editor_prompt("\x1bOR", "Search String: "), "",
         e2e::editor_to_end},
        {"EditorReplaceString", true, editor_prompt("\x1bOS", "Enter String to Replace: "), "",
         [](PtySession& s) {
             ASSERT_TRUE(s.wait_until(
                 [&] { return s.screen().row_text(24).starts_with("Enter Replacement: "); },
                 kPatience))
                 << s.screen().row_text(24);
             s.send("\r");
             e2e::editor_to_end(s);
         }},
        {"EditorReplacement", true,
         [](PtySession& s) {
             editor_prompt("\x1bOS", "Enter String to Replace: ")(s);
             s.send("line\r");
             ASSERT_TRUE(s.wait_until(
                 [&] { return s.screen().row_text(24).starts_with("Enter Replacement: "); },
                 kPatience))
                 << s.screen().row_text(24);
         },
         "", e2e::editor_to_end},
    };
}

class BadEntry : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(BadEntry, BoundedAnsweredAndForgotten) {
    const Prompt prompt = prompts().at(std::get<0>(GetParam()));
    const Entry& entry = kEntries[std::get<1>(GetParam())];
    ScratchBbs bbs;
    if (prompt.configured) bbs.configure();
    bbs.put("NET/TEST.ZIP", std::string("a file to send"));
    const std::vector<std::string> net_before = bbs.entries("NET");
    const std::vector<std::string> bbs_before = bbs.entries(".");

    PtySession s({QV30_BINARY}, bbs.options());
    prompt.reach(s);
    if (HasFatalFailure()) return;
    s.send(entry.bytes + "\r");
    if (!prompt.says.empty()) expect_text(s, prompt.says);
    s.settle();
    // Whatever was echoed stayed on the screen's rows.
    EXPECT_LT(s.screen().cursor_y(), 25);
    prompt.recover(s);
    if (HasFatalFailure()) return;

    // No part of the entry acted as a menu key or was saved anywhere: only
    // what the good answers make is new.
    std::vector<std::string> net_after = bbs.entries("NET");
    std::erase(net_after, "PQV30.NET");
    EXPECT_EQ(net_after, net_before);
    std::vector<std::string> bbs_after = bbs.entries(".");
    if (!prompt.configured) std::erase(bbs_after, "QV30.CFG");
    EXPECT_EQ(bbs_after, bbs_before);
}

INSTANTIATE_TEST_SUITE_P(, BadEntry,
                         ::testing::Combine(::testing::Range<size_t>(0, prompts().size()),
                                            ::testing::Range<size_t>(0, std::size(kEntries))),
                         [](const auto& test_info) {
                             return std::string(prompts().at(std::get<0>(test_info.param)).name) +
                                    kEntries[std::get<1>(test_info.param)].name;
                         });

}  // namespace
