#include "editors/ui/PageEdits.h"

#include <QComboBox>
#include <QLabel>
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

void NameControl(QWidget* control, const QString& name, QLabel* label)
{
    control->setAccessibleName(name);
    if (qobject_cast<QComboBox*>(control))
        control->setAccessibleDescription(name);
    if (label)
        label->setBuddy(control);
}

QString NameFromLabel(const QString& label)
{
    QString name = label.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    return name;
}

} // namespace kestrin
