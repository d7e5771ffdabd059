/*
 * Gives the base prompter its default for file messages: FileMessage combines text, path and
 * reason, and Message shows the result.
 */
#include "base/Prompter.h"

#include "base/FileIo.h"

namespace kestrin {

void Prompter::MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                                const std::string& reason, Icon icon)
{
    Message(caption, FileMessage(text, path, reason), icon);
}

}  // namespace kestrin
