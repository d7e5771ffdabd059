// kestrin-bare-window: the yardstick of the start-up benchmark. The least a
// Qt program of the designer's shape does: a frameless 200 x 459 window at
// the designer's place that paints one picture.

#include "shell/ui/FirstFrame.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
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
    }

private:
    QPixmap picture_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    kestrin::ExitAfterFirstFrameIfAsked(&window);
    window.move(300, 50);
    window.show();
    return app.exec();
}
