#pragma once

#include "project/Project.h"
#include "project/ProjectFile.h"

#include <QString>

namespace kestrin {
class TextCatalogue;
class TextCodec;
}  // namespace kestrin

namespace kestrin::tool {

// A readable account of a project: what layout it came from, where it
// starts, its forms, menus and lookup files.
QString ProjectSummary(const Project& project, const ProjectReadResult& read, TextCatalogue& catalogue,
                       const TextCodec& codec);

// "main", "form  3", "menu  2" as the editors list a target code.
QString TargetName(int target, TextCatalogue& catalogue, const TextCodec& codec);

}  // namespace kestrin::tool
