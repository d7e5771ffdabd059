#include "editors/ui/EditSheet.h"

#include "base/FileIo.h"
#include "editors/EditSheetCaption.h"
#include "editors/ui/BarcodePage.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/LookupPage.h"
#include "editors/ui/MenuPage.h"
#include "editors/ui/SettingsPage.h"
#include "editors/ui/StartupPage.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace kestrin {

namespace {

template <typename Page> EditSheetPage* MakePage(EditSheetContext& context, QWidget* parent)
{
    return new Page(context, parent);
}

constexpr std::array<EditSheetPageEntry, 6> kPages = {{
    {"Form", 51, &MakePage<FormPage>},
    {"Menu", 201, &MakePage<MenuPage>},
    {"Lookup", 251, &MakePage<LookupPage>},
    {"Barcode", 301, &MakePage<BarcodePage>},
    {"Settings", 601, &MakePage<SettingsPage>},
    {"Startup", 701, &MakePage<StartupPage>},
}};

QString CaptionText(const AppState& state, const TextCodec& codec)
{
    const EditSheetCaption caption = EditSheetCaptionFor(state.catalogue, state.currentFilePath);
    const QString file = caption.fileIsPath ? FileNameForDisplay(caption.file) : codec.ToQt(caption.file);
    return (codec.ToQt(caption.head) + file + codec.ToQt(caption.tail)).left(EditSheetCaption::kMaxLength);
}

}  // namespace

std::span<const EditSheetPageEntry> EditSheetPages()
{
    return kPages;
}

EditSheet::EditSheet(EditSheetContext& context, QWidget* parent)
    : QDialog(parent), context_(context), tabs_(new QTabWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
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
    for (const EditSheetPageEntry& entry : EditSheetPages()) {
        auto* holder = new QWidget(tabs_);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        const QString title =
            language ? context.codec.ToQt(catalogue.Slot(entry.titleSlot)) : QString::fromLatin1(entry.title);
        tabs_->addTab(holder, title);
        pages_.push_back(nullptr);
    }
    if (language) {
        // The sheet's own buttons speak the language too, where it names them.
        if (!catalogue.Slot(1218).empty())
            okButton()->setText(context.codec.ToQt(catalogue.Slot(1218)));
        if (!catalogue.Slot(1219).empty())
            cancelButton()->setText(context.codec.ToQt(catalogue.Slot(1219)));
    }

    tabs_->setCurrentIndex(0);
    ShowPage(0);
    connect(tabs_, &QTabWidget::currentChanged, this, &EditSheet::ShowPage);
    connect(tabs_, &QTabWidget::currentChanged, this, &EditSheet::SchedulePreview);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            SchedulePreview();
    });
}

EditSheet::~EditSheet()
{
    EndPreview();
}

void EditSheet::ShowPage(int index)
{
    if (index < 0 || index >= static_cast<int>(pages_.size()) || pages_[static_cast<std::size_t>(index)])
        return;
    QWidget* holder = tabs_->widget(index);
    EditSheetPage* page = EditSheetPages()[static_cast<std::size_t>(index)].create(context_, holder);
    holder->layout()->addWidget(page);
    pages_[static_cast<std::size_t>(index)] = page;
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
    if (!picture.running)
        return;
    picture_ = picture;
    preview_ = std::make_unique<SheetPreview>(context_.state.project, *picture.running);
    SchedulePreview();
}

void EditSheet::SchedulePreview()
{
    // Once per event, however many controls it changed.
    if (!preview_ || previewDue_)
        return;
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
    if (screen.kind == PreviewScreen::Kind::Unchanged)
        return;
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
    for (EditSheetPage* page : pages_)
        if (page)
            page->Commit();
    QDialog::accept();
}

void EditSheet::done(int result)
{
    EndPreview();
    QDialog::done(result);
}

bool RunEditSheet(QWidget* parent, AppState& state, const TextCodec& codec,
                  const std::function<void(int utilityCount)>& committed, Prompter* prompter,
                  const PicturePreview* picture)
{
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
