#include "editors/ui/SymbologyDialog.h"

#include "editors/ui/PageEdits.h"
#include "session/AppState.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <map>

namespace kestrin {

namespace {

using Kind = SymbologyControl::Kind;
using L = LengthQualification;

// The dialog's controls, one below the other; inside a group box they
// follow each other in its own rows, the length boxes after its radios.
std::vector<ControlSpec> BuildControls(const SymbologyDialogSpec& dialogSpec)
{
    std::vector<ControlSpec> c;
    std::map<int, int> rows;  // next row of each group box; 0 is the dialog itself
    for (const SymbologyControl& control : dialogSpec.controls) {
        const ControlKind kind = control.kind == Kind::Group   ? ControlKind::Group
                                 : control.kind == Kind::Check ? ControlKind::Check
                                                               : ControlKind::Radio;
        c.push_back({control.id, kind, control.text, rows[control.group]++, 0, 1, 2, control.group});
    }
    if (const auto& lengths = dialogSpec.lengths) {
        for (auto [label, box] : {std::pair{L::kUpperLabel, L::kUpperBox}, std::pair{L::kLowerLabel, L::kLowerBox}}) {
            const int row = rows[lengths->group]++;
            c.push_back({label, ControlKind::Label, "", row, 0, 1, 1, lengths->group});
            c.push_back({box, ControlKind::Edit, "", row, 1, 1, 1, lengths->group});
        }
    }
    return c;
}

}  // namespace

SymbologyDialog::SymbologyDialog(const SymbologyDialogSpec& dialogSpec, AppState& state, const TextCodec& codec,
                                 QWidget* parent)
    : ControlDialog(BuildControls(dialogSpec), QString::fromLatin1(dialogSpec.caption), parent), state_(state),
      codec_(codec), work_(dialogSpec, state.project.barcode)
{
    const TextCatalogue& catalogue = state.catalogue;
    if (catalogue.LanguageActive()) {
        std::vector<int> ids;
        for (const SymbologyControl& control : dialogSpec.controls)
            ids.push_back(control.id);
        Relabel(catalogue, codec, dialogSpec.captionSlot, ids, dialogSpec.captionSlot + 1);
        if (dialogSpec.lengths)
            for (int k = 0; k < 4; ++k)
                lengthLabels_.push_back(codec.ToQt(catalogue.Slot(dialogSpec.lengths->relabelSlot + k)));
    }

    // The dialog checks its buttons itself, from the working state.
    for (const SymbologyControl& control : dialogSpec.controls) {
        if (control.kind == Kind::Check) {
            QCheckBox* box = check(control.id);
            connect(box, &QCheckBox::clicked, this,
                    [this, box, id = control.id] { box->setChecked(work_.Toggle(id)); });
        } else if (control.kind == Kind::Radio) {
            // Exclusive, as option buttons are (assistive tools name a
            // checkable button that is not exclusive a check box); the
            // working state still decides which one shows checked.
            QRadioButton* r = radio(control.id);
            connect(r, &QRadioButton::clicked, this, [this, id = control.id] {
                work_.Select(id);
                ShowChecks();
                if (work_.Spec().lengths)
                    ShowLengthLabels();
            });
        }
    }
    ShowChecks();

    if (dialogSpec.lengths) {
        const int width = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
        for (auto [id, text] :
             {std::pair{L::kUpperBox, work_.UpperText()}, std::pair{L::kLowerBox, work_.LowerText()}}) {
            QLineEdit* e = edit(id);
            const QSignalBlocker quiet(e);
            e->setText(QString::fromLatin1(text.c_str()));
            e->setMaximumWidth(width);
            if (dialogSpec.digitLengths)
                e->installEventFilter(new DigitKeysOnly(e));
            connect(e, &QLineEdit::textChanged, this, [this, id] { OnLengthChanged(id); });
        }
        edit(L::kUpperBox)->setToolTip(QStringLiteral("1 to 127"));
        edit(L::kLowerBox)->setToolTip(QStringLiteral("1 up to the first length: OK brings a larger one down to it"));
        ShowLengthLabels();
    }
}

void SymbologyDialog::ShowChecks()
{
    for (const SymbologyControl& control : work_.Spec().controls)
        if (control.kind != Kind::Group)
            if (auto* button = qobject_cast<QAbstractButton*>(panel()->control(control.id))) {
                // An exclusive button would refuse to show unchecked.
                const bool exclusive = button->autoExclusive();
                button->setAutoExclusive(false);
                button->setChecked(work_.Checked(control.id));
                button->setAutoExclusive(exclusive);
            }
}

void SymbologyDialog::ShowLengthLabels()
{
    const bool maxMin = work_.MaxMin();
    const LengthLabels builtin = LengthLabelsFor(maxMin);
    QString upper = QString::fromLatin1(builtin.upper);
    QString lower = QString::fromLatin1(builtin.lower);
    // The boxes keep the built-in names where a language leaves a label empty.
    const QString upperName = NameFromLabel(upper);
    const QString lowerName = NameFromLabel(lower);
    if (lengthLabels_.size() == 4) {
        upper = lengthLabels_[maxMin ? 0 : 2];
        lower = lengthLabels_[maxMin ? 1 : 3];
    }
    label(L::kUpperLabel)->setText(upper);
    label(L::kLowerLabel)->setText(lower);
    NameControl(edit(L::kUpperBox), upper.trimmed().isEmpty() ? upperName : NameFromLabel(upper),
                label(L::kUpperLabel));
    NameControl(edit(L::kLowerBox), lower.trimmed().isEmpty() ? lowerName : NameFromLabel(lower),
                label(L::kLowerLabel));
}

void SymbologyDialog::OnLengthChanged(int boxId)
{
    QLineEdit* e = edit(boxId);
    const std::string typed = codec_.FromQt(e->text());
    const auto shown = boxId == L::kUpperBox ? work_.TypeUpper(typed) : work_.TypeLower(typed);
    if (shown)
        ShowCorrected(e, QString::fromLatin1(shown->c_str()));
}

void SymbologyDialog::accept()
{
    work_.Commit(state_.project.barcode);
    // The change is in the project now, even if the Edit sheet is
    // cancelled: it must not be lost without a question at exit.
    state_.projectDirty = true;
    ControlDialog::accept();
}

}  // namespace kestrin
