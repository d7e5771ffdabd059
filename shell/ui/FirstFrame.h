#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdlib>
#include <string_view>

namespace kestrin {

// The start-up benchmark's way to time a program to its first painted
// frame: with KESTRIN_EXIT_AFTER_FIRST_FRAME set (to anything but 0), the
// program quits as soon as `widget` has painted once and the frame went to
// the screen. The designer and the bare reference program use it alike.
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
            // Posted, the quit runs once the paint and its flush are done.
            if (event->type() == QEvent::Paint)
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return false;
        }
    };
    widget->installEventFilter(new Watch(widget));
}

} // namespace kestrin
