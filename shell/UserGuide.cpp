/*
 * Lists the places where the user guide's first page may lie and picks the first that is a regular
 * file and opens for reading. Callers build the list with UserGuideCandidates, then pass it to
 * FindUserGuide.
 */
#include "shell/UserGuide.h"

#include <filesystem>
#include <fstream>

namespace kestrin {

namespace {
constexpr char kGuidePage[] = "share/doc/kestrin/guide/README.md";
}

std::vector<std::string> UserGuideCandidates(const std::string& programFolder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> candidates;
    // An empty folder adds no candidate. Otherwise the guide is looked for beside the program's
    // parent: "/opt/k/bin" gives "/opt/k/share/doc/kestrin/guide/README.md" once normalised.
    if (!programFolder.empty())
        candidates.push_back((fs::path(programFolder).parent_path() / kGuidePage).lexically_normal().string());
#ifdef KESTRIN_SOURCE_DIR
    candidates.push_back(std::string(KESTRIN_SOURCE_DIR) + "/docs/guide/README.md");
#endif
    candidates.push_back(std::string("/usr/") + kGuidePage);
    return candidates;
}

std::optional<std::string> FindUserGuide(const std::vector<std::string>& candidates)
{
    for (const std::string& path : candidates) {
        std::error_code error;
        // The error_code overload keeps a missing or inaccessible path from throwing; such a path
        // is simply skipped.
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        // A regular file may still refuse to open, so each one is opened once to check.
        if (std::ifstream(path).good())
            return path;
    }
    return std::nullopt;
}

}  // namespace kestrin
