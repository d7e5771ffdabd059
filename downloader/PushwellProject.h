#pragma once

#include "project/Project.h"

#include <string>
#include <string_view>

namespace kestrin {

enum class ProjectFileRead { Read, CannotOpen, Refused };

// Reads a project file for sending, over a new project:
// - a current-layout file as Open reads it (a file from before layout 2
//   gets the layout-2 update), an older-layout file converted as Open
//   converts it;
// - a file of exactly the current layout's size (the trailer may be
//   missing) whose version tag is another text: its blocks as stored;
// - anything else is refused, and `reason` says why.
bool ReadProjectForSending(std::string_view bytes, Project& project, std::string& reason);

// The same from the file at `path`; `reason` gives the system's reason
// when it cannot be opened.
ProjectFileRead ReadProjectFileForSending(const std::string& path, Project& project, std::string& reason);

}  // namespace kestrin
