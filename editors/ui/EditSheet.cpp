/*
 * Builds and runs the modal Edit sheet, with one tab for each entry of kPages. A page is created
 * only when its tab is first shown, and it writes its first working copy into shownProject_, the
 * baseline that HasChanges compares against. Once StartPreview has a running simulator, control
 * changes, focus moves and tab switches call SchedulePreview, which queues one RefreshPreview per
 * event; each refresh rebuilds a draft from every created page. OK commits the created pages in
 * order, Cancel first asks through a Prompter when something changed, and an application-wide
 * event filter turns the pages on the Ctrl key combinations.
 */
#include "editors/ui/EditSheet.h"

#include "base/FileIo.h"
#include "controls/ui/QtPrompter.h"
#include "editors/EditSheetCaption.h"
#include "editors/ui/BarcodePage.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/LookupPage.h"
#include "editors/ui/MenuPage.h"
#include "editors/ui/SettingsPage.h"
#include "editors/ui/StartupPage.h"
#include "project/ProjectFile.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace kestrin {

namespace {

// Each page type gets its own instantiation, so the table can hold plain function pointers; the
// page is parented to the tab's holder widget.
template <typename Page> EditSheetPage* MakePage(EditSheetContext& context, QWidget* parent)
{
    return new Page(context, parent);
}

// Order is both the tab order and the index used by page(); formPage() casts page(0), so FormPage
// must stay first. The title slot is read only while a language is active.
constexpr std::array<EditSheetPageEntry, 6> kPages = {{
    {"Form", 51, &MakePage<FormPage>},
    {"Menu", 201, &MakePage<MenuPage>},
    {"Lookup", 251, &MakePage<LookupPage>},
    {"Barcode", 301, &MakePage<BarcodePage>},
    {"Settings", 601, &MakePage<SettingsPage>},
    {"Startup", 701, &MakePage<StartupPage>},
}};

// Joins head, file and tail, then cuts the result to kMaxLength, so a long file name can push the
// tail out. The file is either a path shortened for display or catalogue text passed through the
// codec.
QString CaptionText(const AppState& state, const TextCodec& codec)
{
    const EditSheetCaption caption = EditSheetCaptionFor(state.catalogue, state.currentFilePath);
    const QString file = caption.fileIsPath ? FileNameForDisplay(caption.file) : codec.ToQt(caption.file);
    return (codec.ToQt(caption.head) + file + codec.ToQt(caption.tail)).left(EditSheetCaption::kMaxLength);
}

// Catalogue message asked in reject() before changes are thrown away.
constexpr int kDiscardQuestion = 1135;

}  // namespace

std::span<const EditSheetPageEntry> EditSheetPages()
{
    return kPages;
}

// shownProject_ starts as a copy of the project; ShowPage then writes each page's first working
// copy into it.
EditSheet::EditSheet(EditSheetContext& context, QWidget* parent)
    : QDialog(parent), context_(context), tabs_(new QTabWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      shownProject_(context.state.project)
{
    setModal(true);
    setWindowTitle(CaptionText(context.state, context.codec));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &EditSheet::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &EditSheet::reject);

    const TextCatalogue& catalogue = context.state.catalogue;
    const bool language = catalogue.LanguageActive();
    if (language) {
        // The sheet's own buttons speak the language too, where it names them.
        if (!catalogue.Slot(1218).empty())
            okButton()->setText(context.codec.ToQt(catalogue.Slot(1218)));
        if (!catalogue.Slot(1219).empty())
            cancelButton()->setText(context.codec.ToQt(catalogue.Slot(1219)));
    }
    // The button letters are reserved before any tab title is marked, so no tab takes an Alt
    // letter that OK or Cancel already uses.
    sheetLetters_.Reserve(okButton()->text());
    sheetLetters_.Reserve(cancelButton()->text());
    for (const EditSheetPageEntry& entry : EditSheetPages()) {
        auto* holder = new QWidget(tabs_);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        // A language's titles carry the marks its translator gave them.
        const QString title = language ? context.codec.ToQt(catalogue.Slot(entry.titleSlot))
                                       : sheetLetters_.Mark(QString::fromLatin1(entry.title));
        sheetLetters_.Reserve(title);
        tabs_->addTab(holder, title);
        // A null placeholder per tab keeps pages_ indexed like the tabs until ShowPage fills the
        // slot.
        pages_.push_back(nullptr);
    }

    // The first tab was already current when it was added, before currentChanged was connected, so
    // page 1 has to be created here directly.
    tabs_->setCurrentIndex(0);
    ShowPage(0);
    // ShowPage is connected before SchedulePreview, so a newly shown page already exists when the
    // preview asks for its screen.
    connect(tabs_, &QTabWidget::currentChanged, this, &EditSheet::ShowPage);
    connect(tabs_, &QTabWidget::currentChanged, this, &EditSheet::SchedulePreview);
    // PreviewOf depends on the focused control, so any focus move inside the sheet asks for a new
    // preview.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            SchedulePreview();
    });
    // The page keys reach the sheet before the control with the focus,
    // which would take them for its own (a list changes its entry).
    qApp->installEventFilter(this);
}

EditSheet::~EditSheet()
{
    // The filter is removed before the sheet goes away. EndPreview hands the picture back to the
    // real run even if done() was never reached.
    qApp->removeEventFilter(this);
    EndPreview();
}

bool EditSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses aimed at a widget in this sheet's own window are considered; dialogs opened
    // from a page have their own window, so their keys pass untouched.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is dropped so PageUp and PageDown on the keypad count as well.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    int step = 0;
    // Ctrl+Shift+Tab can arrive as either Backtab or Tab with Shift, so both spellings are
    // accepted, along with Ctrl+Backtab.
    if (modifiers == Qt::ControlModifier && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_PageDown))
        step = 1;
    else if ((modifiers == Qt::ControlModifier && key->key() == Qt::Key_PageUp) ||
             (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
              (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)) ||
             (modifiers == Qt::ControlModifier && key->key() == Qt::Key_Backtab))
        step = -1;
    if (step == 0)
        return false;
    // Returning true consumes the key, so the focused control never sees it.
    TurnPage(step);
    return true;
}

void EditSheet::TurnPage(int step)
{
    const int count = tabs_->count();
    // Wraps at both ends: with six pages, index 0 and step -1 give (0 - 1 + 6) % 6 = 5, and index
    // 5 and step +1 give 0.
    tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
    // The focus goes to the new page's first control.
    QWidget* page = tabs_->currentWidget();
    // Walks the focus chain from the holder back round to it and focuses the first visible,
    // enabled, tab-focusable descendant; if there is none, the focus stays where it was.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void EditSheet::ShowPage(int index)
{
    // Does nothing for an index out of range or a page already created, so a page is built once
    // and never retakes its working copy.
    if (index < 0 || index >= static_cast<int>(pages_.size()) || pages_[static_cast<std::size_t>(index)])
        return;
    QWidget* holder = tabs_->widget(index);
    EditSheetPage* page = EditSheetPages()[static_cast<std::size_t>(index)].create(context_, holder);
    // A page keeps its own height at the top of the sheet, which a taller
    // page has made larger: its rows stay together under their headings.
    auto* holderLayout = static_cast<QVBoxLayout*>(holder->layout());
    holderLayout->addWidget(page);
    // The stretch under the page keeps it at the top of its holder.
    holderLayout->addStretch(1);
    pages_[static_cast<std::size_t>(index)] = page;
    // A language's labels carry the marks its translator gave them.
    if (!context_.state.catalogue.LanguageActive()) {
        // Each page marks its labels from its own copy of the letters left after the tabs and
        // buttons, so one page's choices never limit another's.
        MnemonicLetters letters = sheetLetters_;
        MarkLabels(page, letters);
    }
    // This sets the baseline: if the page later writes the same thing again, HasChanges sees no
    // change.
    page->WriteDraft(shownProject_);
    // Connected after the page's constructor has made its own connections, so those handlers run
    // first.
    WatchPage(page);
}

void EditSheet::WatchPage(EditSheetPage* page)
{
    // After the page's own handlers, which were connected first: the
    // working copy has taken the change when the preview is drawn. The
    // dialogs a button opens have closed when its click comes here.
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &EditSheet::SchedulePreview);
    for (QComboBox* list : page->findChildren<QComboBox*>())
        connect(list, &QComboBox::currentIndexChanged, this, &EditSheet::SchedulePreview);
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, &EditSheet::SchedulePreview);
}

void EditSheet::StartPreview(const PicturePreview& picture)
{
    // Without a running simulator preview_ stays null, and every SchedulePreview call returns at
    // once.
    if (!picture.running)
        return;
    picture_ = picture;
    preview_ = std::make_unique<SheetPreview>(context_.state.project, *picture.running);
    // Draws the first preview for the page that is already shown.
    SchedulePreview();
}

void EditSheet::SchedulePreview()
{
    // Once per event, however many controls it changed.
    if (!preview_ || previewDue_)
        return;
    // The flag stays set until the queued RefreshPreview runs after the current event, so several
    // signals in one event, for example a page setting many edits, give one redraw.
    previewDue_ = true;
    QMetaObject::invokeMethod(this, &EditSheet::RefreshPreview, Qt::QueuedConnection);
}

void EditSheet::RefreshPreview()
{
    previewDue_ = false;
    const EditSheetPage* shown = page(tabs_->currentIndex());
    if (!preview_ || !shown)
        return;
    const PreviewScreen screen = shown->PreviewOf(focusWidget());
    // An Unchanged screen leaves the picture as it last was.
    if (screen.kind == PreviewScreen::Kind::Unchanged)
        return;
    // A fresh draft receives every created page, so changes made on other pages show in this
    // page's preview too.
    Project& draft = preview_->StartDraft();
    for (const EditSheetPage* p : pages_)
        if (p)
            p->WriteDraft(draft);
    preview_->Show(screen, QDateTime::currentDateTime());
    if (picture_.show)
        picture_.show(preview_->Screen());
}

void EditSheet::EndPreview()
{
    if (!preview_)
        return;
    // The preview is dropped before the end callback runs, and either callback may be empty.
    preview_.reset();
    if (picture_.end)
        picture_.end();
}

EditSheetPage* EditSheet::page(int index) const
{
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

FormPage* EditSheet::formPage() const
{
    return qobject_cast<FormPage*>(page(0));
}

QPushButton* EditSheet::okButton() const
{
    return buttons_->button(QDialogButtonBox::Ok);
}
QPushButton* EditSheet::cancelButton() const
{
    return buttons_->button(QDialogButtonBox::Cancel);
}

void EditSheet::accept()
{
    // Commits in page order; the Lookup page relies on committing after the Form page, since both
    // set utilityCount.
    for (EditSheetPage* page : pages_)
        if (page)
            page->Commit();
    QDialog::accept();
}

bool EditSheet::HasChanges() const
{
    // Compares serialized file bytes, so a difference the project file does not store never counts
    // as a change. A page that was never shown adds nothing to either side.
    Project now = context_.state.project;
    for (const EditSheetPage* p : pages_)
        if (p)
            p->WriteDraft(now);
    return ProjectFileBytes(now) != ProjectFileBytes(shownProject_);
}

void EditSheet::reject()
{
    if (HasChanges()) {
        const EditSheetCaption caption = EditSheetCaptionFor(context_.state.catalogue, context_.state.currentFilePath);
        std::unique_ptr<QtPrompter> own;
        Prompter* prompter = context_.prompter;
        // Without a prompter in the context, a QtPrompter over the sheet is made for this one
        // question and is destroyed on return.
        if (!prompter) {
            own = std::make_unique<QtPrompter>(context_.codec, this);
            prompter = own.get();
        }
        // The default answer is No, and any answer other than Yes keeps the sheet open.
        if (prompter->AskYesNo(caption.program, context_.state.catalogue.Message(kDiscardQuestion),
                               Prompter::Icon::Question, Prompter::Answer::No) != Prompter::Answer::Yes)
            return;
    }
    QDialog::reject();
}

void EditSheet::done(int result)
{
    // Runs for OK and Cancel alike. Calling it twice does no harm, because preview_ has already
    // been reset.
    EndPreview();
    QDialog::done(result);
}

bool RunEditSheet(QWidget* parent, AppState& state, const TextCodec& codec,
                  const std::function<void(int utilityCount)>& committed, Prompter* prompter,
                  const PicturePreview* picture)
{
    // The context lives on this stack frame for as long as the sheet does; utilityCount and
    // promptWork start empty.
    EditSheetContext context{state, codec, std::nullopt, std::nullopt, prompter};
    EditSheet sheet(context, parent);
    if (picture)
        sheet.StartPreview(*picture);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // The simulator is reset only once every created page has committed, so
    // its main menu shows the whole committed project.
    if (committed && context.utilityCount)
        committed(*context.utilityCount);
    return true;
}

}  // namespace kestrin
