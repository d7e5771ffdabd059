/*
 * Builds the port dialog from a table of controls and fills its three lists from kViaNames,
 * kPortNames and kBaudNames, where each combo's index is the stored setting. The dialog keeps the
 * program folder, the enumerator and a snapshot of the detected devices. ShowPortDevice uses these
 * to show, under the port list, the device the current COM port means. "Send to several ports..."
 * opens SeveralPortsDlg; when that is accepted, it keeps the ticked ports and ends this dialog as
 * accepted. ChoosePort runs the whole dialog and copies out the choice and the several ports only
 * when it ends accepted.
 */
#include "downloader/ui/ComPropertiesDlg.h"

#include "base/FileIo.h"
#include "downloader/Pushwell.h"
#include "link/ComPortMap.h"
#include "link/ui/PortChooserDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>

namespace kestrin {

namespace {

// Control ids of the table below; the labels 901 to 903 are reached only through kLists.
constexpr int kVia = 101;
constexpr int kPort = 102;
constexpr int kBaud = 103;
constexpr int kDetectedPorts = 201;
constexpr int kSeveralPorts = 202;
constexpr int kPortDevice = 501;

// The '&' in each label text marks its mnemonic, which reaches the matching combo through the
// setBuddy call in the constructor.
const ControlSpec kControls[] = {
    {901, ControlKind::Label, "&Download via :", 0, 0},
    {kVia, ControlKind::Combo, "", 0, 1},
    {902, ControlKind::Label, "&COM port :", 1, 0},
    {kPort, ControlKind::Combo, "", 1, 1},
    {kDetectedPorts, ControlKind::Button, "De&tected ports...", 1, 2},
    {kPortDevice, ControlKind::Label, "", 2, 1, 1, 2},
    {903, ControlKind::Label, "&Baud rate :", 3, 0},
    {kBaud, ControlKind::Combo, "", 3, 1},
    {kSeveralPorts, ControlKind::Button, "Send to &several ports...", 4, 1},
};

// Ties a label to its combo and the entries to show, so one loop in the constructor sets the
// buddy, the accessible texts and the items of all three lists.
struct ListSpec {
    int label;
    int combo;
    const char* name;  // for assistive tools
    std::span<const char* const> entries;
};

const ListSpec kLists[] = {
    {901, kVia, "Download via", kViaNames},
    {902, kPort, "COM port", kPortNames},
    {903, kBaud, "Baud rate", kBaudNames},
};

}  // namespace

// detected_ is taken once here and is refreshed only when the "Detected ports..." chooser returns
// true.
ComPropertiesDlg::ComPropertiesDlg(const PortChoice& choice, const std::string& programFolder, PortEnumerator& ports,
                                   QWidget* parent)
    : ControlDialog(kControls, QString::fromLatin1(kPortDialogCaption), parent), programFolder_(programFolder),
      ports_(ports), detected_(ports.Ports())
{
    setObjectName(QStringLiteral("COMPROPERTIESDLG"));
    for (const ListSpec& list : kLists) {
        QComboBox* box = combo(list.combo);
        label(list.label)->setBuddy(box);
        box->setAccessibleName(QString::fromLatin1(list.name));
        // On Linux a list's name is its current entry; this tells what it is.
        box->setAccessibleDescription(QString::fromLatin1(list.name));
        for (const char* entry : list.entries)
            box->addItem(QString::fromLatin1(entry));
    }
    // These must follow the loop above, because the combos have no items to select before it.
    combo(kVia)->setCurrentIndex(choice.via);
    combo(kPort)->setCurrentIndex(choice.port);
    combo(kBaud)->setCurrentIndex(choice.baud);

    label(kPortDevice)->setAccessibleName(QStringLiteral("Device of the COM port"));
    label(kPortDevice)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Fills the label and tips for the starting port; later calls come from the index-changed
    // signal connected next.
    ShowPortDevice();
    connect(combo(kPort), &QComboBox::currentIndexChanged, this, &ComPropertiesDlg::ShowPortDevice);
    connect(button(kDetectedPorts), &QPushButton::clicked, this, [this] {
        // The chooser gets a 1-based COM number, so combo index 0 is COM1. The device label is
        // redrawn even when nothing changed, which keeps it in step with the mapping file.
        if (ChooseDetectedPort(combo(kPort)->currentIndex() + 1, programFolder_, ports_, this))
            detected_ = ports_.Ports();
        ShowPortDevice();
    });
    connect(button(kSeveralPorts), &QPushButton::clicked, this, &ComPropertiesDlg::ChooseSeveral);
}

void ComPropertiesDlg::ShowPortDevice()
{
    // The mapping is read again on every call rather than kept, so a line that "Detected ports..."
    // has just written shows at once.
    const std::string mapping = ReadComPortMapping(programFolder_);
    // Index plus one gives the COM number: index 2 asks what COM3 means.
    const ComPortMeaning meaning = MeaningOfComPort(mapping, combo(kPort)->currentIndex() + 1, detected_);
    label(kPortDevice)->setText(FileNameForDisplay(meaning.text));
    // Each entry of the list tells its device too, as a tip.
    for (int port = 0; port < combo(kPort)->count(); ++port)
        combo(kPort)->setItemData(port, FileNameForDisplay(MeaningOfComPort(mapping, port + 1, detected_).text),
                                  Qt::ToolTipRole);
}

void ComPropertiesDlg::ChooseSeveral()
{
    // The several-ports dialog starts with the current port ticked and sees the same mapping and
    // detected devices as this one.
    SeveralPortsDlg dialog(combo(kPort)->currentIndex(), ReadComPortMapping(programFolder_), detected_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    several_ = dialog.Ports();
    // Ends this dialog as accepted, so ChoosePort still reads Choice() from the combos along with
    // the several ports kept above.
    QDialog::accept();
}

PortChoice ComPropertiesDlg::Choice() const
{
    // All three are 0-based combo indices, in the same order the constructor set them.
    return {combo(kVia)->currentIndex(), combo(kPort)->currentIndex(), combo(kBaud)->currentIndex()};
}

// One check box for each entry of kPortNames, labelled with the port name and the device it
// currently means.
SeveralPortsDlg::SeveralPortsDlg(int checked, const std::string& mapping, const std::vector<DetectedPort>& detected,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SeveralPortsDlg"));
    setWindowTitle(QStringLiteral("Send to several ports"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The terminals on these ports are loaded at the same time:"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    for (int port = 0; port < static_cast<int>(std::size(kPortNames)); ++port) {
        const ComPortMeaning meaning = MeaningOfComPort(mapping, port + 1, detected);
        auto* box = new QCheckBox(
            QString::fromLatin1(kPortNames[port]) + QStringLiteral("   ") + FileNameForDisplay(meaning.text), this);
        // Only the box whose index equals `checked` starts ticked. A value outside the list leaves
        // every box clear, so OK starts disabled.
        box->setChecked(port == checked);
        // Every toggle recomputes Ports(), so OK is enabled exactly while at least one box is
        // ticked.
        connect(box, &QCheckBox::toggled, this, [this, ok] { ok->setEnabled(!Ports().empty()); });
        checks_.push_back(box);
        layout->addWidget(box);
    }
    // Sets the starting state; setChecked above ran before any toggled connection, so no handler
    // has run yet.
    ok->setEnabled(!Ports().empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<int> SeveralPortsDlg::Ports() const
{
    std::vector<int> ports;
    // The index in checks_ is the 0-based port, so a ticked COM3 comes back as 2.
    for (std::size_t i = 0; i < checks_.size(); ++i)
        if (checks_[i]->isChecked())
            ports.push_back(static_cast<int>(i));
    return ports;
}

QCheckBox* SeveralPortsDlg::check(int port) const
{
    // at() throws std::out_of_range for a port outside the list instead of reading past it.
    return checks_.at(static_cast<std::size_t>(port));
}

bool ChoosePort(PortChoice& choice, std::vector<int>& several, const std::string& programFolder, PortEnumerator& ports)
{
    ComPropertiesDlg dialog(choice, programFolder, ports);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.Choice();
    // Empty unless the dialog was ended through the several-ports dialog.
    several = dialog.Several();
    return true;
}

}  // namespace kestrin
