/*
 * Builds a dialog with a barcode line edit and a symbology combo box. The combo's first entry
 * carries kAnySymbology, and the others carry each symbology index for which ReadsSymbology
 * returns true. Scan is the default button, so Enter triggers it. It runs Scan, which reads the
 * trimmed, codec-converted barcode and the chosen symbology, closes the dialog with accept, then
 * passes both to the stored handler. Cancel only rejects.
 */
#include "shell/ui/ScanBox.h"

#include "project/Project.h"
#include "simulator/ScanLabel.h"
#include "text/TextCodec.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrin {

ScanBox::ScanBox(const Project& project, const TextCodec& codec, ScanHandler scan, QWidget* parent)
    : QDialog(parent), codec_(codec), scan_(std::move(scan))
{
    setObjectName(QStringLiteral("ScanBox"));
    setWindowTitle(QStringLiteral("Scan"));

    barcode_ = new QLineEdit(this);
    barcode_->setObjectName(QStringLiteral("barcode"));
    barcode_->setAccessibleName(QStringLiteral("Barcode"));
    barcode_->setMinimumWidth(240);

    symbology_ = new QComboBox(this);
    symbology_->setObjectName(QStringLiteral("symbology"));
    symbology_->setAccessibleName(QStringLiteral("Symbology"));
    symbology_->addItem(QStringLiteral("Not named"), kAnySymbology);
    // Each entry stores the symbology index as item data, so Scan reads the number from
    // currentData rather than from the row. The row stops matching the index as soon as one
    // symbology is skipped.
    for (int s = 0; s < kScanSymbologies; ++s)
        if (ReadsSymbology(project, s))
            symbology_->addItem(QString::fromLatin1(SymbologyName(s)), s);

    auto* form = new QFormLayout;
    auto* barcodeLabel = new QLabel(QStringLiteral("&Barcode:"), this);
    barcodeLabel->setBuddy(barcode_);
    auto* symbologyLabel = new QLabel(QStringLiteral("S&ymbology:"), this);
    symbologyLabel->setBuddy(symbology_);
    form->addRow(barcodeLabel, barcode_);
    form->addRow(symbologyLabel, symbology_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    scanButton_ = buttons->addButton(QStringLiteral("&Scan"), QDialogButtonBox::AcceptRole);
    scanButton_->setObjectName(QStringLiteral("scan"));
    scanButton_->setAccessibleName(QStringLiteral("Scan"));
    scanButton_->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ScanBox::Scan);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    barcode_->setFocus();
}

std::string ScanBox::Barcode() const
{
    QString text = barcode_->text();
    // Strips every trailing CR and LF, so a pasted "123\r\n" yields "123"; breaks elsewhere in the
    // text are kept.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return codec_.FromQt(text);
}

void ScanBox::Scan()
{
    // Both values are taken before accept(), and the handler runs after the dialog has closed;
    // with an empty handler Scan only closes the box.
    const std::string barcode = Barcode();
    const int symbology = symbology_->currentData().toInt();
    accept();
    if (scan_)
        scan_(barcode, symbology);
}

}  // namespace kestrin
