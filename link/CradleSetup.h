#pragma once

#include "link/Clock.h"
#include "link/Port.h"

#include <array>

namespace kestrin {

// Where the stand-alone downloader's cradle set-up differs; the defaults
// are the designer's.
struct CradleOptions {
    // The wait between steps until the cradle first answers, and again
    // after an answer at 9600 bit/s; 100 ms otherwise.
    int firstDelayMs = 200;
    std::array<int, 5> probeOrder = {9600, 115200, 57600, 38400, 19200};

    // Every wait 100 ms; probes at 9600, 115200, 38400, 57600, 19200.
    static CradleOptions Downloader();
};

// Switches the terminal's infrared cradle to the speed of `baudIndex`
// (0..4): finds the speed it answers at, sends it the new speed and leaves
// `line` at that speed with DTR and RTS on (applied to the port). Returns
// false when the cradle answers at no speed.
bool CradleSetup(Port& port, Clock& clock, LineSettings& line, int baudIndex, const CradleOptions& options = {});

}  // namespace kestrin
