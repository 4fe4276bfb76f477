/*
 * Keeps the one shared window-opener table.
 */
#include "ui/controls/window_openers.h"

namespace controls {

WindowOpeners& openers() {
    // Built on the first call; every caller gets the same table.
    static WindowOpeners table;
    return table;
}

}  // namespace controls
