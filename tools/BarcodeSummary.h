#pragma once

#include "project/Project.h"

#include <QString>

namespace kestrin {
class TextCatalogue;
class TextCodec;
}  // namespace kestrin

namespace kestrin::tool {

// The reader's settings as the Barcode page and its dialogs show them:
// scan mode, redundancy and time-out, which symbologies are read, each
// symbology's options, and the code IDs.
QString BarcodeSummary(const Project& project, TextCatalogue& catalogue, const TextCodec& codec);

}  // namespace kestrin::tool
