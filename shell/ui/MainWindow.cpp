#include "shell/ui/MainWindow.h"

#include "base/FileIo.h"
#include "controls/ui/QtPrompter.h"
#include "editors/EditSheetCaption.h"
#include "editors/ui/EditSheet.h"
#include "link/RecordDatabase.h"
#include "link/ui/TerminalTransfers.h"
#include "records/ui/DataWindow.h"
#include "records/ui/LookupDataWindow.h"
#include "session/AppState.h"
#include "session/Preferences.h"
#include "shell/CommandIds.h"
#include "shell/LookupFilePicker.h"
#include "shell/PopupMenuModel.h"
#include "shell/UserGuide.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/DesignerIcon.h"
#include "shell/ui/FaceAccessible.h"
#include "shell/ui/FaceArtwork.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/GuideWindow.h"
#include "shell/ui/PreferencesDlg.h"
#include "shell/ui/ScanBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>

namespace kestrin {

MainWindow::MainWindow(AppState& state, const std::string& programFolder, Prompter* prompter,
                       const std::string& startFile, const std::string& startData)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), state_(state),
      ownPrompter_(prompter ? nullptr : std::make_unique<QtPrompter>(state.codec, this)),
      prompter_(prompter ? prompter : ownPrompter_.get()), simulator_(state, *prompter_),
      commands_(state, *prompter_, simulator_, *this)
{
    // Before anything asks for the window's interface: it is a frame.
    FaceAccessible::Install();
    setObjectName(QStringLiteral("Kestrin"));
    setFixedSize(kSize);
    // The hints on the keys help most before the window was ever clicked.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The window has the terminal's rounded outline.
    setMask(FaceArtwork::BodyRegion());
    setAcceptDrops(true);
    AddAccelerators();

    // Settings, language, terminal texts, a new project, the last file.
    commands_.StartUp(programFolder, !startFile.empty());
    // The records of forms completed in the simulator, as the terminal
    // would save them.
    simulator_.SetRecordSink(
        [this](int form, const std::string& record) { commands_.KeepSimulatorRecord(form, record); });
    PlaceWindow(true);

    face_ = new FaceWindow(simulator_, state_.codec, this);
    // The PC files of the lookups that forms look keys up in.
    face_->SetLookupFileSource([this](int lookup) { return LookupFilePicker(state_, *prompter_).Pick(lookup); });
    // The menu belongs to the picture that opens it, so assistive tools find
    // its commands under the picture, shown or not.
    popupMenu_ = new QMenu(face_);
    face_->SetPopupMenu(popupMenu_);
    face_->show();
    face_->SetScanGap(state_.preferences.scanGapMs);
    // Keys typed while the window is active go to the terminal's keys.
    setFocusProxy(face_);
    face_->setFocus();
    connect(face_, &FaceWindow::commandPosted, this, &MainWindow::OnCommand);
    connect(face_, &FaceWindow::popupRequested, this, [this](const QPoint& at) { popupMenu_->popup(at); });
    // The icon of every window of the designer (its dialogs, message boxes
    // and file dialogs take the application's), once the first frame is
    // out: the window system takes a copy of every size when it is set.
    connect(face_, &FaceWindow::firstFramePainted, this, [this] {
        QApplication::setWindowIcon(DesignerIcon());
        setWindowIcon(QApplication::windowIcon());
    });
    BuildPopupMenu();
    if (!startFile.empty())
        commands_.OpenStartFile(startFile);
    if (!startData.empty())
        ShowData({startData}, false);
    UpdateTitle();
}

MainWindow::~MainWindow()
{
    simulator_.SetHost(nullptr);
}

void MainWindow::AddAccelerators()
{
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), command::kNew},  {QKeySequence(Qt::CTRL | Qt::Key_O), command::kOpen},
        {QKeySequence(Qt::CTRL | Qt::Key_S), command::kSave}, {QKeySequence(Qt::CTRL | Qt::Key_E), command::kEdit},
        {QKeySequence(Qt::CTRL | Qt::Key_B), command::kScan},
    };
    for (const auto& [sequence, id] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(sequence);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
        addAction(action);
    }
}

void MainWindow::OnCommand(int id)
{
    commands_.OnCommand(id);
    // Every change to the project goes through a command (the Edit sheet is
    // modal within it).
    UpdateTitle();
}

void MainWindow::UpdateTitle()
{
    const EditSheetCaption caption = EditSheetCaptionFor(state_.catalogue, state_.currentFilePath);
    QString file =
        caption.fileIsPath ? QFileInfo(DecodeFileName(caption.file)).fileName() : state_.codec.ToQt(caption.file);
    // "[*][*]" shows a "[*]" of the name as it is; the last one is the mark.
    file.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(file + QStringLiteral("[*] \u2014 ") + state_.codec.ToQt(caption.program));
    setWindowModified(state_.projectDirty);
}

namespace {

// The first local file of a drop that the designer opens, by its bytes; empty
// when there is none.
std::string DroppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The URL's bytes as they are, whatever the name's encoding.
        const std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
        if (KindOfDroppedFile(path) != DroppedFile::None)
            return path;
    }
    return {};
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPath(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::string path = DroppedPath(event->mimeData());
    if (path.empty())
        return;
    event->acceptProposedAction();
    // Once the drop is over: the file manager waits for it to end, and the
    // save question is a modal box.
    QTimer::singleShot(0, this, [this, path] { commands_.OpenDroppedFile(path); });
}

void MainWindow::FillPopupMenu()
{
    popupMenu_->clear();
    for (const PopupItem& item : PopupMenuItems(state_.catalogue, state_.codec, state_.preferences.recentFiles)) {
        if (item.IsSeparator()) {
            popupMenu_->addSeparator();
            continue;
        }
        QAction* action = popupMenu_->addAction(item.label);
        action->setData(item.command);
        // After the menu has closed and whoever chose the item has its
        // answer: an assistive tool that presses the item waits for that,
        // and most commands open a modal dialog.
        connect(action, &QAction::triggered, this, [this, id = item.command] {
            popupMenu_->hide();  // a tool's press leaves it open
            QMetaObject::invokeMethod(
                this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
        });
    }
}

void MainWindow::BuildPopupMenu()
{
    FillPopupMenu();
    simulator_.ShowMainMenu(true);
}

void MainWindow::RecentFilesChanged()
{
    FillPopupMenu();
}

void MainWindow::OpenEditSheet()
{
    // The picture follows the sheet while it is open.
    const PicturePreview picture{&simulator_, [this](const Simulator& screen) { face_->ShowPreview(screen); },
                                 [this] { face_->EndPreview(); }};
    RunEditSheet(
        this, state_, state_.codec,
        [this](int utilityCount) {
            simulator_.SetUtilityCount(utilityCount);
            simulator_.SimKey(simkey::kShowMainMenu);
        },
        prompter_, &picture);
}

void MainWindow::PlaceWindow(bool atStartPosition)
{
    const bool onTop = state_.preferences.alwaysOnTop != 0;
    if (onTop != windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides the window until shown again
    if (atStartPosition)
        move(kStartPosition);
    resize(kSize);
    show();
}

void MainWindow::RunPreferences()
{
    PreferencesDlg dialog(state_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyPreferences(state_, dialog.Form());
    face_->SetScanGap(state_.preferences.scanGapMs);
    BuildPopupMenu();
}

ScanBox* MainWindow::scanBox() const
{
    return scanBox_;
}

void MainWindow::AskForScan()
{
    if (!scanBox_) {
        scanBox_ = new ScanBox(
            state_.project, state_.codec,
            [this](const std::string& barcode, int symbology) { face_->Scan(barcode, symbology); }, this);
        scanBox_->setAttribute(Qt::WA_DeleteOnClose);
    }
    scanBox_->show();
    scanBox_->raise();
    scanBox_->activateWindow();
}

void MainWindow::DownloadApplication(bool lookup)
{
    if (const std::optional<bool> cradle = CradleFlag(state_.preferences.downloadVia))
        RunDownload(*cradle, lookup);
}

void MainWindow::ReceiveData()
{
    if (const std::optional<bool> cradle = CradleFlag(state_.preferences.receiveVia))
        RunReceive(*cradle);
}

void MainWindow::RunDownload(bool cradle, bool lookup)
{
    const QScopedValueRollback running(transferRunning_, true);
    RunDownloadCommand(this, state_, *prompter_, state_.codec, cradle, lookup);
}

void MainWindow::RunReceive(bool cradle)
{
    const QScopedValueRollback running(transferRunning_, true);
    // The received records in the data window; it opens the file as text
    // on request.
    RunReceiveCommand(
        this, state_, *prompter_, state_.codec, cradle, [this](const std::string& path) { ShowData({path}, false); },
        [this](const DatabaseTarget& target, const std::vector<QString>& tables) {
            ShowWindow(new DataWindow(state_, *prompter_, target, tables, this));
        });
}

void MainWindow::ShowReceivedTables()
{
    constexpr int kErrorCaption = 1121;
    DatabaseTarget target;
    std::string error;
    if (!ParseDatabaseTarget(ReceiveDatabase(state_.preferences), target, error)) {
        prompter_->Message(state_.catalogue.Caption(kErrorCaption),
                           "The received records cannot be read from the database.\n" +
                               ReceiveDatabase(state_.preferences) + ": " + error,
                           Prompter::Icon::Warning);
        return;
    }
    ShowWindow(new DataWindow(state_, *prompter_, target,
                              ProjectTables(state_.currentFilePath, RecordLayoutsOf(state_.project)), this));
}

void MainWindow::ShowWindow(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void MainWindow::ShowData(const std::vector<std::string>& files, bool simulatorRecords)
{
    ShowWindow(new DataWindow(state_, *prompter_, files, simulatorRecords, this));
}

void MainWindow::ShowLookupData()
{
    ShowWindow(new LookupDataWindow(state_, *prompter_, simulator_.Lookups(), this));
}

QList<DataWindow*> MainWindow::DataWindows() const
{
    return findChildren<DataWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void MainWindow::ShowAbout()
{
    AboutBox about(this, [this] { OpenUserGuide(); });
    about.exec();
}

GuideWindow* MainWindow::guideWindow() const
{
    return guide_;
}

void MainWindow::OpenUserGuide()
{
    if (guideCandidates_.empty())
        guideCandidates_ = UserGuideCandidates(EncodeFileName(QCoreApplication::applicationDirPath()));
    const std::optional<std::string> page = FindUserGuide(guideCandidates_);
    if (!page) {
        std::string places;
        for (const std::string& path : guideCandidates_)
            places += "\n" + path;
        prompter_->Message("User guide", "The user guide is not installed. Looked for:" + places,
                           Prompter::Icon::Warning);
        return;
    }
    if (!guide_) {
        guide_ = new GuideWindow(DecodeFileName(*page), this);
        guide_->setAttribute(Qt::WA_DeleteOnClose);
    }
    guide_->show();
    guide_->raise();
    guide_->activateWindow();
}

void MainWindow::RequestClose()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!transferRunning_ && commands_.CanClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace kestrin
