#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrin {

// Where the user guide's first page may lie, in the order they are tried:
// installed beside the program (PREFIX/bin -> PREFIX/share/doc/kestrin),
// the source tree a build was made from, and the system's copy.
std::vector<std::string> UserGuideCandidates(const std::string& programFolder);

// The first candidate that is a readable file, if any.
std::optional<std::string> FindUserGuide(const std::vector<std::string>& candidates);

}  // namespace kestrin
