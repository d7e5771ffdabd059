#pragma once

#include "GuiFixture.h"
#include "tests/support/ModalDialog.h"

#include "base/ScriptedPrompter.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/MainWindow.h"
#include "simulator/FaceLayout.h"

#include <QTest>
#include <QWindow>

#include <memory>
#include <string>

namespace kestrin::test {

// A designer started in its own program folder, answering through a
// script, its window active so that PC keys reach it as a user's would.
struct Designer {
    explicit Designer(const QString& folder)
    {
        window = std::make_unique<MainWindow>(state, Local(folder), &prompter);
        // Keys sent by a test come faster than any scanner's: each is a key
        // at once. Tests of scanner bursts set the gap themselves.
        window->face()->SetScanGap(0);
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get());
    }

    FaceWindow& Face() const { return *window->face(); }
    Simulator& Sim() const { return window->simulator(); }
    std::string Line(int i) const { return std::string(Sim().Screen().Line(i)); }
    std::string Data(int line) const { return std::string(Sim().Entry().Data(line)); }
    SimState State() const { return Sim().State(); }

    // Whether the face will wake for a tick, once what it was given is
    // handled.
    bool Wakes() const
    {
        QCoreApplication::processEvents();
        return Face().WakeTimer().isActive();
    }

    // A click on a key of the picture.
    void Click(int key) const { QTest::mouseClick(&Face(), Qt::LeftButton, {}, FaceKeyOf(key).hit.center()); }
    // PC keys go through the window system to whatever has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    void Type(const char* keys) const
    {
        for (const char* k = keys; *k != '\0'; ++k)
            QTest::keyClick(window->windowHandle(), static_cast<char>(*k));
    }

    AppState state;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
    bool active = false;
};

}  // namespace kestrin::test
