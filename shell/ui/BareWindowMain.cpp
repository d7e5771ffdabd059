// kestrin-bare-window: the yardstick of the start-up benchmark. The least a
// Qt program of the designer's shape does: a frameless 200 x 459 window at
// the designer's place that paints one picture. With --text it also writes
// one line in the display's font, as any program that shows text must: Qt
// then reads the font configuration, which the plain yardstick never does.

#include "shell/ui/FirstFrame.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
public:
    explicit BareWindow(bool text) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), text_(text)
    {
        setFixedSize(200, 459);
        setAttribute(Qt::WA_OpaquePaintEvent);
        picture_ = QPixmap(size() * devicePixelRatioF());
        picture_.setDevicePixelRatio(devicePixelRatioF());
        QLinearGradient body(0, 0, 200, 0);
        body.setColorAt(0, QColor(0x1d, 0x21, 0x25));
        body.setColorAt(0.5, QColor(0x4a, 0x52, 0x5b));
        body.setColorAt(1, QColor(0x1d, 0x21, 0x25));
        QPainter p(&picture_);
        p.fillRect(rect(), body);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, picture_);
        if (text_) {
            p.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
            p.drawText(40, 50, QStringLiteral("1.Collect data"));
        }
    }

private:
    bool text_;
    QPixmap picture_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window(QCoreApplication::arguments().contains(QStringLiteral("--text")));
    kestrin::ExitAfterFirstFrameIfAsked(&window);
    window.move(300, 50);
    window.show();
    return app.exec();
}
