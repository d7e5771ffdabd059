#pragma once

#include "base/Prompter.h"

#include <functional>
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

// The prompter of one port's transfer where nobody is asked (a command
// line, one port among several): each message and question goes to `tell`
// and is kept in `said` for the port's line, but for `retryQuestion`; every
// question is answered No (Cancel), and a file dialog answers `file`.
class PortRunPrompter final : public Prompter {
public:
    using Tell = std::function<void(const std::string& caption, const std::string& text)>;

    PortRunPrompter(Tell tell, std::string retryQuestion, std::string file = {})
        : tell_(std::move(tell)), retryQuestion_(std::move(retryQuestion)), file_(std::move(file))
    {
    }

    void Message(const std::string& caption, const std::string& text, Icon) override;
    Answer AskYesNo(const std::string& caption, const std::string& text, Icon icon,
                    Answer byDefault = Answer::Yes) override;
    Answer AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon) override;
    std::string OpenFile(const FileRequest&) override { return file_; }
    std::string SaveFile(const FileRequest&) override { return file_; }

    std::vector<std::string> said;

private:
    Tell tell_;
    std::string retryQuestion_;
    std::string file_;
};

}  // namespace kestrin
