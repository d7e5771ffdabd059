#pragma once

#include "controls/ui/ControlDialog.h"
#include "downloader/PushwellCommand.h"

namespace kestrin {

// "COMPROPERTIESDLG": the connection (combo 101), the COM port (102) and
// the speed (103), each showing the current setting. OK takes the three.
class ComPropertiesDlg final : public ControlDialog {
    Q_OBJECT
public:
    explicit ComPropertiesDlg(const PortChoice& choice, QWidget* parent = nullptr);

    PortChoice Choice() const;
};

// Runs the dialog over `choice`; false when it was cancelled.
bool ChoosePort(PortChoice& choice);

} // namespace kestrin
