// The full-screen number prompts: a number typed on the console, refused
// and asked again until it fits. The prompts differ only in what the rules
// below say.
#pragma once

#include <optional>

namespace ui {

enum class AfterDigits {
    // Text after the number refuses the entry; it is taken up to its Enter,
    // echoed, and Esc anywhere cancels the prompt.
    kRefused,
    // Text after the number, up to its Enter, goes with it unseen, so none of
    // it reaches the next screen as typing.
    kDropped,
};

struct NumberRules {
    long long min;
    long long max;
    const char* refusal;  // shown on a new row before the prompt comes again
    AfterDigits after_digits;
    std::optional<long long> without_digits;  // what an entry without digits gives; none: refused
};

// Prints `prompt` and reads a number by the rules; nothing when the operator
// cancels with Esc (kRefused only).
std::optional<long long> ask_number(const char* prompt, const NumberRules& rules);

}  // namespace ui
