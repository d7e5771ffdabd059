/*
 * Gives every simulator test an AppState with the default texts built and a new project, a
 * scripted prompter, and a host that records repaints, posted commands and ended key presses. A
 * Simulator wired to these three starts on the main menu. The repaints drawn while the fixture was
 * built are cleared, so tests see only their own.
 */
#pragma once

#include "base/ScriptedPrompter.h"
#include "session/AppState.h"
#include "simulator/Simulator.h"
#include "simulator/SimulatorHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrin::test {

// Stores each host call in order for the tests to inspect.
class RecordingHost : public SimulatorHost {
public:
    std::vector<QRect> invalidated;
    std::vector<int> posted;
    int keyPressesEnded = 0;

    void InvalidateDisplay(const QRect& area) override { invalidated.push_back(area); }
    void PostCommand(int command) override { posted.push_back(command); }
    void EndKeyPress() override { ++keyPressesEnded; }
};

// A new project in the built-in English, and a simulator on its main menu.
class SimulatorFixture : public ::testing::Test {
protected:
    SimulatorFixture()
    {
        state.textDefaults.Build(state.catalogue);
        state.ResetProject();
        sim.ShowMainMenu(true);
        host.invalidated.clear();
    }

    void Keys(std::initializer_list<int> keys)
    {
        for (int k : keys)
            sim.SimKey(k);
    }

    std::string Line(int i) const { return std::string(sim.Screen().Line(i)); }

    // Forms and menus are numbered from 1 but stored from index 0.
    FormRecord& FormAt(int number) { return state.project.forms[number - 1]; }
    MenuRecord& MenuAt(int number) { return state.project.menus[number - 1]; }

    void SetLine(FormRecord& form, int line, Byte type, const char* prompt, int maxLength = 10)
    {
        form.dataType[line] = type;
        SetText(form.prompt[line], prompt);
        form.maxLength[line] = static_cast<Byte>(maxLength);
    }

    AppState state;
    ScriptedPrompter prompter;
    RecordingHost host;
    // Declared after the members it takes, so they are built before it.
    Simulator sim{state, prompter, &host};
};

}  // namespace kestrin::test
