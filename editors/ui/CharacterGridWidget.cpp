/*
 * Draws a square grid of kSide + 1 cells with hex headers and one cell per code 0-255, laid out by
 * CellRect. It forwards clicks and keys to the shared CharacterPicker. Picks are reported through
 * Picked and Backspace removals through CodesChanged, so the dialog can refresh its result.
 * CurrentMoved keeps the repaint and the accessible description in step with the current cell.
 */
#include "editors/ui/CharacterGridWidget.h"

#include "project/CharacterCodeNames.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kestrin {

namespace {

// One extra row and column hold the headers. With a side of 16 the widget is 17 by 17 cells.
constexpr int kCells = CharacterPicker::kSide + 1;  // with the header row and column
const QColor kBackground(192, 192, 192);
const QColor kCellLines(196, 196, 196);

QString HexByte(int value)
{
    // Two upper-case hex digits, padded with a zero: 10 gives "0A", and the header value 160 gives
    // "A0".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

CharacterGridWidget::CharacterGridWidget(CharacterPicker& picker, QWidget* parent) : QWidget(parent), picker_(picker)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Character grid"));
    CurrentMoved();
}

QSize CharacterGridWidget::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int cellWidth = metrics.horizontalAdvance(QStringLiteral("Right")) + 8;
    const int cellHeight = metrics.height() + 6;
    return {cellWidth * kCells, cellHeight * kCells};
}

QRect CharacterGridWidget::CellRect(Byte code) const
{
    // Integer division leaves any spare pixels unused at the right and bottom edges.
    const int w = width() / kCells;
    const int h = height() / kCells;
    // The high part of the code picks the column and the low part picks the row. With a side of
    // 16, code 65 falls in column 65 / 16 + 1 = 5 and row 65 % 16 + 1 = 2.
    return {(code / CharacterPicker::kSide + 1) * w, (code % CharacterPicker::kSide + 1) * h, w, h};
}

void CharacterGridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width() / kCells;
    const int h = height() / kCells;
    const int side = CharacterPicker::kSide;
    p.fillRect(rect(), kBackground);
    p.fillRect(w, h, side * w, side * h, Qt::white);

    p.setPen(kCellLines);
    // Starting at 2 leaves the first boundary to the black header lines drawn below.
    for (int k = 2; k <= side; ++k) {
        p.drawLine(k * w, h, k * w, kCells * h);
        p.drawLine(w, k * h, kCells * w, k * h);
    }
    p.setPen(Qt::black);
    for (int k = 1; k <= side; ++k) {
        p.drawLine(k * w, 0, k * w, h);
        p.drawLine(0, k * h, w, k * h);
    }
    p.drawLine(0, h, kCells * w, h);
    p.drawLine(w, 0, w, kCells * h);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    for (int k = 0; k < side; ++k) {
        p.drawText(QRect((k + 1) * w, 0, w, h), Qt::AlignCenter, HexByte(k * side));
        p.drawText(QRect(0, (k + 1) * h, w, h), Qt::AlignCenter, HexByte(k));
    }
    for (int code = 0; code < 256; ++code) {
        const Byte c = static_cast<Byte>(code);
        const QRect cell = CellRect(c);
        const QString name = QString::fromLatin1(CharacterCodeName(c));
        if (c == picker_.CurrentCode()) {
            p.fillRect(cell.adjusted(1, 1, 0, 0), Qt::blue);
            p.setPen(Qt::white);
        } else {
            // Codes that cannot be picked are written in the background colour, so they blend into
            // the grey.
            p.setPen(CharacterCodePickable(c) ? Qt::black : kBackground);
        }
        p.drawText(cell, Qt::AlignCenter, name);
    }
    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(CellRect(picker_.CurrentCode()).adjusted(2, 2, -2, -2));
    }
}

bool CharacterGridWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The tooltip is bound to the cell's rectangle, so it hides when the pointer leaves that
        // cell. A point outside every cell hides it.
        const auto code = GridCodeAt(help->pos().x(), help->pos().y(), width(), height());
        if (code)
            QToolTip::showText(help->globalPos(), QString::fromLatin1(CharacterCodeTip(*code)), this, CellRect(*code));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CharacterGridWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // The flag is reset on every press, so it records only whether this press added a code.
    pressPicked_ = false;
    const QPoint at = event->position().toPoint();
    if (const auto code = GridCodeAt(at.x(), at.y(), width(), height())) {
        const CharacterPicker::Pick result = picker_.PickCode(*code);
        // Only a pick that added a code can be taken back by a following double-click. A refused
        // pick leaves nothing to remove.
        pressPicked_ = result == CharacterPicker::Pick::Added;
        Pick(result);
    }
}

void CharacterGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The window system sends the second press of a double-click before
    // this: the first press added the cell, the second one is taken back.
    event->accept();
    if (pressPicked_ && picker_.RemoveLast())
        emit CodesChanged();
    pressPicked_ = false;
}

void CharacterGridWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: picker_.Move(-1, 0); break;
    case Qt::Key_Right: picker_.Move(1, 0); break;
    case Qt::Key_Up: picker_.Move(0, -1); break;
    case Qt::Key_Down: picker_.Move(0, 1); break;
    // Enter is the dialog's: it presses OK.
    case Qt::Key_Space: Pick(picker_.PickCurrent()); return;
    case Qt::Key_Backspace:
        if (picker_.RemoveLast())
            emit CodesChanged();
        return;
    default: return QWidget::keyPressEvent(event);
    }
    CurrentMoved();
}

void CharacterGridWidget::Pick(CharacterPicker::Pick result)
{
    // An ignored pick needs no repaint and no signal.
    if (result == CharacterPicker::Pick::Ignored)
        return;
    CurrentMoved();
    emit Picked(result);
}

void CharacterGridWidget::CurrentMoved()
{
    // The tip of the current code is given to screen readers as the widget's description.
    setAccessibleDescription(QString::fromLatin1(CharacterCodeTip(picker_.CurrentCode())));
    update();
}

}  // namespace kestrin
