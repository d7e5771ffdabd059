/*
 * Answers the Prompter interface for a command-line run: each message is written to stderr as
 * caption, colon and text, converted through the codec, and each question is printed the same way
 * and answered No.
 */
#include "tools/StderrPrompter.h"

#include "base/FileIo.h"
#include "tools/ToolCommand.h"

namespace kestrin::tool {

void StderrPrompter::Message(const std::string& caption, const std::string& text, Icon)
{
    PrintErr(codec_.ToQt(caption) + QStringLiteral(": ") + codec_.ToQt(text) + QLatin1Char('\n'));
}

void StderrPrompter::MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                                      const std::string& reason, Icon)
{
    PrintErr(codec_.ToQt(caption) + QStringLiteral(": ") +
             FileMessageToQt(codec_.ToQt(text), path, reason, DecodeFileName) + QLatin1Char('\n'));
}

// The default answer is ignored: a yes/no question is declined even when its default is Yes.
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
