#pragma once

#include <QStringList>

#include <string>

namespace kestrin {

// The designer's command line: `kestrin [FILE]`, where FILE is a project
// (.KPR) or template (.ATX) file to open, as a file manager passes it.
struct DesignerArguments {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    std::string file;   // absolute path, or empty
    QString problem;    // for Usage
};

// `args` without the program name. A "file:" URL becomes its local path;
// "--" ends the options, so a file name may start with "-".
DesignerArguments ParseDesignerArguments(const QStringList& args);

// Whether the raw command line asks only for help or the version: answered
// before the windowing system is started, so they work without a display.
DesignerArguments::Action EarlyDesignerAction(int argc, char* argv[]);

QString DesignerHelpText();
QString DesignerVersionText();

} // namespace kestrin
