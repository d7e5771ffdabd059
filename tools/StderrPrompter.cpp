#include "tools/StderrPrompter.h"

#include "tools/ToolCommand.h"

namespace kestrin::tool {

void StderrPrompter::Message(const std::string& caption, const std::string& text, Icon)
{
    PrintErr(codec_.ToQt(caption) + QStringLiteral(": ") + codec_.ToQt(text) + QLatin1Char('\n'));
}

Prompter::Answer StderrPrompter::AskYesNo(const std::string& caption, const std::string& text, Icon icon, Answer)
{
    Message(caption, text, icon);
    return Answer::No;
}

Prompter::Answer StderrPrompter::AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon)
{
    Message(caption, text, icon);
    return Answer::No;
}

}  // namespace kestrin::tool
