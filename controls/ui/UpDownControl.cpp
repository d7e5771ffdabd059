/*
 * Pairs two auto-repeating arrow buttons with a line edit. Each click, or each Up or Down key
 * pressed in the edit, reads the edit's number, adds or subtracts one, clamps the result to the
 * range and writes it back as text.
 */
#include "controls/ui/UpDownControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrin {

UpDownControl::UpDownControl(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), up_(new QToolButton(this)),
      down_(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        // The buttons never take focus, so the caret stays in the edit and the arrow keys keep
        // working after a click.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // The arrow keys in the edit do the same; a screen reader names them.
    up_->setAccessibleName(QStringLiteral("Up"));
    down_->setAccessibleName(QStringLiteral("Down"));
    connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
    // The buddy edit must outlive this control, since the filter and StepBy use it without checks.
    buddy_->installEventFilter(this);
}

void UpDownControl::StepBy(int steps)
{
    bool ok = false;
    int value = buddy_->text().trimmed().toInt(&ok);
    // Text that is not an integer (empty, letters) counts as the minimum: with range 1..10, "abc"
    // stepped up gives 2.
    if (!ok)
        value = minimum_;
    // Clamps the result to the range: with range 1..10, 10 stepped up stays 10 and 1 stepped down
    // stays 1.
    buddy_->setText(QString::number(qBound(minimum_, value + steps, maximum_)));
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Consuming the key keeps the edit from acting on the arrow itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrin
