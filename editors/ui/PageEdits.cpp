/*
 * Small helpers the editor pages share for digit-only typing, corrected texts and accessible
 * names.
 */
#include "editors/ui/PageEdits.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace kestrin {

bool DigitKeysOnly::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
        const bool printable = !text.isEmpty() && text[0].isPrint();
        auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        // Swallows a key whose printable text holds a non-digit; Ctrl, Alt or Meta combinations
        // and keys without printable text, such as arrows or Backspace, pass on.
        if (!shortcut && printable && !std::all_of(text.begin(), text.end(), digit))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void ShowCorrected(QLineEdit* edit, const QString& text)
{
    // An equal text leaves the edit and its cursor alone.
    if (edit->text() == text)
        return;
    const int cursor = edit->cursorPosition();
    const bool atEnd = cursor >= edit->text().size();
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    const int size = static_cast<int>(text.size());
    // A cursor at the end stays at the end; otherwise it is clamped, so cursor 5 in text cut to 3
    // characters lands at 3.
    edit->setCursorPosition(atEnd ? size : std::min(cursor, size));
}

void NameControl(QWidget* control, const QString& name, QLabel* label)
{
    control->setAccessibleName(name);
    if (qobject_cast<QComboBox*>(control))
        control->setAccessibleDescription(name);
    // A buddy makes the label's "&" a shortcut mark; an "&" written as a
    // word ("Date & Time Stamp") would vanish, so such a label stays plain.
    if (label && !label->text().contains(QLatin1String("& ")) && !label->text().endsWith(QLatin1Char('&')))
        label->setBuddy(control);
}

QString NameFromLabel(const QString& label)
{
    // Without the Alt letter's mark ("&Font :" names "Font").
    QString name;
    for (qsizetype i = 0; i < label.size(); ++i)
        if (label[i] != QLatin1Char('&') || i + 1 == label.size() || !label[i + 1].isLetterOrNumber())
            name += label[i];
    name = name.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    return name;
}

}  // namespace kestrin
