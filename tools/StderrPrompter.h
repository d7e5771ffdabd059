#pragma once

#include "base/Prompter.h"
#include "text/TextCodec.h"

namespace kestrin::tool {

// Messages go to stderr as "Caption: text"; questions answer No (there is
// nobody to ask) and file dialogs are cancelled.
class StderrPrompter : public Prompter {
public:
    explicit StderrPrompter(const TextCodec& codec) : codec_(codec) {}

    void Message(const std::string& caption, const std::string& text, Icon) override;
    // The path and the reason as their bytes are, not read in the code page.
    void MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                          const std::string& reason, Icon) override;
    Answer AskYesNo(const std::string& caption, const std::string& text, Icon, Answer = Answer::Yes) override;
    Answer AskYesNoCancel(const std::string& caption, const std::string& text, Icon) override;
    std::string OpenFile(const FileRequest&) override { return {}; }
    std::string SaveFile(const FileRequest&) override { return {}; }

private:
    const TextCodec& codec_;
};

}  // namespace kestrin::tool
