/*
 * Shows a data file's records, or the rows of database tables, in one table view under a tab bar:
 * one tab per form with records, and "Not matched". The constructors build the widgets, then
 * `Load` hands a TableLoader to `Start`. A 50 ms timer then runs `Poll`, which collects the lines
 * matched so far, adds tabs and models as forms appear, and updates the counts. Once every line is
 * in, `Poll` stops the timer, allows sorting and the exports, and checks whether the project fits
 * the file. Each entry of `models_` sits at the same index as its tab, and `ShowTab` swaps the
 * view's model. Models are detached from the view and destroyed before the loader, whose table
 * they read, is replaced or destroyed.
 */
#include "records/ui/DataWindow.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "link/RecordDatabase.h"
#include "link/ui/TerminalTransfers.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "records/ui/RecordTableModel.h"
#include "session/AppState.h"
#include "text/BuiltinTexts.h"
#include "text/TextCodec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kestrin {

namespace {

// Text numbers of the messages.
constexpr int kErrorCaption = 1121;
constexpr int kCannotOpenFile = 1161;
constexpr int kFileCreateFailed = 1170;

// How often the window takes the lines matched meanwhile.
constexpr int kPollMs = 50;
// The raw-line box shows this much of a line.
constexpr std::size_t kRawShownMax = 65536;

}  // namespace

DataWindow::DataWindow(AppState& state, Prompter& prompter, std::vector<std::string> files, bool simulatorRecords,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), prompter_(prompter), project_(state.project),
      files_(std::move(files)), simulatorRecords_(simulatorRecords)
{
    // The window deletes itself when closed, which runs the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DataWindow"));
    // With no files, the title's name is empty.
    const QString name = simulatorRecords_ ? tr("Records made in the simulator")
                                           : FileNameForDisplay(files_.empty() ? std::string() : files_.front());
    setWindowTitle(tr("%1 - View Data").arg(name));
    setAccessibleName(windowTitle());
    Build();
    resize(760, 480);
    // Each data file is watched, and a change reaches `FileChanged`.
    watcher_ = new QFileSystemWatcher(this);
    for (const std::string& file : files_)
        watcher_->addPath(DecodeFileName(file));
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &DataWindow::FileChanged);
    Load();
}

DataWindow::DataWindow(AppState& state, Prompter& prompter, DatabaseTarget database, std::vector<QString> tables,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), prompter_(prompter), project_(state.project),
      simulatorRecords_(false), database_(std::move(database)), tables_(std::move(tables))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DataWindow"));
    QStringList names;
    for (const QString& table : tables_)
        names << table;
    setWindowTitle(
        tr("%1 in %2 - View Data").arg(names.join(QStringLiteral(", ")), QString::fromStdString(database_->Name())));
    setAccessibleName(windowTitle());
    Build();
    resize(760, 480);
    // This watcher has no paths. A database window has no files, so `ReadAgain` adds none either.
    watcher_ = new QFileSystemWatcher(this);
    // A database tells no one of its new rows: Read again reads them.
    readAgain_->show();
    Load();
}

void DataWindow::Load()
{
    if (!database_) {
        // The files are read on the loader's thread, by the forms of the current `project_`.
        Start(std::make_unique<TableLoader>(files_, RecordLayoutsOf(project_)));
        return;
    }
    std::string bytes;
    std::string error;
    // On failure the message is shown, and the table is still started from whatever `bytes` holds.
    if (!ReadStoredLines(*database_, tables_, bytes, error))
        prompter_.Message(state_.catalogue.Caption(kErrorCaption),
                          "The received records cannot be read from the database.\n" + error, Prompter::Icon::Warning);
    Start(std::make_unique<TableLoader>(std::move(bytes), RecordLayoutsOf(project_)));
}

DataWindow::~DataWindow()
{
    // The view lets go of its model, and the models go before the table.
    poll_->stop();
    view_->setModel(nullptr);
    models_.clear();
}

void DataWindow::Build()
{
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_->setAccessibleName(tr("Notice"));
    notice_->hide();
    chooseProject_ = new QPushButton(tr("Choose &another project..."), this);
    chooseProject_->setAccessibleName(tr("Choose another project"));
    chooseProject_->hide();
    connect(chooseProject_, &QPushButton::clicked, this, &DataWindow::ChooseProject);
    readAgain_ = new QPushButton(tr("&Read again"), this);
    readAgain_->setAccessibleName(tr("Read the data file again"));
    readAgain_->hide();
    connect(readAgain_, &QPushButton::clicked, this, &DataWindow::ReadAgain);
    top->addWidget(notice_, 1);
    top->addWidget(chooseProject_);
    top->addWidget(readAgain_);
    layout->addLayout(top);

    // One table under the tabs: a view keeps a little for each of its rows,
    // so only the tab shown has its rows in the view.
    tabs_ = new QTabBar(this);
    tabs_->setAccessibleName(tr("Forms found"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    layout->addWidget(tabs_);
    view_ = new QTableView(this);
    view_->verticalHeader()->hide();
    // Rows are as tall as the font plus 6 pixels.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setAccessibleName(tr("Rows"));
    view_->setAccessibleName(tr("Records"));
    view_->horizontalHeader()->setAccessibleName(tr("Columns"));
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setWordWrap(false);
    auto* copy = new QAction(tr("&Copy"), view_);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies only while the table has the focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &DataWindow::CopySelection);
    view_->addAction(copy);
    if (!database_) {
        auto* asTextAction = new QAction(tr("Open as &text"), view_);
        connect(asTextAction, &QAction::triggered, this, &DataWindow::OpenAsText);
        view_->addAction(asTextAction);
    }
    // The view's actions become its right-click menu.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(view_, 1);
    connect(tabs_, &QTabBar::currentChanged, this, &DataWindow::ShowTab);

    auto* filter = new QHBoxLayout;
    auto* filterLabel = new QLabel(tr("&Filter:"), this);
    filterColumn_ = new QComboBox(this);
    filterColumn_->setAccessibleName(tr("Column to filter"));
    filterColumn_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filterLabel->setBuddy(filterColumn_);
    filterText_ = new QLineEdit(this);
    filterText_->setAccessibleName(tr("Filter text"));
    filterText_->setPlaceholderText(tr("rows whose cell holds this text"));
    filterText_->setClearButtonEnabled(true);
    clearFilters_ = new QPushButton(tr("C&lear filters"), this);
    clearFilters_->setAccessibleName(tr("Clear filters"));
    filter->addWidget(filterLabel);
    filter->addWidget(filterColumn_);
    filter->addWidget(filterText_, 1);
    filter->addWidget(clearFilters_);
    layout->addLayout(filter);
    // Each column keeps its own filter in the model. Choosing a column brings that column's text
    // back into the box.
    connect(filterColumn_, &QComboBox::currentIndexChanged, this, [this] {
        if (RecordTableModel* m = CurrentModel())
            filterText_->setText(m->Filter(filterColumn_->currentIndex()));
    });
    // `textEdited` fires only on the user's typing. The `setText` calls elsewhere therefore never
    // filter again.
    connect(filterText_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (RecordTableModel* m = CurrentModel())
            m->SetFilter(filterColumn_->currentIndex(), text);
    });
    connect(clearFilters_, &QPushButton::clicked, this, [this] {
        if (RecordTableModel* m = CurrentModel())
            m->ClearFilters();
        filterText_->clear();
    });

    auto* rawRow = new QHBoxLayout;
    auto* rawLabel = new QLabel(tr("Ra&w line:"), this);
    raw_ = new QLineEdit(this);
    raw_->setReadOnly(true);
    raw_->setAccessibleName(tr("Raw line"));
    rawLabel->setBuddy(raw_);
    rawRow->addWidget(rawLabel);
    rawRow->addWidget(raw_, 1);
    layout->addLayout(rawRow);

    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setAccessibleName(tr("Status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bottom->addWidget(status_, 1);
    auto* asText = new QPushButton(tr("Open as &text"), this);
    asText->setAccessibleName(tr("Open as text"));
    connect(asText, &QPushButton::clicked, this, &DataWindow::OpenAsText);
    asText->setVisible(!database_);  // a database's tables are no text file
    bottom->addWidget(asText);
    // Each button stays disabled until `Poll` sees every line matched.
    const std::pair<QString, void (DataWindow::*)()> exports[] = {
        {tr("Export &CSV..."), &DataWindow::ExportCsv},
        {tr("Export &XLSX..."), &DataWindow::ExportXlsx},
        {tr("Export &JSON..."), &DataWindow::ExportJson},
    };
    for (const auto& [label, run] : exports) {
        auto* button = new QPushButton(label, this);
        // "Export &CSV..." becomes "Export CSV".
        button->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, run);
        bottom->addWidget(button);
        exports_.push_back(button);
    }
    auto* close = new QPushButton(tr("Close"), this);
    close->setAccessibleName(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // Not started here: `Start` starts it for each load.
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &DataWindow::Poll);
}

void DataWindow::Start(std::unique_ptr<TableLoader> loader)
{
    // The models leave before the table they show.
    view_->setModel(nullptr);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    models_.clear();
    raw_->clear();
    for (QPushButton* b : exports_)
        b->setEnabled(false);
    chooseProject_->hide();
    // Assigning destroys the old loader, which stops and joins its threads. Its models are already
    // gone by then.
    loader_ = std::move(loader);
    poll_->start();
    // Polls at once, so a load that is already done shows without a 50 ms wait.
    Poll();
}

// `Poll` stops the timer both on failure and when done, so a stopped timer means the last state
// was shown.
bool DataWindow::Loaded() const
{
    // The last poll has shown what the loader did.
    return loader_ && !poll_->isActive() && (loader_->Failed() || loader_->Done());
}

// Each pass handles events for up to one poll interval, so the timer gets to fire.
void DataWindow::WaitUntilShown()
{
    while (!Loaded())
        QApplication::processEvents(QEventLoop::AllEvents, kPollMs);
}

void DataWindow::Poll()
{
    // On failure no tab is made, and the notice gives the file and the system's reason.
    if (loader_->Failed()) {
        poll_->stop();
        mismatch_ = FileMessageToQt(state_.codec.ToQt(state_.catalogue.Message(kCannotOpenFile)), loader_->FailedPath(),
                                    loader_->FailedReason());
        ShowNotice();
        status_->setText(tr("Nothing read."));
        return;
    }
    RecordTable* table = loader_->Table();
    // No table yet: the loader is still reading, so this waits for the next tick.
    if (!table)
        return;
    const std::size_t matched = loader_->MatchedLines();
    // Only lines in the loader's done prefix are collected.
    table->Collect(matched);
    // A tab for each form as its first record comes; "Not matched" always.
    if (tabs_->count() == 0)
        AddTab(RecordTable::kNotMatched);
    // A layout gets a tab once it has rows. `ModelOf` looks up by form number, so a form that
    // already has a tab gets no second one.
    for (int k = 0; k < static_cast<int>(table->Layouts().size()); ++k)
        if (!table->Rows(k).empty() && !ModelOf(table->Layouts()[static_cast<std::size_t>(k)].form))
            AddTab(k);
    for (int t = 0; t < tabs_->count(); ++t) {
        RecordTableModel* m = models_[static_cast<std::size_t>(t)].get();
        m->Update();
        const int form = tabs_->tabData(t).toInt();
        // For example "Form 2 (153)": the row count of the model's layout.
        tabs_->setTabText(t, (form == 0 ? tr("Not matched") : tr("Form %1").arg(form)) +
                                 QStringLiteral(" (%1)").arg(table->Rows(m->Layout()).size()));
    }

    // An empty table is done at once (0 == 0).
    const bool done = matched == table->LineCount();
    QString status = done ? (table->LineCount() == 1 ? tr("1 line: ") : tr("%1 lines: ").arg(table->LineCount()))
                          : tr("Reading... %1 of %2 lines: ").arg(matched).arg(table->LineCount());
    status += tr("%1 matched, %2 not matched, %3 flagged")
                  .arg(table->MatchedCount())
                  .arg(table->NotMatchedCount())
                  .arg(table->FlaggedCount());
    if (!table->FileNote().empty())
        status += QStringLiteral("; ") + tr("the file: %1").arg(QString::fromStdString(table->FileNote()));
    status_->setText(status);
    if (!done)
        return;

    poll_->stop();
    // Sorting by a header, once every line is in; until then (and until a
    // header is clicked) the rows stay in file order.
    ShowTab(tabs_->currentIndex());
    for (QPushButton* b : exports_)
        b->setEnabled(true);
    // Most lines of no form: the file is probably another project's.
    mismatch_.clear();
    // More than half the lines not matched. With 10 lines, 6 give 12 > 10 and a notice; 5 give 10
    // and no notice. An empty file is skipped.
    if (table->LineCount() > 0 && table->NotMatchedCount() * 2 > table->LineCount()) {
        mismatch_ = tr("Most lines of this file fit no form of %1: the records may come from another project.")
                        .arg(ProjectName());
        chooseProject_->show();
    }
    ShowNotice();
}

void DataWindow::ShowNotice()
{
    QStringList parts;
    // The changed-file notice first, then the mismatch, one per line. The label hides when both
    // are empty.
    for (const QString& part : {changed_, mismatch_})
        if (!part.isEmpty())
            parts << part;
    notice_->setText(parts.join(QLatin1Char('\n')));
    notice_->setVisible(!parts.isEmpty());
}

// The project chosen in this window comes first, then the designer's open file, then a plain
// wording.
QString DataWindow::ProjectName() const
{
    if (!projectPath_.empty())
        return FileNameForDisplay(projectPath_);
    if (!state_.currentFilePath.empty())
        return FileNameForDisplay(state_.currentFilePath);
    return tr("the project in the designer");
}

void DataWindow::AddTab(int layout)
{
    const RecordTable& table = *loader_->Table();
    // Form 0 stands for "Not matched", both in the tab data and in the labels.
    const int form = layout == RecordTable::kNotMatched ? 0 : table.Layouts()[static_cast<std::size_t>(layout)].form;
    // Form order, "Not matched" last.
    int at = 0;
    // The scan stops at "Not matched" or at the first larger form. With tabs Form 1, Form 3 and
    // Not matched, form 2 goes in at 1. "Not matched" itself skips the scan and is only added
    // while there are no tabs.
    while (at < tabs_->count() && form != 0) {
        const int other = tabs_->tabData(at).toInt();
        if (other == 0 || other > form)
            break;
        ++at;
    }
    // Inserted at the tab's index, so `models_[t]` stays the model of tab `t`.
    models_.insert(models_.begin() + at, std::make_unique<RecordTableModel>(table, layout, state_.codec));
    // No `currentChanged` fires for the insert or the index change. The view is switched by hand,
    // and only when the new tab is at 0.
    const QSignalBlocker quiet(tabs_);
    tabs_->insertTab(at, form == 0 ? tr("Not matched") : tr("Form %1").arg(form));
    tabs_->setTabData(at, form);
    // The first form's records before the lines not matched.
    tabs_->setCurrentIndex(0);
    if (at == 0)
        ShowTab(0);
}

void DataWindow::ShowTab(int tab)
{
    // Index -1 (no tabs) and stale indexes are ignored.
    if (tab < 0 || tab >= static_cast<int>(models_.size()))
        return;
    RecordTableModel* model = models_[static_cast<std::size_t>(tab)].get();
    const int form = tabs_->tabData(tab).toInt();
    // Off while the model changes, so the old header indicator sorts nothing on the new model.
    view_->setSortingEnabled(false);
    view_->setModel(model);
    view_->setAccessibleName(form == 0 ? tr("Lines not matched") : tr("Records of form %1").arg(form));
    view_->horizontalHeader()->setAccessibleName(form == 0 ? tr("Columns of the lines not matched")
                                                           : tr("Columns of form %1").arg(form));
    // The note takes the room the fields leave (the tab shown before may
    // have had its note elsewhere).
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column stretches.
    view_->horizontalHeader()->setSectionResizeMode(model->columnCount() - 1, QHeaderView::Stretch);
    view_->horizontalHeader()->setSortIndicator(model->SortColumn(), model->SortOrder());
    // Sorting once every line is in: the model is sorted as it was already.
    view_->setSortingEnabled(!poll_->isActive());
    // `setModel` gives the view a new selection model, so the connection is made again for each
    // tab shown.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowRaw(current); });
    raw_->clear();
    FitColumns(view_);
    ShowFilterOf(tab);
}

void DataWindow::FitColumns(QTableView* view)
{
    // The last column (the note) stretches over the rest.
    for (int c = 0; c + 1 < view->model()->columnCount(); ++c)
        view->resizeColumnToContents(c);
}

RecordTableModel* DataWindow::ModelOf(int form) const
{
    // Looks a tab up by the form number in its data. Null when the form has no tab.
    for (int t = 0; t < tabs_->count(); ++t)
        if (tabs_->tabData(t).toInt() == form)
            return models_[static_cast<std::size_t>(t)].get();
    return nullptr;
}

QTableView* DataWindow::ViewOf(int form)
{
    for (int t = 0; t < tabs_->count(); ++t)
        if (tabs_->tabData(t).toInt() == form) {
            // Changing the current tab runs `ShowTab` through `currentChanged`. The one shared
            // view is returned.
            tabs_->setCurrentIndex(t);
            return view_;
        }
    return nullptr;
}

RecordTableModel* DataWindow::CurrentModel() const
{
    const int tab = tabs_->currentIndex();
    return tab < 0 || tab >= static_cast<int>(models_.size()) ? nullptr : models_[static_cast<std::size_t>(tab)].get();
}

QString DataWindow::Status() const
{
    return status_->text();
}

QString DataWindow::Notice() const
{
    // Empty while hidden, whatever stale text the label keeps.
    return notice_->isHidden() ? QString() : notice_->text();
}

QString DataWindow::RawLine() const
{
    return raw_->text();
}

void DataWindow::ShowFilterOf(int tab)
{
    // Blocked so that filling the combo does not run the column lambda for each item.
    filterColumn_->blockSignals(true);
    filterColumn_->clear();
    if (tab >= 0 && tab < static_cast<int>(models_.size())) {
        const RecordTableModel& model = *models_[static_cast<std::size_t>(tab)];
        for (int c = 0; c < model.columnCount(); ++c)
            filterColumn_->addItem(model.headerData(c, Qt::Horizontal).toString());
        // Column 1 when there are at least two. With one column it is 0; with none, min(1, -1) =
        // -1, meaning no choice.
        filterColumn_->setCurrentIndex(std::min(1, filterColumn_->count() - 1));
    }
    filterColumn_->blockSignals(false);
    const RecordTableModel* m = CurrentModel();
    // Set by hand after the signals are back on, since filling the combo sent no change.
    filterText_->setText(m ? m->Filter(filterColumn_->currentIndex()) : QString());
}

void DataWindow::ShowRaw(const QModelIndex& current)
{
    const RecordTableModel* model = CurrentModel();
    if (!current.isValid() || !loader_->Table() || !model)
        return;
    // The view's row is mapped to the table's line, since rows may be sorted or filtered.
    const std::size_t line = model->LineOf(current.row());
    const RecordTable& table = *loader_->Table();
    // At most `kRawShownMax` bytes of the line are shown.
    const QString text = VisibleText(state_.codec, table.Line(line), kRawShownMax);
    const std::string note = table.Note(line);
    raw_->setText(text);
    raw_->setToolTip(
        tr("Line %1%2").arg(line + 1).arg(note.empty() ? QString() : QStringLiteral(": ") + state_.codec.ToQt(note)));
}

QString DataWindow::CopySelection()
{
    if (!view_->selectionModel())
        return {};
    // The selected cells by the row and column they show in.
    std::map<int, std::map<int, QString>> cells;
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
        cells[index.row()][index.column()] = index.data().toString();
    QString text;
    for (const auto& [row, columns] : cells) {
        QStringList line;
        for (const auto& [column, value] : columns)
            line << value;
        // Tabs go between the cells and a newline after each row.
        text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
    return text;
}

void DataWindow::Export(const char* label, const char* pattern, const char* extension,
                        bool (*write)(const RecordTable&, const TextCodec&, const std::string&, TableChoice,
                                      std::string*))
{
    const RecordTable* table = loader_->Table();
    // Only a fully matched table is exported.
    if (!table || !loader_->Done())
        return;
    Prompter::FileRequest request;
    request.filters = {{label, pattern}, {std::string(BuiltinTextOf(1202)), std::string(BuiltinTextOf(1207))}};
    request.defaultExtension = extension;
    request.confirmOverwrite = true;
    const std::string path = prompter_.SaveFile(request);
    if (path.empty())
        return;
    std::string error;
    // The default choice, form 0, writes every form.
    if (!write(*table, state_.codec, path, {}, &error)) {
        prompter_.MessageAboutFile(state_.catalogue.Caption(kErrorCaption), state_.catalogue.Message(kFileCreateFailed),
                                   path, error, Prompter::Icon::Warning);
        return;
    }
    // Only the status's first line is kept. A second export's "Written:" line therefore replaces
    // the first one's.
    status_->setText(status_->text().section(QStringLiteral("\n"), 0, 0) + QLatin1Char('\n') +
                     tr("Written: %1").arg(FileNameForDisplay(path)));
}

void DataWindow::ExportCsv()
{
    Export("CSV files (*.csv)", "*.csv", "csv", &WriteTableCsv);
}

void DataWindow::ExportXlsx()
{
    Export("Spreadsheets (*.xlsx)", "*.xlsx", "xlsx", &WriteTableXlsx);
}

void DataWindow::ExportJson()
{
    Export("JSON files (*.json)", "*.json", "json", &WriteTableJson);
}

void DataWindow::OpenAsText()
{
    // Each data file is opened on its own.
    for (const std::string& file : files_)
        ViewReceivedData(file, prompter_, state_.catalogue);
}

void DataWindow::ChooseProject()
{
    Prompter::FileRequest request;
    request.filters = {{std::string(BuiltinTextOf(1201)), std::string(BuiltinTextOf(1206))},
                       {std::string(BuiltinTextOf(1203)), std::string(BuiltinTextOf(1209))},
                       {std::string(BuiltinTextOf(1202)), std::string(BuiltinTextOf(1207))}};
    request.mustExist = true;
    const std::string path = prompter_.OpenFile(request);
    if (path.empty())
        return;
    auto project = std::make_unique<Project>();
    // Reset to the defaults first, so that reading fills a fresh project.
    ResetProject(*project, state_.textDefaults);
    const ProjectReadResult read = ReadProjectFile(path, *project, state_.catalogue, prompter_);
    if (!read.ok()) {
        // Only a file that cannot be opened gets a message here. Other failures just leave the
        // window as it was.
        if (read.status == ProjectReadResult::Status::CannotOpen)
            prompter_.MessageAboutFile(state_.catalogue.Caption(kErrorCaption),
                                       state_.catalogue.Message(kCannotOpenFile), path, CannotReadReason(path),
                                       Prompter::Icon::Warning);
        return;
    }
    // `project_` changes only after a successful read.
    project_ = *project;
    projectPath_ = path;
    // The same bytes, as the window read them, by the other project's forms.
    std::string bytes = loader_->Table() ? loader_->Table()->Bytes() : std::string();
    Start(std::make_unique<TableLoader>(std::move(bytes), RecordLayoutsOf(project_)));
}

void DataWindow::ReadAgain()
{
    // Both notices go, since the data is read anew.
    changed_.clear();
    mismatch_.clear();
    ShowNotice();
    readAgain_->hide();
    // Paths the watcher no longer holds are added back.
    for (const std::string& file : files_)
        if (!watcher_->files().contains(DecodeFileName(file)))
            watcher_->addPath(DecodeFileName(file));
    // A database window keeps Read again, since it has no other way to see new rows.
    if (database_)
        readAgain_->show();
    Load();
}

void DataWindow::FileChanged(const QString& path)
{
    const std::string file = EncodeFileName(path);
    // A file still readable was changed; otherwise the reason is the system's.
    const std::string reason = FileReadable(file) ? "another program changed it" : CannotReadReason(file);
    changed_ = FileMessageToQt(
        QStringLiteral("The data file changed after it was read; the window shows it as it was."), file, reason);
    ShowNotice();
    readAgain_->show();
}

}  // namespace kestrin
