#pragma once

#include <string>

namespace kestrin {

// The suite's icon (IconDrawing.h) as an SVG document, installed in the
// hicolor icon theme.
std::string IconSvg();

}  // namespace kestrin
