/*
 * Reads console entries in a loop until one yields a number or a cancel; other entries print the
 * refusal and bring the prompt back.
 */
#include "ui/number_prompt.h"

#include "console/services.h"

namespace ui {

std::optional<long long> ask_number(const char* prompt, const NumberPrompt& how) {
    for (;;) {
        con::cprintf("%s", prompt);
        const con::TypedNumber n = con::read_number(how.rules);
        switch (n.kind) {
            case con::TypedNumber::Kind::kNumber:
                return n.value;
            case con::TypedNumber::Kind::kCancelled:
                return std::nullopt;
            case con::TypedNumber::Kind::kNoDigits:
                // Tests presence, not value, so a default of 0 is returned too, without a range
                // check here.
                if (how.without_digits) return how.without_digits;
                break;
            case con::TypedNumber::Kind::kRefused:
                break;
        }
        con::cprintf("\n\r%s", how.refusal);
    }
}

}  // namespace ui
