#include "downloader/ui/ComPropertiesDlg.h"

#include "downloader/Pushwell.h"

#include <QComboBox>
#include <QLabel>

#include <span>

namespace kestrin {

namespace {

constexpr int kVia = 101;
constexpr int kPort = 102;
constexpr int kBaud = 103;

const ControlSpec kControls[] = {
    {901, ControlKind::Label, "&Download via :", 0, 0},
    {kVia, ControlKind::Combo, "", 0, 1},
    {902, ControlKind::Label, "&COM port :", 1, 0},
    {kPort, ControlKind::Combo, "", 1, 1},
    {903, ControlKind::Label, "&Baud rate :", 2, 0},
    {kBaud, ControlKind::Combo, "", 2, 1},
};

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

} // namespace

ComPropertiesDlg::ComPropertiesDlg(const PortChoice& choice, QWidget* parent)
    : ControlDialog(kControls, QString::fromLatin1(kPortDialogCaption), parent)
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
    combo(kVia)->setCurrentIndex(choice.via);
    combo(kPort)->setCurrentIndex(choice.port);
    combo(kBaud)->setCurrentIndex(choice.baud);
}

PortChoice ComPropertiesDlg::Choice() const
{
    return {combo(kVia)->currentIndex(), combo(kPort)->currentIndex(), combo(kBaud)->currentIndex()};
}

bool ChoosePort(PortChoice& choice)
{
    ComPropertiesDlg dialog(choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.Choice();
    return true;
}

} // namespace kestrin
