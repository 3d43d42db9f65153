// F4's text change on a full buffer, against one memcpy of the whole buffer
// measured in the same run, and against replacing one character at a time
// (remove the match, open a gap per inserted character), which is what the
// one-pass replacing must give and what it replaces.
//
// Each replace benchmark reports "x_memcpy": its time per run divided by the
// time of one memcpy of the 32000-byte buffer, measured just before it. The
// goal for the one-pass replacing is at most 20 ("goal_x_memcpy").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "editor/replace_text.h"
#include "editor/state.h"
#include "editor/text_shift.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    size_t length;
    const char* find;
    const char* with;
};
// aa by b on a full buffer of a; a by ab on 15000 a (the result is 30000).
constexpr Case kShrink = {editor::kMaxText, "aa", "b"};
constexpr Case kGrow = {15000, "a", "ab"};

editor::EditorState text_state;
char source[editor::kBufSize];
char copy_target[editor::kBufSize];

void set_text(size_t length) {
    editor::EditorState& ed = text_state;
    std::memset(ed.buf, 'a', length);
    ed.buf[length] = '\0';
    ed.endloc = ed.buf + length;
    ed.curloc = ed.buf;
}

void copy_whole_buffer() {
    char* to = copy_target;
    const char* from = source;
    benchmark::DoNotOptimize(to);
    benchmark::DoNotOptimize(from);
    std::memcpy(to, from, sizeof source);
    benchmark::ClobberMemory();
}

double memcpy_seconds() {
    constexpr int kReps = 2000;
    std::memset(source, 'a', sizeof source);
    const auto t0 = Clock::now();
    for (int i = 0; i < kReps; ++i) {
        copy_whole_buffer();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count() / kReps;
}

// The description's way: scan, remove the match, insert one character at a
// time, each moving the rest of the text.
void replace_one_at_a_time(const char* find, const char* with) {
    const size_t find_len = std::strlen(find);
    char* p = text_state.curloc;
    for (;;) {
        while (*p != '\0' && std::strncmp(p, find, find_len) != 0) ++p;
        if (*p == '\0') return;
        editor::remove_chars(text_state, p, find_len);
        for (const char* c = with; *c != '\0'; ++c) {
            editor::open_gap(text_state, p, 1);
            *p++ = *c;
        }
    }
}

template <typename Replace>
void run_case(benchmark::State& state, const Case& c, Replace replace) {
    const double one_memcpy = memcpy_seconds();
    double total = 0;
    for (auto _ : state) {
        set_text(c.length);
        const auto t0 = Clock::now();
        replace(c);
        benchmark::ClobberMemory();
        const double t = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(t);
        total += t;
    }
    state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / one_memcpy;
}

constexpr double kOnePassGoal = 20;

void one_pass(const Case& c) {
    if (!editor::replace_all(text_state, text_state.curloc, c.find, c.with)) std::abort();
}
void one_at_a_time(const Case& c) {
    replace_one_at_a_time(c.find, c.with);
}

void BM_MemcpyWholeBuffer(benchmark::State& state) {
    std::memset(source, 'a', sizeof source);
    for (auto _ : state) {
        copy_whole_buffer();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof source));
}
BENCHMARK(BM_MemcpyWholeBuffer);

void BM_ReplaceOnePass_aa_by_b(benchmark::State& s) {
    run_case(s, kShrink, one_pass);
    s.counters["goal_x_memcpy"] = kOnePassGoal;
}
void BM_ReplaceOnePass_a_by_ab(benchmark::State& s) {
    run_case(s, kGrow, one_pass);
    s.counters["goal_x_memcpy"] = kOnePassGoal;
}
void BM_ReplaceOneAtATime_aa_by_b(benchmark::State& s) {
    run_case(s, kShrink, one_at_a_time);
}
void BM_ReplaceOneAtATime_a_by_ab(benchmark::State& s) {
    run_case(s, kGrow, one_at_a_time);
}
BENCHMARK(BM_ReplaceOnePass_aa_by_b)->UseManualTime();
BENCHMARK(BM_ReplaceOnePass_a_by_ab)->UseManualTime();
BENCHMARK(BM_ReplaceOneAtATime_aa_by_b)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceOneAtATime_a_by_ab)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
