#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrin {

struct Project;
class TextCodec;

// The simulator's scan box: a barcode typed or pasted, and optionally the
// symbology it was read as (among those the project's reader reads); Enter
// hands it to `scan` as the terminal's reader would, and closes the box.
class ScanBox : public QDialog {
    Q_OBJECT
public:
    using ScanHandler = std::function<void(const std::string& barcode, int symbology)>;

    ScanBox(const Project& project, const TextCodec& codec, ScanHandler scan, QWidget* parent);

    QLineEdit* barcodeEdit() const { return barcode_; }
    QComboBox* symbologyList() const { return symbology_; }
    QPushButton* scanButton() const { return scanButton_; }

    // The barcode as bytes of the terminal's character set; a pasted
    // line's break at its end is no part of it.
    std::string Barcode() const;

private:
    void Scan();

    const TextCodec& codec_;
    ScanHandler scan_;
    QLineEdit* barcode_;
    QComboBox* symbology_;
    QPushButton* scanButton_;
};

}  // namespace kestrin
