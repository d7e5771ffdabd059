/*
 * Builds the Barcode page of the Edit sheet from a table of control specs and keeps a
 * BarcodePageWork in step with its widgets. The constructor sets the English box texts, lets an
 * active language replace them, names the controls after their labels, loads the work from the
 * project, and fills the lists and boxes before it connects any handler, so the initial fills
 * never reach the work as edits. Scan mode, redundancy, time-out and box changes stay in the work
 * until Commit or WriteDraft. The "more..." and Code ID buttons open modal dialogs on the shared
 * AppState, which are separate from this page's work.
 */
#include "editors/ui/BarcodePage.h"

#include "controls/ui/ControlPanel.h"
#include "editors/SymbologyDialogs.h"
#include "editors/ui/CodeIdDialog.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "editors/ui/SymbologyDialog.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace kestrin {

namespace {

constexpr int kReaderGroup = 901;
constexpr int kSymbologyGroup = 906;
constexpr int kScanModeList = 401;
constexpr int kRedundancyList = 402;
constexpr int kTimeout = 301;
constexpr int kFirstBox = 101;
// The negative box takes the id right after the symbology boxes, so the kFirstBox + k rule that
// maps box indices to ids also reaches it with k = kNegativeBox.
constexpr int kNegativeBox = kFirstBox + BarcodePageWork::kNegativeBox;
constexpr int kCodeIdButton = 218;

// The symbology boxes with a "more..." button beside them.
struct BoxButton {
    int box;
    int button;
};
// Pairs each box with its "more..." button. The button ids follow the dialog order 201-217, not
// the box order: box 119 opens dialog 208. Boxes such as 108 have no entry and get no button.
constexpr std::array<BoxButton, 17> kBoxButtons = {{
    {101, 201},
    {102, 202},
    {103, 203},
    {104, 204},
    {105, 205},
    {106, 206},
    {107, 207},
    {110, 210},
    {113, 211},
    {116, 212},
    {119, 208},
    {120, 209},
    {121, 213},
    {122, 215},
    {123, 216},
    {124, 214},
    {125, 217},
}};

// The boxes of the symbology group fill three columns of this many rows.
constexpr int kBoxRows = 9;

// Fields are id, kind, text, row, column, row span, column span and group. Reader sits in row 0,
// Symbologies in row 1, and the Code ID button in row 2.
std::vector<ControlSpec> BuildControls()
{
    using K = ControlKind;
    std::vector<ControlSpec> c = {
        {kReaderGroup, K::Group, "Reader", 0, 0},
        {902, K::Label, "Scan mode :", 0, 0, 1, 1, kReaderGroup},
        {kScanModeList, K::Combo, "", 0, 1, 1, 1, kReaderGroup},
        {903, K::Label, "Read redundancy :", 0, 2, 1, 1, kReaderGroup},
        {kRedundancyList, K::Combo, "", 0, 3, 1, 1, kReaderGroup},
        {904, K::Label, "Time out :", 1, 0, 1, 1, kReaderGroup},
        {kTimeout, K::Edit, "", 1, 1, 1, 1, kReaderGroup},
        {905, K::Label, "seconds", 1, 2, 1, 1, kReaderGroup},
        {kNegativeBox, K::Check, "", 1, 3, 1, 1, kReaderGroup},
        {kSymbologyGroup, K::Group, "Symbologies", 1, 0},
    };
    // Box labels are set from the bit table once the panel exists.
    for (int k = 0; k < BarcodePageWork::kNegativeBox; ++k) {
        // Each box takes two grid columns so that its button can sit to its right. With 9 rows,
        // box k = 10 lands in row 1, column 2, and its button in column 3.
        const int row = k % kBoxRows;
        const int column = 2 * (k / kBoxRows);
        c.push_back({kFirstBox + k, K::Check, "", row, column, 1, 1, kSymbologyGroup});
        // A linear scan of the 17 pairs adds a button only to the boxes that have one.
        for (const BoxButton& b : kBoxButtons)
            if (b.box == kFirstBox + k)
                c.push_back({b.button, K::Button, "more...", row, column + 1, 1, 1, kSymbologyGroup});
    }
    c.push_back({kCodeIdButton, K::Button, "Code ID", 2, 0});
    return c;
}

// A label as a button shows it: "&" would underline the next letter.
QString ButtonText(const char* text)
{
    // Doubling each ampersand makes "A&B" show as "A&B" rather than underlining B.
    return QString::fromLatin1(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

std::span<const ControlSpec> BarcodePage::Controls()
{
    // Built once and kept for the whole run, so the returned span stays valid for every page.
    static const std::vector<ControlSpec> controls = BuildControls();
    return controls;
}

BarcodePage::BarcodePage(EditSheetContext& context, QWidget* parent)
    : EditSheetPage(parent), context_(context), panel_(new ControlPanel(Controls(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    layout->addStretch(1);

    for (int k = 0; k < BarcodePageWork::kBoxCount; ++k)
        check(kFirstBox + k)->setText(ButtonText(BarcodePageWork::BoxName(k)));
    button(kCodeIdButton)->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Relabel runs after the English texts are set so that an active language overrides them.
    // NameControls comes after it so the names use the shown language.
    Relabel();
    NameControls();
    work_.Load(context_.state.project);

    TextCatalogue& catalogue = context_.state.catalogue;
    const TextCodec& codec = context_.codec;
    FillList(combo(kScanModeList), ScanModeItems(), work_.ScanMode(), catalogue, codec);
    FillList(combo(kRedundancyList), RedundancyItems(), work_.Redundancy(), catalogue, codec);
    {
        // Blocking the edit's signals keeps the loaded value from being treated as typing.
        const QSignalBlocker quiet(edit(kTimeout));
        edit(kTimeout)->setText(QString::number(work_.Timeout()));
    }
    edit(kTimeout)->installEventFilter(new DigitKeysOnly(this));
    // The box is made wide enough for five digits plus 16 pixels of frame.
    edit(kTimeout)->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    for (int k = 0; k < BarcodePageWork::kBoxCount; ++k)
        check(kFirstBox + k)->setChecked(work_.BoxChecked(k));

    connect(combo(kScanModeList), &QComboBox::currentIndexChanged, this, [this](int p) {
        // Qt reports -1 when a list loses its selection, and that case is not a choice.
        if (p >= 0)
            work_.SetScanMode(p);
    });
    connect(combo(kRedundancyList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetRedundancy(p);
    });
    connect(edit(kTimeout), &QLineEdit::textChanged, this, [this] {
        QLineEdit* e = edit(kTimeout);
        // The typed text goes through the codec. Only when the work returns a replacement text is
        // the box overwritten with it.
        if (const auto shown = work_.TypeTimeout(context_.codec.FromQt(e->text())))
            ShowCorrected(e, QString::fromLatin1(shown->c_str()));
    });
    for (int k = 0; k < BarcodePageWork::kBoxCount; ++k)
        connect(check(kFirstBox + k), &QCheckBox::clicked, this,
                [this, k] { check(kFirstBox + k)->setChecked(work_.ToggleBox(k)); });
    for (const BoxButton& b : kBoxButtons)
        connect(button(b.button), &QPushButton::clicked, this, [this, id = b.button] { OpenParameters(id); });
    connect(button(kCodeIdButton), &QPushButton::clicked, this, &BarcodePage::OpenCodeIds);
}

QLineEdit* BarcodePage::edit(int id) const
{
    return panel_->edit(id);
}
QComboBox* BarcodePage::combo(int id) const
{
    return panel_->combo(id);
}
QCheckBox* BarcodePage::check(int id) const
{
    return panel_->check(id);
}
QPushButton* BarcodePage::button(int id) const
{
    return panel_->button(id);
}

void BarcodePage::Relabel()
{
    const TextCatalogue& catalogue = context_.state.catalogue;
    // Without an active language the English texts stay as they are.
    if (!catalogue.LanguageActive())
        return;
    const TextCodec& codec = context_.codec;
    // Labels 901-906 take slots 302-307, and boxes take slots from 308 (box 101 gets slot 308).
    // All "more..." buttons share slot 334.
    for (int k = 0; k < 6; ++k)
        LabelFromSlot(*panel_, 901 + k, 302 + k, catalogue, codec);
    for (int k = 0; k < BarcodePageWork::kBoxCount; ++k)
        LabelFromSlot(*panel_, kFirstBox + k, 308 + k, catalogue, codec);
    for (const BoxButton& b : kBoxButtons)
        LabelFromSlot(*panel_, b.button, 334, catalogue, codec);
    LabelFromSlot(*panel_, kCodeIdButton, 335, catalogue, codec);
}

void BarcodePage::NameControls()
{
    const TextCatalogue& catalogue = context_.state.catalogue;
    const auto name = [this](int labelId) { return NameFromLabel(panel_->LabelText(labelId)); };
    NameControl(combo(kScanModeList), name(902), panel_->label(902));
    NameControl(combo(kRedundancyList), name(903), panel_->label(903));
    NameControl(edit(kTimeout), name(904), panel_->label(904));
    // Every "more..." button is named after the dialog it opens.
    for (const BoxButton& b : kBoxButtons) {
        const SymbologyDialogSpec* dialogSpec = SymbologyDialogFor(b.button);
        // A button is named after the caption of the dialog it opens. The language slot is used
        // when a language is active, and the box's label is used when the caption is empty.
        const QString caption = catalogue.LanguageActive()
                                    ? context_.codec.ToQt(catalogue.Slot(dialogSpec->captionSlot))
                                    : QString::fromLatin1(dialogSpec->caption);
        NameControl(button(b.button), caption.isEmpty() ? name(b.box) : caption);
    }
}

void BarcodePage::OpenParameters(int buttonId)
{
    const SymbologyDialogSpec* dialogSpec = SymbologyDialogFor(buttonId);
    // Buttons without a dialog spec do nothing.
    if (!dialogSpec)
        return;
    SymbologyDialog dialog(*dialogSpec, context_.state, context_.codec, this);
    dialog.exec();
}

void BarcodePage::OpenCodeIds()
{
    CodeIdDialog dialog(context_.state, context_.codec, context_.prompter, this);
    dialog.exec();
}

void BarcodePage::Commit()
{
    // The sheet's OK writes the working state into the live project.
    work_.Commit(context_.state.project);
}

void BarcodePage::WriteDraft(Project& draft) const
{
    // The same working state is written into a draft project, and the live project is left alone.
    work_.Commit(draft);
}

}  // namespace kestrin
