#pragma once

#include "tools/ToolCommand.h"

#include <vector>

namespace kestrin::tool {

// Every subsystem's commands, in the order "--help" lists them.
const std::vector<ToolCommand>& AllCommands();

// Each file of commands provides its rows.
std::vector<ToolCommand> ProjectCommands();
std::vector<ToolCommand> ProjectTextCommands();
std::vector<ToolCommand> LinkCommands();

} // namespace kestrin::tool
