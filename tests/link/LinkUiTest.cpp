// The link's windows and the designer's transfer commands, driven through
// a pseudo-terminal that COM 7 is mapped to, against the stand-in.

#include "base/FileIo.h"
#include "base/ScriptedPrompter.h"
#include "controls/ui/ControlPanel.h"
#include "controls/ui/QtPrompter.h"
#include "link/ComPortMap.h"
#include "link/LinkProtocol.h"
#include "link/PtyPort.h"
#include "link/TerminalImage.h"
#include "link/TerminalStandIn.h"
#include "link/ui/ProgressDlg.h"
#include "link/ui/ReceiveProgressBox.h"
#include "link/ui/TerminalTransfers.h"
#include "session/AppState.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/MainWindow.h"
#include "tests/support/StandInThread.h"
#include "text/TextCodec.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kestrin;

namespace {

using test::StandInThread;

// A designer's state in `dir` whose COM 7 is the stand-in's line.
bool StartOnCom7(AppState& state, const QTemporaryDir& dir, const StandInThread& standIn)
{
    state.Start(dir.path().toStdString());
    state.preferences.comPort = 7;
    return WriteFileAtomically(JoinPath(state.programFolder, kComPortsFileName), "COM7=" + standIn.Path() + "\n");
}

QString FileText(const QString& path)
{
    QFile f(path);
    // An unreadable or absent file yields "<missing>", so a failed comparison shows that rather
    // than an empty string. Latin-1 turns each byte into one character.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
}

}  // namespace

// QTEST_MAIN runs each private slot below as a separate test case, in declaration order.
class LinkUiTest : public QObject {
    Q_OBJECT

private slots:
    void progressWindow();
    void receiveBox();
    void downloadCommands();
    void receiveCommand();
    void designerMenuRunsTheTransfers();
    void windowsPaintWithABusyCursorDuringTheHandshake();
    void viewingWithoutAViewerNamesTheFile();
    void aCloseRequestWaitsForTheTransfer();
};

void LinkUiTest::progressWindow()
{
    ProgressDlg dlg(QStringLiteral("Progress"), QStringLiteral("Downloading..."), nullptr);
    QCOMPARE(dlg.objectName(), QStringLiteral("ProgressDlg"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Progress"));
    QCOMPARE(dlg.panel()->Text(901), QStringLiteral("Downloading..."));
    QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    QProgressBar* bar = dlg.panel()->progress(870);
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(!dlg.isVisible());
    // The dialog is built hidden, and Open shows it without making it modal.
    dlg.Open();
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.isModal());
    dlg.SetPosition(5);
    QCOMPARE(bar->value(), 5);
    // A position of 105 reads back as 100, so out-of-range positions end at the bar's maximum.
    dlg.SetPosition(105);
    QCOMPARE(bar->value(), 100);
    dlg.Close();
    QVERIFY(!dlg.isVisible());
}

void LinkUiTest::receiveBox()
{
    TextCodec codec;
    ReceiveProgressBox box(codec);
    const QString sizing = QStringLiteral("Data received : 0   ");
    // Open only sizes and places the box; it stays hidden until Show gives it text.
    box.Open(sizing.toStdString());
    QVERIFY(!box.isVisible());
    // The width comes from the sizing string, trailing spaces included, plus 20 pixels, and the
    // height is fixed at 40.
    QCOMPARE(box.width(), box.fontMetrics().horizontalAdvance(sizing) + 20);
    QCOMPARE(box.height(), 40);
    // Halving both centers lets positions that differ only in the last bit, such as 960 and 961,
    // compare equal.
    QCOMPARE(box.geometry().center().x() / 2, QGuiApplication::primaryScreen()->geometry().center().x() / 2);
    QCOMPARE(box.geometry().center().y() / 2, QGuiApplication::primaryScreen()->geometry().center().y() / 2);
    box.Show("Data received : 1");
    QVERIFY(box.isVisible());
    QCOMPARE(box.text(), QStringLiteral("Data received : 1"));
    const QImage picture = box.grab().toImage();
    // The inside is filled light yellow and the corner pixel is the black edge.
    QCOMPARE(QColor(picture.pixel(4, 4)), QColor(255, 255, 100));
    QCOMPARE(QColor(picture.pixel(0, 0)), QColor(Qt::black));
    box.Close();
    QVERIFY(!box.isVisible());
}

void LinkUiTest::downloadCommands()
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    const QString lookupOut = dir.filePath(QStringLiteral("lookup.txt"));
    StandInOptions options;
    options.imagePath = image.toStdString();
    options.lookupPath = lookupOut.toStdString();
    StandInThread standIn(options);
    QVERIFY(!standIn.Path().empty());

    AppState state;
    QVERIFY(StartOnCom7(state, dir, standIn));
    Project copy = state.project;
    const TerminalImage expected = BuildTerminalImage(copy);

    // The progress window must show and advance while the command runs.
    std::vector<int> seen;
    QTimer watch;
    // With interval 0 the timer fires whenever events are processed during RunDownloadCommand,
    // recording each new value of a visible progress bar.
    connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ProgressDlg") && w->isVisible())
                if (auto* bar = w->findChild<QProgressBar*>())
                    if (seen.empty() || seen.back() != bar->value())
                        seen.push_back(bar->value());
    });
    watch.start(0);

    TextCodec codec;
    ScriptedPrompter prompter;
    RunDownloadCommand(nullptr, state, prompter, codec, false, false);
    watch.stop();
    QCOMPARE(prompter.Texts(), std::vector<std::string>{"Downloaded completely!"});
    // More than ten distinct values, never decreasing and ending at 100, show that the bar moved
    // during the transfer rather than jumping at the end.
    QVERIFY2(seen.size() > 10, "the bar advanced while the window showed");
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(seen.back(), 100);
    QTRY_COMPARE(QFile(image).size(), qint64(kImageSize));
    {
        QFile f(image);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == QByteArray(reinterpret_cast<const char*>(expected.data()), kImageSize));
    }

    const QString items = dir.filePath(QStringLiteral("items.txt"));
    QVERIFY(WriteFileAtomically(items.toStdString(), "1;one\r\n2;two\r\n"));
    ScriptedPrompter lookupPrompter;
    // Each entry answers one file request in turn: the items file first, then an empty answer.
    lookupPrompter.files = {items.toStdString(), ""};
    RunDownloadCommand(nullptr, state, lookupPrompter, codec, false, true);
    QCOMPARE(lookupPrompter.Texts(), (std::vector<std::string>{"", "Downloaded completely!"}));
    QTRY_COMPARE(FileText(lookupOut), QStringLiteral("1;one\r\n2;two\r\n"));
    RunDownloadCommand(nullptr, state, lookupPrompter, codec, false, true);
    // The second run's file request starts at the file chosen in the first run.
    QCOMPARE(lookupPrompter.fileRequests.at(1).initialPath, items.toStdString());
}

void LinkUiTest::receiveCommand()
{
    QTemporaryDir dir;
    StandInOptions options;
    options.records = {"A;1", "B;2", "C;3"};
    StandInThread standIn(options);
    QVERIFY(!standIn.Path().empty());
    AppState state;
    QVERIFY(StartOnCom7(state, dir, standIn));

    const QString data = dir.filePath(QStringLiteral("data.txt"));
    TextCodec codec;
    ScriptedPrompter prompter;
    prompter.files = {data.toStdString()};
    // RunReceiveCommand returns the number of records received, and writes them to the chosen file
    // as CRLF-terminated lines.
    QCOMPARE(RunReceiveCommand(nullptr, state, prompter, codec, false), 3);
    QCOMPARE(prompter.Texts(), (std::vector<std::string>{"", "Done : 3 records received.\nView the received data?"}));
    // Titled for what the user asked for.
    QCOMPARE(prompter.shown.back().caption, std::string("Receive Data"));
    QCOMPARE(FileText(data), QStringLiteral("A;1\r\nB;2\r\nC;3\r\n"));

    // A port that cannot be opened.
    state.preferences.comPort = 200;
    // COM200 is mapped to a path that does not exist in the temporary folder.
    QVERIFY(WriteFileAtomically(JoinPath(state.programFolder, kComPortsFileName),
                                "COM200=" + dir.filePath(QStringLiteral("none")).toStdString() + "\n"));
    ScriptedPrompter failing;
    failing.files = {data.toStdString()};
    // The unopenable port gives -3 instead of a record count. The second message names the missing
    // path.
    QCOMPARE(RunReceiveCommand(nullptr, state, failing, codec, false), -3);
    const std::vector<std::string> texts = failing.Texts();
    QCOMPARE(texts.size(), 2u);
    const std::string missing = "Cannot open the COM port!\n" + dir.filePath(QStringLiteral("none")).toStdString() +
                                " does not exist: nothing is plugged in under that name.\n";
    QVERIFY2(texts[1].rfind(missing, 0) == 0, texts[1].c_str());
}

void LinkUiTest::designerMenuRunsTheTransfers()
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    StandInOptions options;
    options.imagePath = image.toStdString();
    options.records = {"X;9"};
    StandInThread standIn(options);
    QVERIFY(!standIn.Path().empty());
    QVERIFY(
        WriteFileAtomically(JoinPath(dir.path().toStdString(), kComPortsFileName), "COM7=" + standIn.Path() + "\n"));
    // The settings file sits beside the ports file in the program folder before MainWindow is
    // built, so the window starts with COM 7.
    QVERIFY(WriteFileAtomically(JoinPath(dir.path().toStdString(), kSettingsFileName),
                                "Unknow\r0\r2\r7\r0\r0\r0\r\r"));  // RS-232 down, IrDA up, COM 7

    AppState state;
    ScriptedPrompter prompter;
    MainWindow window(state, dir.path().toStdString(), &prompter);
    window.face()->StopTicks();
    state.project.forms[0].dataType[0] = TypeText;  // something to run: the check before a download passes

    // Command 3020 runs the download and 3030 the receive, as the messages and files checked after
    // each call show.
    window.OnCommand(3020);
    QCOMPARE(prompter.Texts(), std::vector<std::string>{"Downloaded completely!"});
    QTRY_COMPARE(QFile(image).size(), qint64(kImageSize));

    const QString data = dir.filePath(QStringLiteral("data.txt"));
    prompter.files = {data.toStdString()};
    window.OnCommand(3030);
    QCOMPARE(prompter.Texts().back(), std::string("Done : 1 records received.\nView the received data?"));
    QCOMPARE(FileText(data), QStringLiteral("X;9\r\n"));

    // A connection choice the designer does not know runs nothing.
    const std::size_t shown = prompter.shown.size();
    // With both choices set to 5, none of the commands 3020, 3040 or 3030 shows anything, so
    // prompter.shown keeps its size.
    state.preferences.downloadVia = 5;
    state.preferences.receiveVia = 5;
    window.OnCommand(3020);
    window.OnCommand(3040);
    window.OnCommand(3030);
    QCOMPARE(prompter.shown.size(), shown);
}

namespace {

// A window that counts its paints.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Notes the cursor each message and question is shown with.
class CursorNotingPrompter : public ScriptedPrompter {
public:
    std::vector<bool> busyAtMessage;

    void Message(const std::string& caption, const std::string& text, Icon icon) override
    {
        Note();
        ScriptedPrompter::Message(caption, text, icon);
    }
    Answer AskYesNo(const std::string& caption, const std::string& text, Icon icon,
                    Answer byDefault = Answer::Yes) override
    {
        Note();
        return ScriptedPrompter::AskYesNo(caption, text, icon, byDefault);
    }

private:
    // Records, for each message or question in order, whether any override cursor was set at that
    // moment.
    void Note() { busyAtMessage.push_back(QGuiApplication::overrideCursor() != nullptr); }
};

}  // namespace

void LinkUiTest::windowsPaintWithABusyCursorDuringTheHandshake()
{
    // The terminal answers the handshake after 600 ms, then says FULL.
    QTemporaryDir dir;
    StandInOptions options;
    options.faults.delayMs = 600;
    options.faults.fullAt = 0;
    StandInThread standIn(options);
    QVERIFY(!standIn.Path().empty());
    AppState state;
    QVERIFY(StartOnCom7(state, dir, standIn));

    PaintCounter window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Until the progress window opens the transfer is in its handshake:
    // ask for a repaint now and then, and see it done.
    CursorNotingPrompter prompter;
    int handshakeTicks = 0;
    int busyTicks = 0;
    int firstPaints = -1;
    int lastPaints = -1;
    QTimer watch;
    // A tick counts only while no progress window is visible and nothing has been shown, which is
    // the handshake wait. Each counted tick asks the window to repaint.
    connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ProgressDlg") && w->isVisible())
                return;
        if (!prompter.shown.empty())
            return;
        ++handshakeTicks;
        if (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
            ++busyTicks;
        if (firstPaints < 0)
            firstPaints = window.paints;
        lastPaints = window.paints;
        window.update();
    });
    // At 30 ms per tick, the 600 ms delay leaves room for about twenty ticks, well above the five
    // required.
    watch.start(30);
    TextCodec codec;
    RunDownloadCommand(nullptr, state, prompter, codec, false, false);
    watch.stop();

    QCOMPARE(prompter.Texts(),
             (std::vector<std::string>{"Memory full for Terminal!", "Failed to download, would you like to retry?"}));
    QVERIFY2(handshakeTicks >= 5, "timers and paints ran while the handshake waited");
    // A paint count that grows by three or more between the first and last handshake tick shows
    // that the event loop painted during the wait.
    QVERIFY2(lastPaints - firstPaints >= 3, "the window repainted during the handshake");
    // Every handshake tick must have seen the wait cursor.
    QCOMPARE(busyTicks, handshakeTicks);
    // The messages come with the normal cursor, and the command ends with it.
    QCOMPARE(prompter.busyAtMessage, (std::vector<bool>{false, false}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void LinkUiTest::viewingWithoutAViewerNamesTheFile()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("data.txt")).toStdString();
    TextCatalogue catalogue;
    ScriptedPrompter prompter;
    QUrl asked;
    // The callback stands in for the desktop's opener. Returning true means the file was opened,
    // so the URL is recorded and no message appears.
    ViewReceivedData(path, prompter, catalogue, [&asked](const QUrl& url) {
        asked = url;
        return true;
    });
    QCOMPARE(asked, QUrl::fromLocalFile(QString::fromStdString(path)));
    QVERIFY(prompter.shown.empty());

    // When the opener fails, an "Error" message names the path instead.
    ViewReceivedData(path, prompter, catalogue, [](const QUrl&) { return false; });
    QCOMPARE(prompter.Texts(), std::vector<std::string>{"Cannot open the file!\n" + path +
                                                        ": no program on this desktop opens text files"});
    QCOMPARE(prompter.shown.back().caption, std::string("Error"));

    // The message box shows a UTF-8 name as the desktop does, not as the
    // code page reads its bytes ("cafÃ©").
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("café")));
    // EncodeFileName gives the byte form of the path used on disk. The box must decode it back to
    // the accented name.
    const std::string accented = EncodeFileName(dir.filePath(QStringLiteral("café/x.TXT")));
    TextCodec codec;
    QtPrompter shown(codec);
    QString boxText;
    // A zero-delay shot runs once the modal box's event loop is running. It reads the text and
    // accepts the box so that ViewReceivedData returns.
    QTimer::singleShot(0, [&boxText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        boxText = box->text();
        box->accept();
    });
    ViewReceivedData(accented, shown, catalogue, [](const QUrl&) { return false; });
    QCOMPARE(boxText, QStringLiteral("Cannot open the file!\n") + dir.filePath(QStringLiteral("café/x.TXT")) +
                          QStringLiteral(": no program on this desktop opens text files"));
}

void LinkUiTest::aCloseRequestWaitsForTheTransfer()
{
    QTemporaryDir dir;
    StandInOptions options;
    // The busy fault with a 500 ms delay keeps the receive waiting long enough for the close
    // request at 100 ms to arrive mid-transfer.
    options.faults.busy = true;
    options.faults.delayMs = 500;
    StandInThread standIn(options);
    QVERIFY(!standIn.Path().empty());
    QVERIFY(
        WriteFileAtomically(JoinPath(dir.path().toStdString(), kComPortsFileName), "COM7=" + standIn.Path() + "\n"));
    QVERIFY(WriteFileAtomically(JoinPath(dir.path().toStdString(), kSettingsFileName), "Unknow\r0\r0\r7\r0\r0\r0\r\r"));
    AppState state;
    ScriptedPrompter prompter;
    MainWindow window(state, dir.path().toStdString(), &prompter);
    window.face()->StopTicks();

    // The window system asks the window to close while the terminal is
    // being asked for its records.
    bool closed = true;
    bool asked = false;
    QTimer::singleShot(100, &window, [&] {
        asked = true;
        closed = window.close();
    });
    prompter.files = {dir.filePath(QStringLiteral("data.txt")).toStdString()};
    window.OnCommand(3030);
    QVERIFY(asked);
    QVERIFY(!closed);
    QVERIFY(window.isVisible());
    // The receive still ends with the connection failure, shown as the second text after the file
    // request.
    QCOMPARE(prompter.Texts().at(1), std::string("Failed to establish connection!"));
    QVERIFY(window.close());  // once it is over, the request is heard
}

QTEST_MAIN(LinkUiTest)
#include "LinkUiTest.moc"
