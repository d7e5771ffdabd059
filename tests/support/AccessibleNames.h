#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kestrin::test {

// What an assistive tool reads as the name of `w`: its accessible name, the
// text of a label whose buddy it is, or (for buttons and other controls
// that carry a text) what Qt's accessibility reports. A list or an edit
// reports its value as its name on Linux, so only the first two count there.
QString AccessibleNameOf(QWidget* w);

// Whether `w` is a control a user works with (buttons, edits, lists, spin
// boxes, sliders, views, progress bars, custom widgets that take the
// keyboard), not a part Qt builds inside another control.
bool IsControl(QWidget* w);

// The controls under `root` (itself included) without a name, each as
// "objectName (ClassName)" with its window's title.
QStringList UnnamedControls(QWidget* root);

}  // namespace kestrin::test
