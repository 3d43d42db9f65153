/*
 * Answers prompts from single con::getch codes, keeping no state.
 */
#include "ui/key_answers.h"

#include "console/services.h"

namespace ui {

bool answered_yes() {
    const int key = con::getch();
    return key == 'Y' || key == 'y';
}

void wait_for_any_key() {
    // The code is dropped, whichever key.
    con::getch();
}

}  // namespace ui
