/*
 * Splits the Edit sheet caption into pieces. When a language is active, the program name and
 * new-file name come from catalogue slots 2 and 3. Otherwise fixed English texts are used.
 */
#include "editors/EditSheetCaption.h"

#include "text/TextCatalogue.h"

namespace kestrin {

EditSheetCaption EditSheetCaptionFor(const TextCatalogue& catalogue, std::string_view currentFilePath)
{
    const bool language = catalogue.LanguageActive();
    EditSheetCaption caption;
    caption.program = language ? std::string(catalogue.Slot(2)) : std::string("Kestrin");
    caption.head = caption.program + " - [ ";
    // "Unknow" counts as no file, the same as an empty path.
    if (currentFilePath.empty() || currentFilePath == "Unknow") {
        caption.file = language ? std::string(catalogue.Slot(3)) : std::string("New file");
    } else {
        caption.file = std::string(currentFilePath);
        caption.fileIsPath = true;
    }
    return caption;
}

}  // namespace kestrin
