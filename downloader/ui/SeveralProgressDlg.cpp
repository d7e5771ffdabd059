/*
 * Lays out one grid row per label: the name, a 0..100 bar and a status that starts as
 * "Downloading...". The bar and status pointers are kept in two vectors whose index is the row.
 * The window is modeless, and its flags ask for a title bar without the usual buttons. Both
 * setters use at(), which throws for an index past the last row.
 */
#include "downloader/ui/SeveralProgressDlg.h"

#include "base/FileIo.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace kestrin {

SeveralProgressDlg::SeveralProgressDlg(const QString& caption, const std::vector<std::string>& labels, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SeveralProgressDlg"));
    setWindowTitle(caption);
    setModal(false);
    auto* grid = new QGridLayout(this);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const QString name = FileNameForDisplay(labels[i]);
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(name, this), row, 0);
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setMinimumWidth(200);
        bar->setAccessibleName(name);
        grid->addWidget(bar, row, 1);
        auto* status = new QLabel(QStringLiteral("Downloading..."), this);
        status->setMinimumWidth(220);
        grid->addWidget(status, row, 2);
        bars_.push_back(bar);
        statuses_.push_back(status);
    }
}

void SeveralProgressDlg::SetPosition(std::size_t index, int position)
{
    // Negative positions leave the bar as it is; 130 shows as 100.
    if (position >= 0)
        bars_.at(index)->setValue(std::clamp(position, 0, 100));
}

void SeveralProgressDlg::SetStatus(std::size_t index, const QString& text)
{
    statuses_.at(index)->setText(text);
}

}  // namespace kestrin
