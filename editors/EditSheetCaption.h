#pragma once

#include <string>
#include <string_view>

namespace kestrin {

class TextCatalogue;

// The Edit sheet's caption, "Kestrin - [ <file> ]", in its pieces: the
// texts come from the catalogue (8-bit), the file is a path in the local
// encoding, so the window puts them together.
struct EditSheetCaption {
    std::string program;      // "Kestrin" or language text 2
    std::string head;         // program + " - [ "
    std::string file;         // the project's path, or the name of a new file
    bool fileIsPath = false;  // false: `file` is "New file" or language text 3
    std::string tail = " ]";

    static constexpr int kMaxLength = 299;
};

// The caption for the project at `currentFilePath` (empty or "Unknow" for a
// project without a file).
EditSheetCaption EditSheetCaptionFor(const TextCatalogue& catalogue, std::string_view currentFilePath);

}  // namespace kestrin
