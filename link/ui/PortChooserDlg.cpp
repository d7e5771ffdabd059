/*
 * Builds and runs the dialog that maps a COM number to a detected serial device. The constructor
 * takes a snapshot of the enumerator's ports, reads the existing mapping file and turns both into
 * rows. Each row either indexes into ports_ or carries a negative port for a mapped device that is
 * not plugged in. The OK button follows the current row and is enabled only on rows with a port.
 * accept writes the mapping and closes only when the write succeeds; otherwise it warns and leaves
 * the dialog open.
 */
#include "link/ui/PortChooserDlg.h"

#include "base/FileIo.h"
#include "link/ComPortMap.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrin {

PortChooserDlg::PortChooserDlg(int comPort, const std::string& programFolder, PortEnumerator& ports, QWidget* parent)
    : QDialog(parent), comPort_(comPort), programFolder_(programFolder), ports_(ports.Ports()),
      list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("PortChooserDlg"));
    setWindowTitle(QStringLiteral("Detected ports"));
    // The current mapping, together with comPort, decides through PortChooserRows which rows are
    // marked current.
    const std::string mapping = ReadComPortMapping(programFolder);
    rows_ = PortChooserRows(ports_, mapping, comPort);

    auto* label =
        new QLabel(QStringLiteral("&Serial devices plugged in now; the one chosen becomes COM%1:").arg(comPort), this);
    // The buddy lets the label's S mnemonic move focus to the list.
    label->setBuddy(list_);
    list_->setAccessibleName(QStringLiteral("Detected ports"));
    list_->setMinimumWidth(420);
    for (const PortChooserRow& row : rows_) {
        auto* item = new QListWidgetItem(FileNameForDisplay(row.text), list_);
        if (row.port < 0) {
            // The device COM n means now, not plugged in: shown, not to be chosen.
            item->setFlags(Qt::NoItemFlags);
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
        } else if (row.current) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        QStringList tip;
        if (row.current)
            tip << QStringLiteral("COM%1 means this device now").arg(comPort);
        // The path line is added only for rows with a real port whose by-id path is known.
        if (row.port >= 0 && !ports_[static_cast<std::size_t>(row.port)].byIdPath.empty())
            tip << FileNameForDisplay(ports_[static_cast<std::size_t>(row.port)].byIdPath);
        item->setToolTip(tip.join(QLatin1Char('\n')));
    }
    // These items are appended after the rows, so their indices fall outside rows_; the OK handler
    // and accept both treat them as unselectable. A listing trouble takes priority over the
    // empty-list message.
    if (const std::string trouble = ports.Trouble(); !trouble.empty())
        new QListWidgetItem(QStringLiteral("No serial port can be listed: %1").arg(FileNameForDisplay(trouble)), list_);
    else if (ports_.empty())
        new QListWidgetItem(QStringLiteral("No serial port is detected: check the cable, or the cradle's USB plug."),
                            list_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK starts disabled; the currentRowChanged handler is the only thing that enables it.
    ok->setEnabled(false);
    connect(list_, &QListWidget::currentRowChanged, this, [this, ok](int row) {
        ok->setEnabled(row >= 0 && row < static_cast<int>(rows_.size()) &&
                       rows_[static_cast<std::size_t>(row)].port >= 0);
    });
    // Double-click accepts only by clicking OK, so a row that OK refuses cannot be chosen this way
    // either.
    connect(list_, &QListWidget::itemDoubleClicked, this, [ok] {
        if (ok->isEnabled())
            ok->click();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs after the currentRowChanged connection, so preselecting the current device also enables
    // OK. If several rows were current, the last one stays selected.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].current && rows_[i].port >= 0)
            list_->setCurrentRow(static_cast<int>(i));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

void PortChooserDlg::accept()
{
    const int row = list_->currentRow();
    // Checks again, because accept() can be reached without the OK button while no selectable row
    // is current.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[static_cast<std::size_t>(row)].port < 0)
        return;
    // The mapping stores the device's StablePath, not the text shown in the list.
    const std::string device = ports_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].port)].StablePath();
    std::string error;
    // On a failed write, chosen_ keeps its old value and the dialog stays open, so the user can
    // pick again or cancel.
    if (!WriteComPortMapping(programFolder_, comPort_, device, error)) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             FileNameForDisplay(FileMessage("The COM port was not mapped.",
                                                            JoinPath(programFolder_, kComPortsFileName), error)));
        return;
    }
    chosen_ = device;
    QDialog::accept();
}

bool ChooseDetectedPort(int comPort, const std::string& programFolder, PortEnumerator& ports, QWidget* parent)
{
    // The dialog lives on the stack only for exec's modal loop, so callers learn only whether a
    // mapping was written, not which device.
    PortChooserDlg dialog(comPort, programFolder, ports, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kestrin
