// What the shell's screens cost on a real terminal: qv30 runs in an 80 x 25
// pty (TERM=xterm-256color) on a configured BBS, and the bytes it writes are
// counted for the first paint of the title screen, the first paint of the
// main menu and a redraw of the unchanged menu (a key without action). The
// time from exec to the title screen shown is measured beside
// `vim -u NONE -N` started in the same pty in the same run.
//
// Usage: shell_bytes [QV30_BINARY]
// Exits 1 when a goal is missed: redraw <= 32 bytes, each first paint <= 512,
// qv30 no slower to show its first screen than vim.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bbs/records.h"
#include "tests/support/bbs_files.h"
#include "tests/support/pty_harness.h"
#include "tests/support/scratch_bbs.h"

namespace {

using e2e::PtyOptions;
using e2e::PtySession;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr size_t kRedrawGoal = 32;
constexpr size_t kFirstPaintGoal = 512;
constexpr int kTimedStarts = 31;
constexpr int kIdleKeys = 10;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void make_configured_bbs(const test_support::ScratchBbs& bbs) {
    bbs.write("CONFIG.DAT", test_support::config_dat("DATA\\"));
    bbs.write(
        "QV30.CFG",
        test_support::qv30_cfg(
            {.boardname = "Quorvan Demo BBS", .name = "DemoNet", .dir = "NET1\\", .sysnum = 1}));
}

// Milliseconds from exec until `shown` appears on the screen; -1 if never.
double time_to_first_screen(const std::vector<std::string>& argv, const PtyOptions& options,
                            const char* shown) {
    const auto start = Clock::now();
    PtySession s(argv, options);
    if (!s.wait_for_text(shown)) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct PaintBytes {
    size_t title = 0, menu = 0, redraw_max = 0;
    bool ok = false;
};

PaintBytes count_paint_bytes(const std::string& qv30, const PtyOptions& options) {
    PaintBytes b;
    PtySession s({qv30}, options);
    if (!s.wait_for_text("Press a key to continue.")) return b;
    s.settle();
    b.title = s.bytes_written();
    s.mark();
    s.send("x");
    if (!s.wait_for_text("Main Menu")) return b;
    s.settle();
    b.menu = s.bytes_since_mark();
    for (int i = 0; i < kIdleKeys; ++i) {
        s.mark();
        s.send("5");
        s.settle(milliseconds(100));
        b.redraw_max = std::max(b.redraw_max, s.bytes_since_mark());
    }
    s.send("q");
    b.ok = s.wait_exit().has_value();
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string qv30 = argc > 1 ? argv[1] : QV30_BINARY;
    test_support::ScratchBbs bbs{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
    make_configured_bbs(bbs);
    PtyOptions options;
    options.cwd = std::filesystem::current_path().string();

    const PaintBytes b = count_paint_bytes(qv30, options);
    if (!b.ok) {
        std::fprintf(stderr, "qv30 did not run through its screens\n");
        return 1;
    }

    std::vector<double> qv30_ms, vim_ms;
    for (int i = 0; i < kTimedStarts; ++i) {  // interleaved, so load hits both alike
        qv30_ms.push_back(time_to_first_screen({qv30}, options, "Press a key to continue."));
        vim_ms.push_back(
            time_to_first_screen({"vim", "-u", "NONE", "-N"}, options, "VIM - Vi IMproved"));
    }
    if (*std::min_element(vim_ms.begin(), vim_ms.end()) < 0) {
        std::fprintf(stderr, "vim did not show its screen (is vim installed?)\n");
        return 1;
    }
    const double qv30_median = median(qv30_ms), vim_median = median(vim_ms);

    const bool redraw_ok = b.redraw_max <= kRedrawGoal;
    const bool paint_ok = b.title <= kFirstPaintGoal && b.menu <= kFirstPaintGoal;
    const bool time_ok = qv30_median <= vim_median;
    std::printf("first paint, title screen   %5zu bytes  (goal <= %zu)\n", b.title,
                kFirstPaintGoal);
    std::printf("first paint, main menu      %5zu bytes  (goal <= %zu)\n", b.menu, kFirstPaintGoal);
    std::printf("redraw, unchanged menu      %5zu bytes  (most of %d keys; goal <= %zu)\n",
                b.redraw_max, kIdleKeys, kRedrawGoal);
    std::printf(
        "exec to first screen, median of %d: qv30 %.2f ms, vim -u NONE -N %.2f ms, ratio %.2f\n",
        kTimedStarts, qv30_median, vim_median, qv30_median / vim_median);
    const bool all_ok = redraw_ok && paint_ok && time_ok;
    std::printf("%s\n", all_ok ? "all goals met" : "GOAL MISSED");
    return all_ok ? 0 : 1;
}
