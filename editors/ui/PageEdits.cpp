#include "editors/ui/PageEdits.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace kestrin {

void ShowCorrected(QLineEdit* edit, const QString& text)
{
    if (edit->text() == text)
        return;
    const int cursor = edit->cursorPosition();
    const bool atEnd = cursor >= edit->text().size();
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    const int size = static_cast<int>(text.size());
    edit->setCursorPosition(atEnd ? size : std::min(cursor, size));
}

QString NameFromLabel(const QString& label)
{
    QString name = label.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    return name;
}

} // namespace kestrin
