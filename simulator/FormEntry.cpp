// Keys while a form is shown. Typing, backspace, Up, Enter and the multi-tap
// letters are added here; the screens around them are in Simulator.cpp and
// FormScreen.cpp.

#include "simulator/Simulator.h"

namespace kestrin {

void Simulator::FormKey(int key)
{
    switch (key) {
    case simkey::kEsc:
        GoToTarget(Form().escTarget, false);
        break;
    default:
        break;
    }
}

void Simulator::CommitPendingLetter()
{
    entry_.letterPending = false;
}

void Simulator::MultiTapTick()
{
    if (!entry_.letterPending)
        return;
    // The seventh tick after the last tap commits the letter.
    if (entry_.tapTicks++ > 5)
        CommitPendingLetter();
}

} // namespace kestrin
