#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <array>

namespace kestrin {

class FaceWindow;

// The terminal picture for assistive tools (AT-SPI on Linux): its display as
// text holding the 8 lines, its 23 keys as buttons that a tool can press
// (ALPHA a toggle button, checked while letter entry is on),
// and the popup menu of commands, whose items a tool can press whether the
// menu shows or not. The picture also opens the menu (its "show menu"
// action, as the right button, the Menu key or the Power key does).
class FaceAccessible : public QAccessibleWidget {
public:
    static constexpr int kDisplayIndex = 0;  // the keys follow, key k at index k
    static constexpr int kMenuIndex = 24;    // the popup menu, last

    explicit FaceAccessible(FaceWindow* face);
    ~FaceAccessible() override;

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    FaceWindow* face() const;

    // Makes the factory that gives every FaceWindow this interface, and the
    // designer's window its frame, known to Qt (once).
    static void Install();

private:
    mutable std::array<QAccessible::Id, kMenuIndex> ids_{};  // 0: not made yet
};

// What the display says: its 8 lines without their trailing blanks, joined
// by line feeds. The clock of the main menu stands on the last line, with
// its colon always shown. While letter entry is on, a ninth line says
// "ALPHA", as the mark on the picture does.
QString DisplayText(const FaceWindow& face);

}  // namespace kestrin
