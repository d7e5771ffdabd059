#pragma once

#include <QDialog>

class QPushButton;

namespace kestrin {

// "AboutBox": the program's name and version, closed by OK.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr char kText[] = "Vexa Formwright (Ver 3.20)";

    explicit AboutBox(QWidget* parent = nullptr);
    QPushButton* okButton() const { return ok_; }

private:
    QPushButton* ok_;
};

} // namespace kestrin
