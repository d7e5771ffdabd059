#pragma once

#include "project/ProjectFile.h"

#include <QByteArray>
#include <QByteArrayView>

#include <string>

namespace kestrin {

class TextCodec;

// The project as a JSON document: every block and field under its name,
// texts in the code page's characters, character codes by name, settings
// by what they mean. A field equal to its value in a new project is left
// out, except the terminal's texts, which a new project takes from the
// language in use. Bytes the model gives no meaning (behind a text's end,
// reserved and spare bytes, a trailer that is not 100 zero bytes) appear
// only when they are not zero, so the document gives back every byte.

// The value of "format" in every document.
constexpr char kProjectJsonFormat[] = "kestrin-project-1";

// `newProject` is a new project in the language in use.
QByteArray ProjectToJson(const ProjectFileContent& content, const Project& newProject, const TextCodec& codec);

// Reads a document. What it leaves out takes its value from `newProject`;
// its texts use its "codePage", or `codec` when it names none. Returns an
// empty string and fills `content`, or returns what is wrong, naming the
// field by its JSON path ("forms[1].lines[2].dataType (form 2 line 3): ...")
// and leaving `content` as it was.
std::string ProjectFromJson(QByteArrayView document, const Project& newProject, const TextCodec& codec,
                            ProjectFileContent& content);

}  // namespace kestrin
