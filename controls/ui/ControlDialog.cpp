/*
 * Places a ControlPanel built from a control table in a modal dialog above an OK and Cancel box
 * wired to accept and reject. Relabel swaps the caption, the listed controls and both buttons to
 * catalogue texts, converted by the codec, when a language is active.
 */
#include "controls/ui/ControlDialog.h"

#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace kestrin {

ControlDialog::ControlDialog(std::span<const ControlSpec> controls, const QString& caption, QWidget* parent)
    : QDialog(parent), panel_(new ControlPanel(controls, this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QPushButton* ControlDialog::okButton() const
{
    return buttons_->button(QDialogButtonBox::Ok);
}
QPushButton* ControlDialog::cancelButton() const
{
    return buttons_->button(QDialogButtonBox::Cancel);
}

void ControlDialog::Relabel(const TextCatalogue& catalogue, const TextCodec& codec, int captionSlot,
                            std::span<const int> ids, int firstSlot)
{
    // Without an active language, the built-in texts from the control table stay.
    if (!catalogue.LanguageActive())
        return;
    setWindowTitle(codec.ToQt(catalogue.Slot(captionSlot)));
    int slot = firstSlot;
    // Ids and slots pair in order: the third id gets the text of firstSlot + 2.
    for (int id : ids)
        panel_->SetText(id, codec.ToQt(catalogue.Slot(slot++)));
    const std::tuple<QPushButton*, int, const char*> buttons[] = {{okButton(), 1218, "OK"},
                                                                  {cancelButton(), 1219, "Cancel"}};
    for (auto [button, textSlot, builtin] : buttons) {
        button->setText(codec.ToQt(catalogue.Slot(textSlot)));
        // A language that leaves it empty leaves assistive tools the built-in name.
        button->setAccessibleName(button->text().isEmpty() ? QString::fromLatin1(builtin) : QString());
    }
}

}  // namespace kestrin
