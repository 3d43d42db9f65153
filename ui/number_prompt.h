// The full-screen number prompts: a number typed on the console, refused
// and asked again until it fits. The prompts differ only in what the rules
// below say.
#pragma once

#include <optional>

#include "console/typed_input.h"

namespace ui {

struct NumberPrompt {
    con::NumberRules rules;
    const char* refusal;                      // shown on a new row before the prompt comes again
    std::optional<long long> without_digits;  // what an entry without digits gives; none: refused
};

// Prints `prompt` and reads a number by the rules; nothing when the operator
// cancels with Esc.
std::optional<long long> ask_number(const char* prompt, const NumberPrompt& how);

}  // namespace ui
