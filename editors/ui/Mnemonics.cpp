/*
 * Gives each label that names a control its own Alt letter within a window: letters already marked
 * are reserved first, then each unmarked label takes a free one.
 */
#include "editors/ui/Mnemonics.h"

#include <QKeySequence>
#include <QLabel>
#include <QWidget>

namespace kestrin {

namespace {

bool IsKeyLetter(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

}  // namespace

void MnemonicLetters::Reserve(const QString& text)
{
    const QKeySequence mark = QKeySequence::mnemonic(text);
    if (mark.isEmpty())
        return;
    // Stored upper-case, so a and A count as one letter.
    const int key = mark[0].key();
    if (key < 128)
        used_.insert(QChar(key).toUpper());
}

QString MnemonicLetters::Mark(const QString& text)
{
    if (!QKeySequence::mnemonic(text).isEmpty())
        return text;
    // Word starts come first: with F taken, "Font" becomes "F&ont" in the second pass.
    for (const bool wordStartsOnly : {true, false}) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!IsKeyLetter(c) || used_.contains(c.toUpper()))
                continue;
            if (wordStartsOnly && i > 0 && (IsKeyLetter(text[i - 1]) || text[i - 1] == QLatin1Char('&')))
                continue;
            used_.insert(c.toUpper());
            return text.left(i) + QLatin1Char('&') + text.mid(i);
        }
    }
    return text;
}

// All reservations come before any marking, so no label takes a letter another label already
// marks.
void MarkLabels(QWidget* root, MnemonicLetters& letters)
{
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->buddy())
            letters.Reserve(label->text());
    for (QLabel* label : labels)
        if (label->buddy())
            label->setText(letters.Mark(label->text()));
}

}  // namespace kestrin
