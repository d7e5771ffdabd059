#pragma once

#include "link/DetectedPorts.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace kestrin {

// "Detected ports": the serial devices plugged in now, by description and
// path, each with its COM numbers; the device COM n means now is marked,
// and shown as missing when it is not plugged in. OK maps COM n to the
// chosen device in ComPorts.ini (its /dev/serial/by-id name when it has
// one, so that it survives replugging); the other lines of the file stay.
class PortChooserDlg final : public QDialog {
    Q_OBJECT
public:
    PortChooserDlg(int comPort, const std::string& programFolder, PortEnumerator& ports, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // The device written for COM n after OK.
    const std::string& Chosen() const { return chosen_; }

    void accept() override;

private:
    int comPort_;
    std::string programFolder_;
    std::vector<DetectedPort> ports_;
    std::vector<PortChooserRow> rows_;
    QListWidget* list_;
    std::string chosen_;
};

// Runs the chooser for COM `comPort`; true when a device was mapped.
bool ChooseDetectedPort(int comPort, const std::string& programFolder, PortEnumerator& ports, QWidget* parent);

}  // namespace kestrin
