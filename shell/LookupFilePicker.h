#pragma once

#include <string>

namespace kestrin {

struct AppState;
class Prompter;

// The PC files the simulator reads for the project's lookup files: the
// one remembered for the project in the settings file ("LookupFile=" lines,
// never the project file), or, when there is none or it is gone, the one the
// user picks in a file dialog, then remembered for the project (a project
// never saved has no file to remember it by: it is asked for again in the
// next run).
class LookupFilePicker {
public:
    LookupFilePicker(AppState& state, Prompter& prompter) : state_(state), prompter_(prompter) {}

    // The file of lookup `lookup` (0..2); empty when the user cancels.
    std::string Pick(int lookup);

private:
    AppState& state_;
    Prompter& prompter_;
};

}  // namespace kestrin
