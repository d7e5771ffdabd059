/*
 * Implements the transfer wrappers. TransferBusy switches the application's override cursor,
 * RepaintingPort starts it on each send and splits waits into slices, RepaintingClock sleeps in
 * slices, and BusyPrompter drops the busy cursor before every dialog. Between slices,
 * RepaintDuringTransfer handles pending window events, so windows keep painting while the transfer
 * holds the thread. The busy flag makes repeated Begin and End calls do nothing, which keeps
 * setOverrideCursor and restoreOverrideCursor paired on Qt's cursor stack.
 */
#include "link/ui/BusyTransfer.h"

#include "link/ui/ProgressDlg.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#include <algorithm>

namespace kestrin {

void TransferBusy::Begin()
{
    // A second Begin would push a second cursor onto Qt's override stack, and the single End would
    // not pop it.
    if (busy_)
        return;
    busy_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    RepaintDuringTransfer();
}

void TransferBusy::End()
{
    if (!busy_)
        return;
    busy_ = false;
    QGuiApplication::restoreOverrideCursor();
}

bool RepaintingPort::Send(std::string_view bytes)
{
    // Each send calls Begin, so after a prompt has ended the busy cursor it comes back as soon as
    // the transfer sends again.
    busy_.Begin();
    RepaintDuringTransfer();
    return inner_->Send(bytes);
}

template <typename Read> std::string RepaintingPort::InSlices(int timeoutMs, Read&& read)
{
    // A negative time-out becomes zero, so exactly one read with zero wait happens before the
    // deadline counts as expired.
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    for (;;) {
        // Each read waits at most kSliceMs; with 50 ms left, the slices are 20, 20 and then 10.
        std::string bytes = read(static_cast<int>(std::min<qint64>(kSliceMs, deadline.remainingTime())));
        // A lost port ends the wait at once instead of polling empty reads until the deadline.
        if (!bytes.empty() || deadline.hasExpired() || inner_->Lost())
            return bytes;
        RepaintDuringTransfer();
    }
}

std::string RepaintingPort::Receive(std::size_t max, int timeoutMs)
{
    return InSlices(timeoutMs, [&](int slice) { return inner_->Receive(max, slice); });
}

std::string RepaintingPort::ReceiveUntil(char end, std::size_t max, int timeoutMs)
{
    return InSlices(timeoutMs, [&](int slice) { return inner_->ReceiveUntil(end, max, slice); });
}

void RepaintingClock::Sleep(int ms)
{
    const QDeadlineTimer deadline(std::max(0, ms));
    // A zero or negative ms skips the loop, so nothing is slept and nothing is repainted.
    while (!deadline.hasExpired()) {
        inner_.Sleep(static_cast<int>(std::min<qint64>(RepaintingPort::kSliceMs, deadline.remainingTime())));
        RepaintDuringTransfer();
    }
}

void BusyPrompter::Message(const std::string& caption, const std::string& text, Icon icon)
{
    // The normal cursor is shown for the dialog; the transfer's next Send brings the busy cursor
    // back.
    busy_.End();
    inner_.Message(caption, text, icon);
}

void BusyPrompter::MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                                    const std::string& reason, Icon icon)
{
    busy_.End();
    inner_.MessageAboutFile(caption, text, path, reason, icon);
}

Prompter::Answer BusyPrompter::AskYesNo(const std::string& caption, const std::string& text, Icon icon,
                                        Answer byDefault)
{
    busy_.End();
    return inner_.AskYesNo(caption, text, icon, byDefault);
}

Prompter::Answer BusyPrompter::AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon)
{
    busy_.End();
    return inner_.AskYesNoCancel(caption, text, icon);
}

std::string BusyPrompter::OpenFile(const FileRequest& request)
{
    busy_.End();
    return inner_.OpenFile(request);
}

std::string BusyPrompter::SaveFile(const FileRequest& request)
{
    busy_.End();
    return inner_.SaveFile(request);
}

}  // namespace kestrin
