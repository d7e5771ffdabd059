#pragma once

#include <QApplication>
#include <QTimer>

namespace kestrin::test {

// Runs `act` once on the modal dialog of type Dialog that opens next (a
// widget test's way to answer a dialog that exec() runs). It waits for the
// dialog, since key events of a shortcut may let the event loop run before
// the dialog is up.
template <typename Dialog, typename Act> void OnNextDialog(Act act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(10);
}

}  // namespace kestrin::test
