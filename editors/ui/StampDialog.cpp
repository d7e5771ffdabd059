/*
 * Edits whether and how a form's records carry a date and time stamp, in a dialog laid out from a
 * fixed control table, writing each change straight into the FormRecord. A FormBackup taken at
 * construction lets reject put the form back. Check boxes toggle their byte flags, lists store
 * their positions, and separator edits go through TypeSeparator. After a date or time change, that
 * group's title is rebuilt from the form. ApplyEnabling greys the split box and both groups while
 * the stamp position is 0.
 */
#include "editors/ui/StampDialog.h"

#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <array>

namespace kestrin {

namespace {

using K = ControlKind;

// Group ids; controls whose last field names one of these are placed in that group's own grid.
constexpr int kDateGroup = 902;
constexpr int kTimeGroup = 904;

constexpr std::array<ControlSpec, 18> kControls = {{
    {901, K::Label, "Date & Time Stamp :", 0, 0},
    {401, K::Combo, "", 0, 1, 1, 3},
    {101, K::Check, "Separate DATE stamp and TIME stamp to two fields.", 1, 0, 1, 4},
    {kDateGroup, K::Group, "Date Format : ", 2, 0, 1, 4},
    {102, K::Check, "Year", 0, 0, 1, 1, kDateGroup},
    {402, K::Combo, "", 0, 1, 1, 2, kDateGroup},
    {103, K::Check, "Month", 1, 0, 1, 1, kDateGroup},
    {104, K::Check, "Day", 2, 0, 1, 1, kDateGroup},
    {105, K::Check, "Separator", 3, 0, 1, 1, kDateGroup},
    {301, K::Edit, "", 3, 1, 1, 1, kDateGroup},
    {903, K::Label, "Date Style :", 4, 0, 1, 1, kDateGroup},
    {403, K::Combo, "", 4, 1, 1, 2, kDateGroup},
    {kTimeGroup, K::Group, "Time Format : ", 3, 0, 1, 4},
    {106, K::Check, "Hour", 0, 0, 1, 1, kTimeGroup},
    {107, K::Check, "Minute", 1, 0, 1, 1, kTimeGroup},
    {108, K::Check, "Second", 2, 0, 1, 1, kTimeGroup},
    {109, K::Check, "Separator", 3, 0, 1, 1, kTimeGroup},
    {302, K::Edit, "", 3, 1, 1, 1, kTimeGroup},
}};

}  // namespace

std::span<const ControlSpec> StampDialog::Controls()
{
    return kControls;
}

// backup_ is taken from the form before any control is wired. The heading prefixes start as the
// built-in ones and are replaced from the catalogue when a language is active.
StampDialog::StampDialog(FormRecord& form, TextCatalogue& catalogue, const TextCodec& codec, QWidget* parent)
    : ControlDialog(Controls(), QStringLiteral("Date & Time Stamp settings"), parent), form_(form), backup_(form),
      catalogue_(catalogue), codec_(codec), datePrefix_(kDateHeadingPrefix), timePrefix_(kTimeHeadingPrefix)
{
    if (catalogue.LanguageActive()) {
        constexpr int kFirst[] = {901, 101};
        constexpr int kDate[] = {102, 103, 104, 105, 903};
        constexpr int kTime[] = {106, 107, 108, 109};
        Relabel(catalogue, codec, 141, kFirst, 142);
        Relabel(catalogue, codec, 141, kDate, 145);
        Relabel(catalogue, codec, 141, kTime, 151);
        datePrefix_ = catalogue.Slot(144);
        timePrefix_ = catalogue.Slot(150);
    }

    NameControls();
    FillList(combo(401), StampPositionItems(), form_.stampPosition, catalogue, codec);
    FillList(combo(402), YearDigitsItems(), form_.yearDigits, catalogue, codec);
    FillList(combo(403), DateStyleItems(), form_.dateStyle, catalogue, codec);
    // Each separator is shown with signals blocked and capped at about two wide characters.
    for (auto [id, field] : {std::pair{301, &form_.dateSeparator}, std::pair{302, &form_.timeSeparator}}) {
        const QSignalBlocker quiet(edit(id));
        edit(id)->setText(codec.ToQt(TextOf(*field)));
        edit(id)->setMaximumWidth(edit(id)->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    }

    // Pointers into form_, so the click lambdas write the flags in place.
    const std::array<std::pair<int, Byte*>, 9> boxes = {{
        {101, &form_.stampSplit},
        {102, &form_.stampYear},
        {103, &form_.stampMonth},
        {104, &form_.stampDay},
        {105, &form_.dateSeparatorOn},
        {106, &form_.stampHour},
        {107, &form_.stampMinute},
        {108, &form_.stampSecond},
        {109, &form_.timeSeparatorOn},
    }};
    for (auto [id, flag] : boxes) {
        QCheckBox* box = check(id);
        box->setChecked(*flag != 0);
        // Ids 106 to 109 are the time boxes; the split box and the date boxes refresh the date
        // heading.
        const bool timeBox = id >= 106;
        connect(box, &QCheckBox::clicked, this, [this, box, flag, timeBox] {
            // ToggleFlag flips the stored byte, and its result sets the box, so the box shows the
            // form's value rather than Qt's own toggle.
            box->setChecked(ToggleFlag(*flag));
            if (timeBox)
                RefreshTime();
            else
                RefreshDate();
        });
    }

    connect(combo(401), &QComboBox::currentIndexChanged, this, [this](int p) {
        // A -1 from a cleared list is not stored, but enabling is still reapplied.
        if (p >= 0)
            form_.stampPosition = static_cast<Byte>(p);
        ApplyEnabling();
    });
    connect(combo(402), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            form_.yearDigits = static_cast<Byte>(p);
        RefreshDate();
    });
    connect(combo(403), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            form_.dateStyle = static_cast<Byte>(p);
        RefreshDate();
    });
    connect(edit(301), &QLineEdit::textChanged, this, [this] { OnSeparatorChanged(301); });
    connect(edit(302), &QLineEdit::textChanged, this, [this] { OnSeparatorChanged(302); });

    RefreshDate();
    RefreshTime();
    ApplyEnabling();
}

void StampDialog::ApplyEnabling()
{
    // Without a stamp ("nil") its parts choose nothing; they keep their
    // values for when a stamp is chosen again.
    const bool stamped = form_.stampPosition != 0;
    check(101)->setEnabled(stamped);
    panel()->group(kDateGroup)->setEnabled(stamped);
    panel()->group(kTimeGroup)->setEnabled(stamped);
}

QString StampDialog::DateHeadingText() const
{
    return panel()->group(kDateGroup)->title();
}
QString StampDialog::TimeHeadingText() const
{
    return panel()->group(kTimeGroup)->title();
}

void StampDialog::RefreshDate()
{
    // DateHeading builds the title from the prefix and the form's current date choices.
    panel()->group(kDateGroup)->setTitle(codec_.ToQt(DateHeading(form_, datePrefix_)));
}

void StampDialog::RefreshTime()
{
    panel()->group(kTimeGroup)->setTitle(codec_.ToQt(TimeHeading(form_, timePrefix_)));
}

void StampDialog::OnSeparatorChanged(int editId)
{
    QLineEdit* e = edit(editId);
    // Binds to the separator field matching the edit, so TypeSeparator writes that one.
    char(&field)[2] = editId == 301 ? form_.dateSeparator : form_.timeSeparator;
    const QString shown = codec_.ToQt(TypeSeparator(field, codec_.FromQt(e->text())));
    // The text is replaced only when the rules changed it, and with signals blocked, so this
    // handler is not called again.
    if (shown != e->text()) {
        const QSignalBlocker quiet(e);
        e->setText(shown);
    }
    if (editId == 301)
        RefreshDate();
    else
        RefreshTime();
}

void StampDialog::reject()
{
    // Restores the form before the base class closes the dialog.
    backup_.Restore();
    ControlDialog::reject();
}

void StampDialog::NameControls()
{
    const auto name = [this](int id) { return NameFromLabel(panel()->LabelText(id)); };
    NameControl(combo(401), name(901), label(901));
    NameControl(combo(402), name(102) + QStringLiteral(" digits"));
    NameControl(combo(403), name(903), label(903));
    // The separators are named from the heading prefixes as they stand when naming runs, not from
    // the changing group titles.
    NameControl(edit(301), NameFromLabel(codec_.ToQt(datePrefix_)) + QLatin1Char(' ') + name(105));
    NameControl(edit(302), NameFromLabel(codec_.ToQt(timePrefix_)) + QLatin1Char(' ') + name(109));
}

}  // namespace kestrin
