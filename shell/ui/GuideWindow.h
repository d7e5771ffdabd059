#pragma once

#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace kestrin {

// The user guide, read in a window of its own: its Markdown pages with their
// pictures, links between pages followed in place, web links opened by the
// desktop.
class GuideWindow : public QWidget {
    Q_OBJECT
public:
    // `firstPage`: the guide's contents page (README.md of the guide folder).
    explicit GuideWindow(const QString& firstPage, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* contents_;
};

}  // namespace kestrin
