#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace kestrin {

// Installed on a numeric edit: the keys type digits only, as the terminal's
// editors always did. Text that arrives otherwise (a paste, a drop) reaches
// the edit and the page's number rule, which shows "0" for what is not a
// number; a validator would refuse it before the rule could run.
class DigitKeysOnly final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts a corrected text into `edit` without raising its change signal,
// keeping the cursor where the user was typing (at the end when it was there).
void ShowCorrected(QLineEdit* edit, const QString& text);

// Names a control for assistive tools. A list on Linux reports its current
// entry as its name, so it says what it is in its description too, and a
// `label` beside it (if any) becomes its buddy, which tools read as its label
// (unless the label writes "&" as a word, which a buddy would hide).
void NameControl(QWidget* control, const QString& name, QLabel* label = nullptr);

// A label as an accessible name: the text without its Alt letter's mark
// and the colon and blanks that end it ("&Font :" names "Font").
QString NameFromLabel(const QString& label);

}  // namespace kestrin
