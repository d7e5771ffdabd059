#pragma once

#include <QRect>

#include <string>

namespace kestrin {

// What the simulator needs from the window that shows it. The simulator
// changes its display model and says which part of the picture to repaint;
// it never paints itself.
class SimulatorHost {
public:
    virtual ~SimulatorHost() = default;

    // Repaint `area` (client pixels of the face) from the display model.
    virtual void InvalidateDisplay(const QRect& area) = 0;
    // Run a menu command once the current key has been handled (the
    // simulator posts New when there is nothing to run).
    virtual void PostCommand(int command) = 0;
    // A message box ended the key press: forget the held key and let the
    // mouse go.
    virtual void EndKeyPress() = 0;
    // The PC file that holds lookup file `lookup` (0..2) of the project,
    // asked once per lookup file when a form first needs it; empty when the
    // user chose none.
    virtual std::string LookupFilePath(int /*lookup*/) { return {}; }
};

}  // namespace kestrin
