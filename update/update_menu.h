// The update menu, the second service of the main menu.
#pragma once

namespace update {

// Runs until the operator presses Q. Registers the archives' clean-up for a
// hang-up or SIGTERM on its first call.
void update_menu();

}  // namespace update
