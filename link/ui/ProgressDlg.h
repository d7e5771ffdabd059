#pragma once

#include "link/TransferCommands.h"

#include <QDialog>

class QProgressBar;

namespace kestrin {

class ControlPanel;

// "ProgressDlg": the download's modeless progress window, label 901 and
// bar 870 (0..100), topmost for the designer. It repaints while the
// transfer keeps the thread busy.
class ProgressDlg final : public QDialog, public DownloadProgress {
    Q_OBJECT
public:
    ProgressDlg(const QString& caption, const QString& label, QWidget* owner, bool topmost = true);

    ControlPanel* panel() const { return panel_; }

    void Open() override;
    void SetPosition(int position) override;
    void Close() override;

private:
    ControlPanel* panel_;
    QProgressBar* bar_;
};

// Lets windows paint during a transfer without taking user input.
void RepaintDuringTransfer();

}  // namespace kestrin
