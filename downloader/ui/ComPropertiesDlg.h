#pragma once

#include "controls/ui/ControlDialog.h"
#include "downloader/PushwellCommand.h"
#include "link/DetectedPorts.h"

#include <string>
#include <vector>

namespace kestrin {

// "COMPROPERTIESDLG": the connection (combo 101), the COM port (102) and
// the speed (103), each showing the current setting. OK takes the three.
// Label 501 shows the device the chosen COM port means now; "Detected
// ports..." (201) maps it to a device `ports` finds, in ComPorts.ini of
// `programFolder`; "Send to several ports..." (202) chooses several COM
// ports and ends the dialog as OK does.
class ComPropertiesDlg final : public ControlDialog {
    Q_OBJECT
public:
    ComPropertiesDlg(const PortChoice& choice, const std::string& programFolder, PortEnumerator& ports,
                     QWidget* parent = nullptr);

    PortChoice Choice() const;
    // The ports (0..7) of "Send to several ports...", empty after OK.
    const std::vector<int>& Several() const { return several_; }

private:
    void ShowPortDevice();
    void ChooseSeveral();

    std::string programFolder_;
    PortEnumerator& ports_;
    std::vector<DetectedPort> detected_;
    std::vector<int> several_;
};

// "Send to several ports": a check box for each of COM1..COM8 with the
// device it means now; `checked` starts checked. OK needs one at least.
class SeveralPortsDlg final : public QDialog {
    Q_OBJECT
public:
    SeveralPortsDlg(int checked, const std::string& mapping, const std::vector<DetectedPort>& detected,
                    QWidget* parent = nullptr);

    std::vector<int> Ports() const;
    QCheckBox* check(int port) const;  // 0..7

private:
    std::vector<QCheckBox*> checks_;
};

// Runs the dialog over `choice`; false when it was cancelled. `several`
// gets the ports of "Send to several ports...".
bool ChoosePort(PortChoice& choice, std::vector<int>& several, const std::string& programFolder, PortEnumerator& ports);

}  // namespace kestrin
