/*
 * Formats the lines of a run over several ports and collects what one port's transfer showed.
 * PortRunPrompter keeps each shown text, except the retry question, in `said`, and OutcomeLine
 * later reduces that record to a single line.
 */
#include "link/PortRuns.h"

namespace kestrin {

namespace {

// Splits at '\n' without leaving an empty piece at the end: "a\nb\n" gives {"a","b"}, while
// "a\n\nb" keeps its empty middle line.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

}  // namespace

std::string PortLabel(std::string_view name, const std::string& device)
{
    if (device.empty() || name == device)
        return std::string(name);
    return std::string(name) + " " + device;
}

std::string OutcomeLine(const std::vector<std::string>& said)
{
    std::string line;
    auto add = [&line](std::string_view part) {
        if (part.empty())
            return;
        if (!line.empty())
            line += ' ';
        line += part;
    };
    for (const std::string& text : said) {
        const std::vector<std::string_view> lines = Lines(text);
        if (lines.empty())
            continue;
        add(lines[0]);
        // The second line is added only when it is non-empty and does not end in '?', so a
        // question's wording never reaches the outcome line.
        if (lines.size() > 1 && !lines[1].empty() && lines[1].back() != '?')
            add(lines[1]);
    }
    return line;
}

std::string Prefixed(std::string_view prefix, std::string_view text)
{
    std::string out;
    for (std::string_view line : Lines(text)) {
        out += prefix;
        out += ": ";
        out += line;
        out += '\n';
    }
    return out;
}

void PortRunPrompter::Message(const std::string& caption, const std::string& text, Icon)
{
    // The retry question still goes to `tell` but stays out of `said`, so it never shows in the
    // outcome line.
    if (text != retryQuestion_)
        said.push_back(text);
    if (tell_)
        tell_(caption, text);
}

Prompter::Answer PortRunPrompter::AskYesNo(const std::string& caption, const std::string& text, Icon icon, Answer)
{
    Message(caption, text, icon);
    return Answer::No;
}

Prompter::Answer PortRunPrompter::AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon)
{
    Message(caption, text, icon);
    return Answer::Cancel;
}

}  // namespace kestrin
