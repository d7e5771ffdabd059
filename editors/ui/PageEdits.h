#pragma once

#include <QString>

class QLineEdit;

namespace kestrin {

// Puts a corrected text into `edit` without raising its change signal,
// keeping the cursor where the user was typing (at the end when it was there).
void ShowCorrected(QLineEdit* edit, const QString& text);

// A label as an accessible name: the text without the colon and blanks
// that end it ("Font :" names "Font").
QString NameFromLabel(const QString& label);

} // namespace kestrin
