#pragma once

#include "tools/ToolCommand.h"

#include <string>
#include <vector>

namespace kestrin {
class PortEnumerator;
}

namespace kestrin::tool {

// Every subsystem's commands, in the order "--help" lists them.
const std::vector<ToolCommand>& AllCommands();

// Each file of commands provides its rows.
std::vector<ToolCommand> ProjectCommands();
std::vector<ToolCommand> ProjectTextCommands();
std::vector<ToolCommand> LinkCommands();
std::vector<ToolCommand> TableCommands();

// What `kestrin-tool ports` prints: the ports `ports` finds, with their COM
// numbers by the program folder's ComPorts.ini. Returns the exit status.
int ListPorts(PortEnumerator& ports, const std::string& programFolder);

}  // namespace kestrin::tool
