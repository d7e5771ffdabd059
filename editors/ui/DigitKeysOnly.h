#pragma once

#include <QObject>

namespace kestrin {

// Installed on an edit that takes a number: typed keys other than digits are
// refused, as in the terminal's own editors. Text that arrives otherwise (a
// paste, a drop) still reaches the edit and the rule behind it, which shows
// "0" (or its own fallback) for what is not a number; a validator would
// refuse it before the rule could run.
class DigitKeysOnly final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kestrin
