#pragma once

#include <QLineEdit>
#include <QTest>

namespace kestrin::test {

// Replaces the text of an edit as a user does: all selected, then the keys.
inline void Retype(QLineEdit* edit, const QString& keys)
{
    edit->setFocus();
    edit->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, keys);
}

}  // namespace kestrin::test
