#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QProgressBar;

namespace kestrin {

// The progress window of a send to several ports: for each port its name
// and device, a bar, and the last thing its transfer said.
class SeveralProgressDlg final : public QDialog {
    Q_OBJECT
public:
    SeveralProgressDlg(const QString& caption, const std::vector<std::string>& labels, QWidget* owner = nullptr);

    // Port `index`'s bar at `position` (0..100, more shows as 100); -1
    // leaves the bar as it is (its transfer closed its progress).
    void SetPosition(std::size_t index, int position);
    void SetStatus(std::size_t index, const QString& text);

    QProgressBar* bar(std::size_t index) const { return bars_.at(index); }
    QLabel* status(std::size_t index) const { return statuses_.at(index); }

private:
    std::vector<QProgressBar*> bars_;
    std::vector<QLabel*> statuses_;
};

}  // namespace kestrin
