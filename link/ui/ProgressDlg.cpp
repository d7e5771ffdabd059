/*
 * Implements the download progress window on a two-control ControlPanel, and supplies
 * RepaintDuringTransfer, the event pump used by the transfer windows. Open, SetPosition and Close
 * each pump events after changing the window, so the change shows while the caller still holds the
 * thread.
 */
#include "link/ui/ProgressDlg.h"

#include "controls/ui/ControlPanel.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kestrin {

namespace {

constexpr int kLabel = 901;
constexpr int kBar = 870;

constexpr std::array<ControlSpec, 2> kControls = {{
    {kLabel, ControlKind::Label, "Downloading...", 0, 0},
    {kBar, ControlKind::Progress, "", 1, 0},
}};

}  // namespace

void RepaintDuringTransfer()
{
    // Excluding user input and socket notifiers keeps clicks and keys from starting other commands
    // mid-transfer, while paint and window-system events still run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

ProgressDlg::ProgressDlg(const QString& caption, const QString& label, QWidget* owner, bool topmost)
    : QDialog(owner, Qt::Dialog | (topmost ? Qt::WindowStaysOnTopHint : Qt::Widget) | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint),
      panel_(new ControlPanel(kControls, this)), bar_(panel_->progress(kBar))
{
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowTitle(caption);
    setModal(false);
    panel_->SetText(kLabel, label);
    bar_->setAccessibleName(label);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setMinimumWidth(240);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
}

void ProgressDlg::Open()
{
    show();
    raise();
    RepaintDuringTransfer();
}

void ProgressDlg::SetPosition(int position)
{
    // The bar shows its maximum from 100 on.
    const int value = std::clamp(position, 0, 100);
    // An unchanged value returns early without pumping events; for example, 150 and then 120 both
    // clamp to 100, so only the first call repaints.
    if (value == bar_->value())
        return;
    bar_->setValue(value);
    RepaintDuringTransfer();
}

void ProgressDlg::Close()
{
    hide();
    RepaintDuringTransfer();
}

}  // namespace kestrin
