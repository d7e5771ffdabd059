/*
 * Shows the lookup copies the simulator holds, in a window of their own beside the designer. A
 * combo box lists the copies read so far, a LookupDataModel table shows the records of the one
 * picked, and a status line counts its records and changes. A timer compares the files' revision
 * with the last one seen; only when it moves does Refresh rebuild the list and show the pick
 * again. Save writes the shown copy to a file the user chooses and warns when that fails.
 */
#include "records/ui/LookupDataWindow.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "records/ui/LookupDataModel.h"
#include "session/AppState.h"
#include "simulator/LookupFiles.h"
#include "text/BuiltinTexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// Catalogue text numbers; kFirstLookupName + n is the name of lookup n.
constexpr int kWarningCaption = 1122;
constexpr int kFileCreateFailed = 1170;  // "File open/create failed!"
constexpr int kFirstLookupName = 1191;   // "1st lookup file" .. "3rd lookup file"
constexpr int kLookupFilter = 1181;
constexpr int kAllFilter = 1202;
constexpr int kAllPattern = 1207;
constexpr int kTxtPattern = 1208;

// How often the window looks whether the simulator changed a copy.
constexpr int kPollMs = 300;

}  // namespace

LookupDataWindow::LookupDataWindow(AppState& state, Prompter& prompter, LookupFiles& files, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), prompter_(prompter), files_(files)
{
    // Closing deletes the window; the timer and model, its children, go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("LookupDataWindow"));
    setWindowTitle(tr("Lookup data of the simulator - View Data"));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("&Lookup file:"), this);
    lookups_ = new QComboBox(this);
    lookups_->setAccessibleName(tr("Lookup file"));
    label->setBuddy(lookups_);
    status_ = new QLabel(this);
    status_->setAccessibleName(tr("Lookup data status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    save_ = new QPushButton(tr("&Save..."), this);
    save_->setAccessibleName(tr("Save the lookup data to a file"));
    top->addWidget(label);
    top->addWidget(lookups_);
    top->addWidget(status_, 1);
    top->addWidget(save_);
    layout->addLayout(top);

    model_ = new LookupDataModel(state_.codec, this);
    view_ = new QTableView(this);
    view_->setAccessibleName(tr("Records of the lookup file"));
    view_->setModel(model_);
    // Records in the copy's order; their numbers would add nothing.
    view_->verticalHeader()->hide();
    // Row height from the font plus a margin: a font 16 pixels high gives rows of 22.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setAccessibleName(tr("Records"));
    view_->horizontalHeader()->setAccessibleName(tr("Fields"));
    view_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view_, 1);

    // FillLookups blocks this signal while it refills, and Refresh then calls ShowLookup itself,
    // so a refill shows the copy only once.
    connect(lookups_, &QComboBox::currentIndexChanged, this, [this] { ShowLookup(); });
    connect(save_, &QPushButton::clicked, this, &LookupDataWindow::Save);
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, &LookupDataWindow::Refresh);
    poll_->start(kPollMs);
    resize(640, 420);
    // Runs the first check now rather than 300 ms later.
    Refresh();
}

int LookupDataWindow::Shown() const
{
    // -1 when the list is empty; otherwise the lookup number stored with the item, not its
    // position, since copies not yet read are left out of the list.
    return lookups_->currentIndex() < 0 ? -1 : lookups_->currentData().toInt();
}

QString LookupDataWindow::Status() const
{
    return status_->text();
}

void LookupDataWindow::FillLookups()
{
    // Taken before clearing, so the same lookup stays picked while it is still listed; when it is
    // not, the first item is picked.
    const int shown = Shown();
    const QSignalBlocker quiet(lookups_);
    lookups_->clear();
    for (int n = 0; n < kLookupCount; ++n)
        if (files_.Copy(n))
            lookups_->addItem(state_.codec.ToQt(state_.catalogue.LoadText(kFirstLookupName + n, TextKind::ListEntry)),
                              n);
    const int at = lookups_->findData(shown);
    // On an empty list no item becomes current, so Shown gives -1.
    lookups_->setCurrentIndex(at >= 0 ? at : 0);
}

void LookupDataWindow::Refresh()
{
    // Unchanged revision: the table is not reset, so the user's selection and scroll stay where
    // they are.
    if (files_.Revision() == revision_)
        return;
    revision_ = files_.Revision();
    FillLookups();
    ShowLookup();
}

void LookupDataWindow::ShowLookup()
{
    const int n = Shown();
    const LookupData* data = n < 0 ? nullptr : files_.Copy(n);
    model_->Show(data);
    save_->setEnabled(data != nullptr);
    if (!data) {
        status_->setText(tr("The simulator has read no lookup file yet: run a form that looks keys up."));
        return;
    }
    const std::string& path = files_.Path(n);
    const QString from = path.empty() ? tr("no file chosen") : FileNameForDisplay(path);
    // Singular only for exactly one; none reads "0 changes".
    const QString changes = data->Changes() == 1 ? tr("1 change") : tr("%1 changes").arg(data->Changes());
    // Filling %2 and %3 in one call keeps a "%" inside a file name from being taken as a
    // placeholder.
    status_->setText(tr("%1 records, %2 in the simulator; from %3").arg(data->Size()).arg(changes, from));
}

void LookupDataWindow::Save()
{
    const int n = Shown();
    // Also guards an entry whose copy is no longer held.
    if (n < 0 || !files_.Copy(n))
        return;
    Prompter::FileRequest request;
    request.title = "Save the simulator's " + state_.catalogue.LoadText(kFirstLookupName + n, TextKind::ListEntry);
    request.filters = {{std::string(BuiltinTextOf(kLookupFilter)), std::string(BuiltinTextOf(kTxtPattern))},
                       {std::string(BuiltinTextOf(kAllFilter)), std::string(BuiltinTextOf(kAllPattern))}};
    request.initialPath = files_.Path(n);
    request.defaultExtension = "TXT";
    request.confirmOverwrite = true;
    const std::string path = prompter_.SaveFile(request);
    // An empty path means the dialog was cancelled.
    if (path.empty())
        return;
    std::string error;
    if (!files_.Save(n, path, error))
        prompter_.Message(state_.catalogue.Caption(kWarningCaption),
                          FileMessage(state_.catalogue.Message(kFileCreateFailed), path, error),
                          Prompter::Icon::Warning);
    // The table and status are shown again only if the save moved the files' revision.
    Refresh();
}

}  // namespace kestrin
