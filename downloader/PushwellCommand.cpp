/*
 * Splits a command line "path,V,P,B" into a path and port settings, checking each digit against
 * its range.
 */
#include "downloader/PushwellCommand.h"

namespace kestrin {

namespace {

// The digit at `at` as 0.. from `first` up to `last`, or `fallback`.
int DigitAt(std::string_view s, std::size_t at, char first, char last, int fallback)
{
    if (at >= s.size() || s[at] < first || s[at] > last)
        return fallback;
    return s[at] - first;
}

}  // namespace

PushwellCommand ParsePushwellCommand(std::string_view line)
{
    PushwellCommand command;
    const auto comma = line.find(',');
    command.path = std::string(line.substr(0, comma));
    if (comma == std::string_view::npos)
        return command;
    PortChoice& c = command.choice;
    // With "a.kpr,2,3,1", '2' gives via 1 (Cradle-IR), '3' gives port 2 (COM3) and '1' gives baud
    // 0 (115200).
    c.via = DigitAt(line, comma + 1, '1', '2', c.via);
    c.port = DigitAt(line, comma + 3, '1', '6', c.port);
    c.baud = DigitAt(line, comma + 5, '1', '5', c.baud);
    return command;
}

}  // namespace kestrin
