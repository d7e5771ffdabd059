/*
 * Pairs a CharacterGridWidget with a result label and a Clear button, all working on a
 * CharacterPicker built from `store` and `capacity`. Only accept copies the picker back into the
 * store. CharacterGridTarget makes a read-only QLineEdit launch this dialog by mouse or keyboard.
 * It shows the code names of its store, paints the edit blue while the dialog is open, and on OK
 * takes the dialog's result text and emits Picked.
 */
#include "editors/ui/CharacterGridDialog.h"

#include "base/Prompter.h"
#include "controls/ui/QtPrompter.h"
#include "editors/ui/CharacterGridWidget.h"
#include "project/CharacterCodeNames.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <array>

namespace kestrin {

namespace {

using K = ControlKind;

constexpr int kGrid = 501;
constexpr int kResult = 502;
constexpr int kClear = 201;

constexpr std::array<ControlSpec, 3> kControls = {{
    {901, K::Label, "Resulting text :", 1, 0},
    {kResult, K::Label, "", 1, 1},
    {kClear, K::Button, "Clear", 1, 2},
}};

}  // namespace

std::span<const ControlSpec> CharacterGridDialog::Controls()
{
    return kControls;
}

// ownPrompter_ is created only when the caller supplied no prompter. The copied texts_ is then
// pointed at it, so a message box always has an owner.
CharacterGridDialog::CharacterGridDialog(char* store, std::size_t capacity, const CharacterGridTexts& texts,
                                         QWidget* parent)
    : ControlDialog(Controls(), QStringLiteral("The Grid Control"), parent), store_(store), picker_(store, capacity),
      texts_(texts), ownPrompter_(texts.prompter ? nullptr : std::make_unique<QtPrompter>(texts.codec, this)),
      grid_(new CharacterGridWidget(picker_))
{
    if (!texts_.prompter)
        texts_.prompter = ownPrompter_.get();
    // The grid spans all three columns of row 0, above the result row.
    panel()->AddControl(kGrid, grid_, 0, 0, 1, 3);

    constexpr int kLabels[] = {901, kClear};
    Relabel(texts.catalogue, texts.codec, 131, kLabels, 132);

    // A sunken white box with the result in grey, 5 pixels from its left edge.
    QLabel* result = label(kResult);
    result->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    result->setAutoFillBackground(true);
    QPalette colours = result->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::gray);
    result->setPalette(colours);
    result->setIndent(5);
    result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    result->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The label's text is the result itself, so its description carries the "Resulting text" label
    // instead.
    result->setAccessibleDescription(panel()->LabelText(901));  // its name is the result itself
    // Turning off auto-default keeps Enter going to OK even after Clear has had the focus.
    button(kClear)->setAutoDefault(false);

    connect(grid_, &CharacterGridWidget::Picked, this, &CharacterGridDialog::OnPicked);
    connect(grid_, &CharacterGridWidget::CodesChanged, this, &CharacterGridDialog::ShowResult);
    connect(button(kClear), &QPushButton::clicked, this, [this] {
        picker_.Clear();
        ShowResult();
    });
    // This shows the text of the codes the picker started with.
    ShowResult();
    // The grid gets the focus so that the arrow keys and Space act on it at once.
    grid_->setFocus();
}

CharacterGridDialog::~CharacterGridDialog() = default;

QString CharacterGridDialog::ResultText() const
{
    return label(kResult)->text();
}

void CharacterGridDialog::OnPicked(CharacterPicker::Pick result)
{
    // When the picker is already full, the pick is refused with a warning and the result is left
    // unchanged.
    if (result == CharacterPicker::Pick::Full) {
        texts_.prompter->Message(texts_.catalogue.Caption(1121), texts_.catalogue.Message(1143),
                                 Prompter::Icon::Warning);
        return;
    }
    ShowResult();
}

void CharacterGridDialog::ShowResult()
{
    label(kResult)->setText(texts_.codec.ToQt(picker_.Text()));
}

void CharacterGridDialog::accept()
{
    picker_.WriteTo(store_);
    ControlDialog::accept();
}

CharacterGridTarget::CharacterGridTarget(QLineEdit* edit, char* store, std::size_t capacity,
                                         const CharacterGridTexts& texts)
    : QObject(edit), edit_(edit), store_(store), capacity_(capacity), texts_(texts)
{
    // The text names the stored codes; only the grid changes them.
    edit_->setReadOnly(true);
    // The edit starts with the names of the codes already in the store, up to `capacity` bytes.
    edit_->setText(texts_.codec.ToQt(CharacterCodeNameText(store_, capacity_)));
    edit_->setAccessibleDescription(QStringLiteral("Click or press Space to pick the codes from the grid"));
    edit_->installEventFilter(this);
}

bool CharacterGridTarget::Open()
{
    edit_->setFocus(Qt::MouseFocusReason);
    // picking_ is set, and a repaint is asked for before the modal loop starts, so the edit shows
    // as blue for the whole time the dialog is open.
    picking_ = true;
    edit_->update();
    CharacterGridDialog dialog(store_, capacity_, texts_, edit_->window());
    const bool ok = dialog.exec() == QDialog::Accepted;
    picking_ = false;
    // Cancel shows the picker's opening text again, so the edit looks as it did before the dialog
    // opened.
    edit_->setText(ok ? dialog.ResultText() : texts_.codec.ToQt(dialog.picker().OpeningText()));
    edit_->update();
    if (ok)
        emit Picked();
    return ok;
}

bool CharacterGridTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !edit_->isEnabled())
            break;
        // A double-click is swallowed without opening, so the second press of a double-click
        // cannot open a second dialog.
        if (event->type() == QEvent::MouseButtonPress)
            Open();
        return true;  // the press never reaches the edit itself
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space, F4 or Alt+Down opens the grid from the keyboard, as a click does.
        const bool opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_F4 ||
                           (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier);
        if (opens && edit_->isEnabled()) {
            Open();
            return true;
        }
        break;
    }
    case QEvent::Paint:
        if (picking_) {
            QPainter painter(edit_);
            painter.fillRect(edit_->rect(), Qt::blue);
            return true;
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kestrin
