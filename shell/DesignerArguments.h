#pragma once

#include <QStringList>

#include <string>

namespace kestrin {

// The designer's command line: `kestrin [FILE] [DATA.TXT]`, where FILE is a
// project (.KPR) or template (.ATX) file to open, as a file manager passes
// it, and DATA.TXT a data file (by its extension, in any case) whose records
// the data window shows.
struct DesignerArguments {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    std::string file;      // absolute path, or empty
    std::string dataFile;  // absolute path, or empty
    QString problem;       // for Usage
};

// `args` without the program name, each as DecodeFileName gives it, so a
// file name that is not UTF-8 keeps its bytes. A "file:" URL becomes its
// local path; "--" ends the options, so a file name may start with "-".
DesignerArguments ParseDesignerArguments(const QStringList& args);
// The same over the command line left once Qt has taken its own options.
DesignerArguments ParseDesignerArguments(int argc, char* argv[]);

// Whether the raw command line asks only for help or the version: answered
// before the windowing system is started, so they work without a display.
DesignerArguments::Action EarlyDesignerAction(int argc, char* argv[]);

QString DesignerHelpText();
QString DesignerVersionText();

}  // namespace kestrin
