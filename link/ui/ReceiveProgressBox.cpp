/*
 * Implements the receive counter as a frameless, always-on-top label that never takes focus. Open
 * sizes and centres it from a sample label but does not show it. Show sets the text, shows the box
 * on first use and pumps window events each time.
 */
#include "link/ui/ReceiveProgressBox.h"

#include "link/ui/ProgressDlg.h"
#include "text/TextCodec.h"

#include <QGuiApplication>
#include <QScreen>

namespace kestrin {

ReceiveProgressBox::ReceiveProgressBox(const TextCodec& codec)
    : QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      codec_(codec)
{
    setObjectName(QStringLiteral("ReceiveProgressBox"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { background-color: rgb(255, 255, 100); color: black;"
                                 " border: 1px solid black; }"));
}

void ReceiveProgressBox::Open(const std::string& sizingLabel)
{
    // The sample text plus 20 pixels of padding fixes the width; later labels do not resize the
    // box.
    const int width = fontMetrics().horizontalAdvance(codec_.ToQt(sizingLabel)) + 20;
    const int height = 40;
    // This 640x480 area is used only when there is no primary screen, so the box is then centred
    // near 320,240.
    QRect screen(0, 0, 640, 480);
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    setFixedSize(width, height);
    move(screen.center().x() - width / 2, screen.center().y() - height / 2);
}

void ReceiveProgressBox::Show(const std::string& label)
{
    setText(codec_.ToQt(label));
    if (!isVisible())
        show();
    RepaintDuringTransfer();
}

void ReceiveProgressBox::Close()
{
    hide();
    RepaintDuringTransfer();
}

}  // namespace kestrin
