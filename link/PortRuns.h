#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// How a port is named in the lines of a run over several ports: "COM3
// /dev/ttyUSB2" when it was named by its COM number, else its device.
std::string PortLabel(std::string_view name, const std::string& device);

// The outcome of one port's transfer on one line, from the texts it showed
// (messages, and the questions that report a result): each text's first
// line, and its second part's first line unless that is a question; joined
// by blanks.
std::string OutcomeLine(const std::vector<std::string>& said);

// `text` with "PREFIX: " before each of its lines, so that the lines of
// ports served at once can be told apart.
std::string Prefixed(std::string_view prefix, std::string_view text);

} // namespace kestrin
