#pragma once

#include <QSet>
#include <QString>

class QWidget;

namespace kestrin {

// The Alt+letter marks of one window: each letter leads to one place.
class MnemonicLetters {
public:
    // Takes the letter `text` already marks, if any.
    void Reserve(const QString& text);
    // `text` with a mark on its first free letter (a word's first letter
    // before the others); as it is when it has a mark already or no letter
    // is free.
    QString Mark(const QString& text);

private:
    QSet<QChar> used_;
};

// Marks every label of `root` that names a control (has a buddy), so
// Alt+letter takes the focus to that control.
void MarkLabels(QWidget* root, MnemonicLetters& letters);

}  // namespace kestrin
