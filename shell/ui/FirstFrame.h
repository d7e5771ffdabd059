#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kestrin {

// Prints the moment and quits. A function of its own, never inlined, so
// that the benchmark's instruction count can stop where it is called.
[[gnu::noinline]] inline void FirstFrameOut()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first frame at %lld ns\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    QCoreApplication::quit();
}

// The start-up benchmark's way to time a program to its first painted
// frame: with KESTRIN_EXIT_AFTER_FIRST_FRAME set (to anything but 0), the
// program quits as soon as `widget` has painted once and the frame went to
// the screen, and prints when that was: "first frame at N ns" on the
// steady clock (CLOCK_MONOTONIC), so the time from its start is free of
// what its exit takes. The designer and the bare reference program use it
// alike.
inline void ExitAfterFirstFrameIfAsked(QWidget* widget)
{
    const char* asked = std::getenv("KESTRIN_EXIT_AFTER_FIRST_FRAME");
    if (!asked || !*asked || std::string_view(asked) == "0")
        return;
    class Watch final : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Posted, this runs once the paint and its flush are done.
            if (event->type() == QEvent::Paint && !seen_) {
                seen_ = true;
                QMetaObject::invokeMethod(QCoreApplication::instance(), &FirstFrameOut, Qt::QueuedConnection);
            }
            return false;
        }
        bool seen_ = false;
    };
    widget->installEventFilter(new Watch(widget));
}

}  // namespace kestrin
