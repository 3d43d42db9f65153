// Keystroke latency as a user feels it over a fast line: qv30's list editor,
// `vim -u NONE -N` and `nano --ignorercfile` each run in an 80 x 25 pty
// (TERM=xterm-256color) on the same 400-line node list, and for every key
// the time from writing it to the master until the last byte of the
// program's answer has arrived is taken (reading until 2 ms of quiet; the
// quiet is not counted). The three programs get their keys in turn, cycle
// by cycle, so that load on the machine hits them alike.
//
// Figures: Down, Right, PgDn, a character typed mid-line, and the Enter
// that ends a search (F3 in qv30) for a string found only on the last line;
// median and 99th percentile over at least 200 keys each.
//
// Usage: key_latency [QV30_BINARY] [--screens]   (--screens: the last screen
// of each program, to see that all three did the same)
// Exits 1 when a goal is missed: qv30's median and 99th percentile each no
// higher than the lower of vim's and nano's, for every key.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/bbs_files.h"
#include "tests/support/pty_harness.h"
#include "tests/support/scratch_bbs.h"

namespace {

using e2e::PtyOptions;
using e2e::PtySession;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr microseconds kQuiet(2000);
// Unmeasured keys (the way back, prompts) wait longer, so that the measured
// key meets a program that has finished.
constexpr microseconds kSettleQuiet(5000);
constexpr milliseconds kNoAnswer(200);  // an unmeasured key that draws nothing

constexpr int kKeysPerFigure = 200;
constexpr int kLines = 400;  // 28,800 bytes with CR LF: within qv30's buffer
constexpr int kWidth = 70;
constexpr const char* kLastLineWord = "Zyzzyva";

constexpr const char* kDown = "\x1bOB";
constexpr const char* kUp = "\x1bOA";
constexpr const char* kRight = "\x1bOC";
constexpr const char* kLeft = "\x1bOD";
constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kPgUp = "\x1b[5~";
constexpr const char* kHome = "\x1bOH";
constexpr const char* kF3 = "\x1bOR";
constexpr const char* kBackspace = "\x7f";

// Node-list lines whose fields differ from line to line as in a real list;
// only the last one holds kLastLineWord.
std::vector<std::string> node_lines() {
    static const char* const kWords[] = {
        "Amber",  "Basin",   "Copper",  "Delta",   "Ember",  "Falcon", "Granite", "Harbor",
        "Iron",   "Juniper", "Kestrel", "Lantern", "Meadow", "Nimbus", "Orchid",  "Prairie",
        "Quarry", "Raven",   "Summit",  "Thistle", "Umber",  "Valley", "Willow",  "Yarrow"};
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    std::vector<std::string> lines;
    for (int n = 1; n <= kLines; ++n) {
        std::string line = "@" + std::to_string(next() % 20000) + " *" +
                           std::to_string(next() % 900 + 100) + "-" +
                           std::to_string(n * 7 % 1000 + 1000).substr(1) + " #14400 [";
        if (n == kLines) line += kLastLineWord;
        while (line.size() < kWidth) line += std::string(" ") + kWords[(next() >> 8) % 24];
        lines.push_back(line.substr(0, kWidth));
    }
    return lines;
}

// A configured BBS whose BBSLIST.NET holds `lines` (CR LF) for qv30, and
// the same lines as nodes.txt (LF) for the others.
void make_bbs(const test_support::ScratchBbs& bbs, const std::vector<std::string>& lines) {
    bbs.write("CONFIG.DAT", test_support::config_dat("DATA\\"));
    bbs.write("QV30.CFG",
              test_support::qv30_cfg(
                  {.boardname = "Bench BBS", .name = "DemoNet", .dir = "NET1\\", .sysnum = 1}));
    std::string dos_text, unix_text;
    for (const std::string& l : lines) {
        dos_text += l + "\r\n";
        unix_text += l + "\n";
    }
    bbs.write("NET1/BBSLIST.NET", std::vector<uint8_t>(dos_text.begin(), dos_text.end()));
    bbs.write("nodes.txt", std::vector<uint8_t>(unix_text.begin(), unix_text.end()));
}

// One key of a cycle; only measured ones are timed into the figure.
struct Step {
    std::string keys;
    bool measured;
};
using Cycle = std::vector<Step>;

Cycle repeat(const std::string& keys, int times, bool measured) {
    return Cycle(static_cast<size_t>(times), Step{keys, measured});
}
Cycle operator+(Cycle a, const Cycle& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Cycle measured(const std::string& keys) {
    return {{keys, true}};
}
Cycle unmeasured(const std::string& keys) {
    return {{keys, false}};
}

// What each editor is sent for one figure: once to get into place, then a
// cycle repeated until the figure has its keys.
struct Plan {
    Cycle setup;
    Cycle cycle;
};

struct Figure {
    const char* name;
    int cycles;
    std::vector<Plan> plans;  // one per editor, in the order of kEditors
};

// The editors in the order of the columns.
constexpr size_t kQv30 = 0, kVim = 1, kNano = 2, kEditorCount = 3;
const char* const kEditorNames[kEditorCount] = {"qv30", "vim", "nano"};

std::vector<Figure> figures() {
    const std::string word = kLastLineWord;
    // One measured key per cycle, so that the editors take turns key by
    // key; the way back is not timed. Down and Right stay inside the window
    // and the line.
    const Plan down{{}, measured(kDown) + unmeasured(kUp)};
    const Plan right{{}, measured(kRight) + unmeasured(kLeft)};
    const Plan pgdn{{}, measured(kPgDn) + unmeasured(kPgUp)};
    // The character is typed at column 35 of the fifth line and taken back.
    const Cycle to_mid_line = repeat(kDown, 4, false) + repeat(kRight, 35, false);
    const Cycle typing = measured("x") + unmeasured(kBackspace);
    return {
        {"Down", kKeysPerFigure, {down, down, down}},
        {"Right", kKeysPerFigure, {right, right, right}},
        {"PgDn", kKeysPerFigure, {pgdn, pgdn, pgdn}},
        {"search to the last line (Enter)",
         kKeysPerFigure,
         {{{}, unmeasured(kHome) + unmeasured(kF3) + unmeasured(word) + measured("\r")},
          {{}, unmeasured("gg") + unmeasured("/" + word) + measured("\r")},
          {{}, unmeasured("\x1b\\") + unmeasured("\x17") + unmeasured(word) + measured("\r")}}},
        {"character typed mid-line",
         kKeysPerFigure,
         {{unmeasured(kHome) + to_mid_line, typing},
          {unmeasured("gg") + to_mid_line + unmeasured("i"), typing},
          {unmeasured("\x1b\\") + to_mid_line, typing}}},
    };
}

struct Editor {
    Editor(const std::vector<std::string>& argv, const PtyOptions& options)
        : session(argv, options) {}
    PtySession session;
    std::map<std::string, std::vector<double>> micros;  // per figure
    int silent = 0;                                     // measured keys that drew nothing
};

void run_steps(Editor& e, const Cycle& steps, const std::string& figure) {
    for (const Step& s : steps) {
        const auto took = e.session.time_reply(s.keys, s.measured ? kQuiet : kSettleQuiet,
                                               s.measured ? milliseconds(1000) : kNoAnswer);
        if (!s.measured) continue;
        if (took) {
            e.micros[figure].push_back(std::chrono::duration<double, std::micro>(*took).count());
        } else {
            ++e.silent;
        }
    }
}

// Past the title, E at the main menu, 1 (BBSLIST.NET) at the list menu.
bool into_the_editor(PtySession& qv30) {
    if (!qv30.wait_for_text("Press a key to continue.")) return false;
    qv30.send(" ");
    if (!qv30.wait_for_text("Main Menu")) return false;
    qv30.send("E");
    if (!qv30.wait_for_text("[Command]>")) return false;
    qv30.settle();
    qv30.send("1");
    return qv30.wait_for_text("@");
}

// Nearest rank.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::max<size_t>(rank, 1) - 1];
}

}  // namespace

int main(int argc, char** argv) {
    std::string qv30 = QV30_BINARY;
    bool show_screens = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--screens") {
            show_screens = true;
        } else {
            qv30 = argv[i];
        }
    }
    test_support::ScratchBbs bbs{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
    make_bbs(bbs, node_lines());
    PtyOptions options;
    options.cwd = std::filesystem::current_path().string();

    std::deque<Editor> editors;
    editors.emplace_back(std::vector<std::string>{qv30}, options);
    editors.emplace_back(std::vector<std::string>{"vim", "-u", "NONE", "-N", "-i", "NONE", "-c",
                                                  "set backspace=indent,eol,start", "nodes.txt"},
                         options);
    editors.emplace_back(std::vector<std::string>{"nano", "--ignorercfile", "nodes.txt"}, options);
    if (!into_the_editor(editors[kQv30].session) || !editors[kVim].session.wait_for_text("@") ||
        !editors[kNano].session.wait_for_text("@")) {
        std::fprintf(stderr, "an editor did not show the file (are vim and nano installed?)\n");
        return 1;
    }
    for (Editor& e : editors) e.session.settle(milliseconds(300));

    bool all_met = true;
    std::printf("keystroke latency in microseconds, 80 x 25 pty, TERM=xterm-256color\n");
    for (const Figure& f : figures()) {
        for (size_t k = 0; k < kEditorCount; ++k) run_steps(editors[k], f.plans[k].setup, "");
        for (int c = 0; c < f.cycles; ++c) {
            for (size_t k = 0; k < kEditorCount; ++k)
                run_steps(editors[k], f.plans[k].cycle, f.name);
        }
        double p50[kEditorCount], p99[kEditorCount];
        size_t keys = 0;
        for (size_t k = 0; k < kEditorCount; ++k) {
            const std::vector<double>& v = editors[k].micros[f.name];
            if (v.empty()) {
                std::fprintf(stderr, "%s drew nothing for %s\n", kEditorNames[k], f.name);
                return 1;
            }
            keys = v.size();
            p50[k] = percentile(v, 50);
            p99[k] = percentile(v, 99);
        }
        const bool met = p50[kQv30] <= std::min(p50[kVim], p50[kNano]) &&
                         p99[kQv30] <= std::min(p99[kVim], p99[kNano]);
        all_met = all_met && met;
        std::printf(
            "latency %s: %zu keys; p50 qv30 %.1f vim %.1f nano %.1f; "
            "p99 qv30 %.1f vim %.1f nano %.1f; goal %s\n",
            f.name, keys, p50[kQv30], p50[kVim], p50[kNano], p99[kQv30], p99[kVim], p99[kNano],
            met ? "met" : "MISSED");
    }
    for (size_t k = 0; k < kEditorCount; ++k) {
        if (editors[k].silent > 0)
            std::printf("%s drew nothing for %d measured keys\n", kEditorNames[k],
                        editors[k].silent);
    }
    if (show_screens) {
        for (size_t k = 0; k < kEditorCount; ++k)
            std::printf("--- %s\n%s\n", kEditorNames[k],
                        editors[k].session.screen().text().c_str());
    }
    std::printf("%s\n", all_met ? "all goals met" : "GOAL MISSED");
    return all_met ? 0 : 1;
}
