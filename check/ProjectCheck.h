#pragma once

#include "project/Project.h"

#include <string>
#include <vector>

namespace kestrin {

// What will not work when the terminal runs the project: each problem one
// line that says where it is and what is wrong ("menu 2 item 3 leads to
// form 5, which has no input line"). Texts quoted from the project are its
// own 8-bit bytes. The project is looked at as the terminal gets it: lines
// 5-8 of a large-font form are dropped, menus show their named items.
std::vector<std::string> CheckProject(const Project& project);

// The question before a download with problems: the first of them (all of
// a short list), and whether to send the application anyway.
std::string DownloadCheckQuestion(const std::vector<std::string>& problems);

}  // namespace kestrin
