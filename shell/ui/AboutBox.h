#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace kestrin {

// "AboutBox": the program's name and version, closed by OK; "User guide"
// closes it and calls `openGuide` (the button shows only with one).
class AboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr char kText[] = "Kestrin (Ver " KESTRIN_VERSION ")";

    explicit AboutBox(QWidget* parent = nullptr, std::function<void()> openGuide = {});
    QPushButton* okButton() const { return ok_; }
    QPushButton* guideButton() const { return guide_; }

private:
    QPushButton* ok_;
    QPushButton* guide_ = nullptr;
};

}  // namespace kestrin
