#pragma once

#include "link/Clock.h"
#include "link/Port.h"

namespace kestrin {

// Switches the terminal's infrared cradle to the speed of `baudIndex`
// (0..4): finds the speed it answers at, sends it the new speed and leaves
// `line` at that speed with DTR and RTS on (applied to the port). Returns
// false when the cradle answers at no speed.
bool CradleSetup(Port& port, Clock& clock, LineSettings& line, int baudIndex);

} // namespace kestrin
