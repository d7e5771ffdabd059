#pragma once

#include "editors/CharacterPicker.h"

#include <QWidget>

namespace kestrin {

// The grid control (501) of "The Grid Control": the 256 codes by name in 16
// columns (high half) and 16 rows (low half) under a header row and column.
// A click (or a double-click) on a code, or Space on the current cell, picks
// it once; the arrow keys move the current cell; Backspace drops the last
// picked code; Enter is left to the dialog (OK).
// Each cell's tooltip gives the code's decimal and hexadecimal value.
class CharacterGridWidget : public QWidget {
    Q_OBJECT
public:
    explicit CharacterGridWidget(CharacterPicker& picker, QWidget* parent = nullptr);

    // The rectangle of the cell that shows `code`.
    QRect CellRect(Byte code) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A code was picked (or refused because the capacity is reached).
    void Picked(CharacterPicker::Pick result);
    // The picked codes changed without a pick (Backspace).
    void CodesChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Pick(CharacterPicker::Pick result);
    void CurrentMoved();

    CharacterPicker& picker_;
    bool pressPicked_ = false;  // the last press added a code
};

}  // namespace kestrin
