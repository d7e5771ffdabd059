/*
 * Refuses typed non-digits on an edit: a key press whose text is printable and holds any character
 * outside 0 to 9 is swallowed unless Ctrl, Meta or Alt is held, so shortcuts such as Ctrl+V still
 * reach the edit.
 */
#include "editors/ui/DigitKeysOnly.h"

#include <QKeyEvent>

#include <algorithm>

namespace kestrin {

bool DigitKeysOnly::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
        // Keys with empty or non-printable text, such as arrows, Backspace and Delete, always
        // pass.
        const bool printable = !text.isEmpty() && text[0].isPrint();
        auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
        if (!shortcut && printable && !std::all_of(text.begin(), text.end(), digit))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrin
