// The downloader's windows, offscreen: the port dialog, and an interactive
// run with every dialog answered as a user would, against the stand-in on
// a pseudo-terminal that COM 2 is mapped to.

#include "downloader/ui/PushwellWindows.h"
#include "base/FileIo.h"
#include "controls/ui/ControlPanel.h"
#include "downloader/FolderFile.h"
#include "downloader/ui/ComPropertiesDlg.h"
#include "downloader/ui/SeveralProgressDlg.h"
#include "link/ComPortMap.h"
#include "link/ui/PortChooserDlg.h"
#include "project/ProjectFile.h"
#include "tests/support/FixedPorts.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/StandInThread.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <memory>
#include <set>

using namespace kestrin;

// QtTest runs each private slot below as a separate test, in the order declared.
class PushwellWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void portDialog();
    void choosingADetectedPortWritesComPortsIni();
    void interactiveRun();
    void sendToSeveralPorts();
};

void PushwellWindowsTest::portDialog()
{
    QTemporaryDir folder;
    test::FixedPorts ports(test::AdapterAndBuiltIn());
    // Preselects {0, 7, 4}: the first connection, the eighth COM port and the fifth speed, which
    // the lists below show as current.
    ComPropertiesDlg dialog(PortChoice{0, 7, 4}, folder.path().toStdString(), ports);
    QCOMPARE(dialog.objectName(), QStringLiteral("COMPROPERTIESDLG"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Comm Properties (Pushwell " KESTRIN_VERSION ")"));
    struct List {
        int id;
        QString label;
        QString name;
        QStringList entries;
        int current;
    };
    const List lists[] = {
        {101,
         QStringLiteral("&Download via :"),
         QStringLiteral("Download via"),
         {QStringLiteral("RS232 or IrDA"), QStringLiteral("Cradle-IR")},
         0},
        {102,
         QStringLiteral("&COM port :"),
         QStringLiteral("COM port"),
         {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
          QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8")},
         7},
        {103,
         QStringLiteral("&Baud rate :"),
         QStringLiteral("Baud rate"),
         {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
          QStringLiteral("9600")},
         4},
    };
    for (const List& list : lists) {
        QComboBox* box = dialog.combo(list.id);
        QVERIFY(box);
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        QCOMPARE(entries, list.entries);
        QCOMPARE(box->currentIndex(), list.current);
        QCOMPARE(box->accessibleName(), list.name);
        // Each combo's label has the id 900 + id - 100; combo 102's label, for example, is 902.
        QLabel* label = qobject_cast<QLabel*>(dialog.panel()->control(900 + list.id - 100));
        QVERIFY(label);
        QCOMPARE(label->text(), list.label);
        // The label's buddy is its combo, so the label's mnemonic moves focus to that combo.
        QCOMPARE(label->buddy(), box);
    }
    dialog.combo(101)->setCurrentIndex(1);
    dialog.combo(102)->setCurrentIndex(2);
    dialog.combo(103)->setCurrentIndex(0);
    // Choice reads the three combos' current indexes, in the order connection, port, speed.
    QCOMPARE(dialog.Choice(), (PortChoice{1, 2, 0}));
    // Beside the COM port, the device it means now.
    QCOMPARE(dialog.label(501)->text(), QStringLiteral("/dev/ttyS2 (not connected)"));
    dialog.combo(102)->setCurrentIndex(0);
    QCOMPARE(dialog.label(501)->text(), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(dialog.combo(102)->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyS2 (not connected)"));
}

void PushwellWindowsTest::choosingADetectedPortWritesComPortsIni()
{
    // A hand-written line stays; COM2, mapped to an adapter that is not
    // plugged in, is shown as missing and mapped to the adapter that is,
    // by its stable name.
    QTemporaryDir programFolder;
    const std::string folder = programFolder.path().toStdString();
    const std::string ini = JoinPath(folder, kComPortsFileName);
    QVERIFY(WriteFileAtomically(ini, "# the cradle\nCOM2=/dev/ttyUSB4\nCOM5=/dev/ttyACM0\n"));
    test::FixedPorts ports(test::AdapterAndBuiltIn());
    // Preselects COM2, whose mapped adapter is absent, as label 501 shows.
    ComPropertiesDlg dialog(PortChoice{0, 1, 0}, folder, ports);
    QCOMPARE(dialog.label(501)->text(), QStringLiteral("/dev/ttyUSB4 (not connected)"));
    QStringList rows;
    bool missingSelectable = true;
    // The handler is registered before the button is clicked, since the chooser opens inside the
    // click.
    test::OnNextDialog<PortChooserDlg>([&](PortChooserDlg* chooser) {
        QListWidget* list = chooser->list();
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        // The missing device is listed first but cannot be selected; row 1, the plugged-in
        // adapter, is chosen.
        missingSelectable = list->item(0)->flags() & Qt::ItemIsSelectable;
        list->setCurrentRow(1);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    dialog.button(201)->click();
    QCOMPARE(rows, (QStringList{QStringLiteral("/dev/ttyUSB4 - missing: not plugged in now"),
                                QStringLiteral("FT232R USB UART (/dev/ttyUSB0) - no COM number"),
                                QStringLiteral("/dev/ttyS0 - COM1")}));
    QVERIFY(!missingSelectable);
    // Only the COM2 line is rewritten, to the adapter's by-id name; the comment and the COM5 line
    // stay as they were.
    QCOMPARE(QString::fromStdString(test::ReadAll(ini)),
             QStringLiteral("# the cradle\nCOM2=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0\n"
                            "COM5=/dev/ttyACM0\n"));
    QCOMPARE(dialog.label(501)->text(), QStringLiteral("FT232R USB UART (/dev/ttyUSB0)"));
    QCOMPARE(ComPortDevice(folder, 2), std::string("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0"));
}

namespace {

struct Box {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    // The defaulted comparison lets QCOMPARE check the whole sequence of boxes at once.
    bool operator==(const Box&) const = default;
};

// Types the file's path into the name box, as a user would. selectFile()
// leaves that box alone once it has the focus, which it takes when the
// window becomes active: on a busy machine that can be before this runs.
void TypeFileName(QFileDialog* dialog, const std::string& path)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // QVERIFY returns from this function on failure, so the name box is then left untouched.
    QVERIFY(name);
    name->setText(QString::fromStdString(path));
}

// Answers the message boxes as they come, in order, recording each.
void AnswerBoxes(std::shared_ptr<std::deque<QMessageBox::StandardButton>> answers, std::vector<Box>& seen)
{
    test::OnNextDialog<QMessageBox>([answers, &seen](QMessageBox* box) {
        seen.push_back({box->windowTitle(), box->text(), box->icon()});
        const QMessageBox::StandardButton answer = answers->front();
        answers->pop_front();
        // The next handler is registered before the click, so a box opened by that click finds it
        // waiting.
        if (!answers->empty())
            AnswerBoxes(answers, seen);
        box->button(answer)->click();
    });
}

}  // namespace

void PushwellWindowsTest::interactiveRun()
{
    // The terminal refuses block 4 four times (the first transfer fails);
    // each reply takes 10 ms, so the second transfer lasts a while.
    StandInOptions options;
    // Block 4 is refused four times, enough to fail the first transfer, so a retry is needed.
    options.faults.corrupt[4] = 4;
    options.faults.delayMs = 10;
    test::StandInThread standIn(options);
    QVERIFY(!standIn.Path().empty());

    QTemporaryDir programFolder;
    const std::string folder = programFolder.path().toStdString();
    // COM2 is mapped to the pseudo-terminal, so choosing COM2 in the port dialog reaches the
    // terminal.
    QVERIFY(WriteFileAtomically(JoinPath(folder, kComPortsFileName), "COM2=" + standIn.Path() + "\n"));
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("start")));
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("week 12")));
    const QString start = data.filePath(QStringLiteral("start"));
    // The folder file names "start", so the file dialog must open there and not in the documents
    // folder.
    QVERIFY(WriteFileAtomically(JoinPath(folder, kFolderFileName), start.toStdString()));
    test::EnglishTexts texts;
    const std::string project =
        test::WriteFile(data, "week 12/stock.KPR", ProjectFileBytes(*test::NewProject(texts.defaults)));

    QString shownFolder;
    QStringList filters;
    QString shownFilter;
    PortChoice preselected;
    // One answer for each box expected: OK to the error, Yes to the retry question, OK to the
    // success message.
    auto answers = std::make_shared<std::deque<QMessageBox::StandardButton>>(
        std::deque<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
    std::vector<Box> seen;
    // The handlers are nested, each registered just before the dialog that opens it: the file
    // dialog, then the port dialog, then the message boxes.
    test::OnNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        // What the user reads: the filter as desktops write it.
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            shownFilter = types->currentText();
        TypeFileName(dialog, project);
        test::OnNextDialog<ComPropertiesDlg>([&](ComPropertiesDlg* ports) {
            preselected = ports->Choice();
            // RS232, COM2 and 9600 bit/s, by the index order of the port dialog's lists.
            ports->combo(101)->setCurrentIndex(0);
            ports->combo(102)->setCurrentIndex(1);
            ports->combo(103)->setCurrentIndex(4);
            AnswerBoxes(answers, seen);
            ports->okButton()->click();
        });
        QMetaObject::invokeMethod(dialog, "accept");
    });

    // While the progress window shows, timers run and the bar repaints.
    int ticks = 0;
    int paints = 0;
    std::set<int> positions;
    QPointer<QWidget> progress;
    QPointer<QProgressBar> bar;
    QString title, label, barName;
    bool topmost = true;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++count;
            // Returning false lets every paint go through; the filter only counts.
            return false;
        }
    } counter(paints);
    QTimer watch;
    // The first round that finds the visible window records its title, flags, label and bar name
    // once, then fills positions on each later round.
    connect(&watch, &QTimer::timeout, [&] {
        if (!progress) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("ProgressDlg") && w->isVisible())
                    progress = w;
            if (!progress)
                return;
            bar = progress->findChild<QProgressBar*>();
            title = progress->windowTitle();
            topmost = progress->windowFlags() & Qt::WindowStaysOnTopHint;
            label = progress->findChild<QLabel*>()->text();
            if (bar) {
                barName = bar->accessibleName();
                bar->installEventFilter(&counter);
            }
        }
        if (progress->isVisible() && bar) {
            ++ticks;
            positions.insert(bar->value());
        }
    });
    watch.start(25);

    test::FixedPorts ports;
    // The dialogs run modally and the transfer runs while the window shows, so the timer must go
    // on firing for the test to see anything.
    const int status = RunPushwellWindows(PushwellCommand{}, folder, ports);
    watch.stop();

    QCOMPARE(status, 0);
    QCOMPARE(shownFolder, start);
    QCOMPARE(filters.size(), 1);
    // The file dialog shows its filter with the patterns added, the upper- and lower-case
    // extensions.
    QCOMPARE(filters.first(), QStringLiteral("Kestrin projects (*.KPR) (*.KPR *.kpr)"));
    QCOMPARE(shownFilter, QStringLiteral("Kestrin projects (*.KPR)"));
    // An empty PushwellCommand preselects {1, 0, 0}: the cradle, COM1 and 115200 bit/s.
    QCOMPARE(preselected, (PortChoice{1, 0, 0}));
    const QString caption = QStringLiteral("Pushwell " KESTRIN_VERSION);
    QCOMPARE(seen,
             (std::vector<Box>{
                 {caption, QStringLiteral("Error on downloading!"), QMessageBox::Warning},
                 {caption, QStringLiteral("Failed to download!\nWould you like to retry?"), QMessageBox::Question},
                 {caption, QStringLiteral("Downloaded completely!"), QMessageBox::Warning},
             }));
    QVERIFY(answers->empty());
    // Exactly the folder of the chosen file: no slash, no line end.
    QCOMPARE(QString::fromStdString(test::ReadAll(JoinPath(folder, kFolderFileName))),
             data.filePath(QStringLiteral("week 12")));

    QCOMPARE(title, QStringLiteral("Progress (Pushwell " KESTRIN_VERSION ")"));
    QVERIFY(!topmost);
    QCOMPARE(label, QStringLiteral("Downloading..."));
    QCOMPARE(barName, QStringLiteral("Downloading"));
    // At 25 ms a round, 20 ticks means the window stayed visible for at least about half a second.
    QVERIFY2(ticks >= 20, qPrintable(QStringLiteral("%1 ticks during the transfer").arg(ticks)));
    QVERIFY2(positions.size() >= 10, qPrintable(QStringLiteral("%1 bar positions seen").arg(positions.size())));
    QVERIFY2(paints >= 10, qPrintable(QStringLiteral("%1 paints of the bar").arg(paints)));
}

void PushwellWindowsTest::sendToSeveralPorts()
{
    // Three terminals on COM1..COM3; the one on COM2 is unplugged after
    // block 40. Each port gets its bar; the two others are loaded.
    std::vector<std::unique_ptr<test::StandInThread>> standIns;
    QTemporaryDir programFolder;
    const std::string folder = programFolder.path().toStdString();
    std::string mapping;
    for (int i = 0; i < 3; ++i) {
        StandInOptions options;
        // Every terminal waits 2 ms per reply; the second one unplugs after block 40.
        options.faults.delayMs = 2;
        if (i == 1)
            options.faults.unplugAfter = 40;
        standIns.push_back(std::make_unique<test::StandInThread>(options));
        QVERIFY(!standIns.back()->Path().empty());
        // Each COM number maps to its own terminal's path, one line each.
        mapping += "COM" + std::to_string(i + 1) + "=" + standIns.back()->Path() + "\n";
    }
    QVERIFY(WriteFileAtomically(JoinPath(folder, kComPortsFileName), mapping));
    QTemporaryDir data;
    test::EnglishTexts texts;
    const std::string project = test::WriteFile(data, "stock.KPR", ProjectFileBytes(*test::NewProject(texts.defaults)));
    const auto path = [&](int i) { return QString::fromStdString(standIns[static_cast<std::size_t>(i)]->Path()); };

    auto answers = std::make_shared<std::deque<QMessageBox::StandardButton>>(
        std::deque<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::No});
    std::vector<Box> seen;
    QStringList portLines;
    test::OnNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        TypeFileName(dialog, project);
        test::OnNextDialog<ComPropertiesDlg>([&](ComPropertiesDlg* ports) {
            ports->combo(101)->setCurrentIndex(0);
            // Boxes 1 and 2 (COM2, COM3) are ticked beside the dialog's COM1; the window then
            // shows three bars.
            test::OnNextDialog<SeveralPortsDlg>([&](SeveralPortsDlg* several) {
                for (int i = 0; i < 8; ++i)
                    portLines << several->check(i)->text();
                several->check(1)->setChecked(true);
                several->check(2)->setChecked(true);
                AnswerBoxes(answers, seen);
                QMetaObject::invokeMethod(several, "accept");
            });
            // Button 202 opens the several-ports dialog; the handler is already waiting for it.
            ports->button(202)->click();
        });
        QMetaObject::invokeMethod(dialog, "accept");
    });

    // The bars as the window shows them.
    std::vector<std::set<int>> positions(3);
    QStringList barNames;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<SeveralProgressDlg*>(w);
            if (!window || !window->isVisible())
                continue;
            // Names are cleared each round, so they reflect the last window seen.
            barNames.clear();
            for (std::size_t i = 0; i < 3; ++i) {
                positions[i].insert(window->bar(i)->value());
                barNames << window->bar(i)->accessibleName();
            }
        }
    });
    watch.start(10);
    test::FixedPorts ports;
    const int status = RunPushwellWindows(PushwellCommand{}, folder, ports);
    watch.stop();

    // One port failed, so the run returns 1.
    QCOMPARE(status, 1);
    QCOMPARE(portLines.size(), 8);
    QCOMPARE(portLines[1], QStringLiteral("COM2   ") + path(1) + QStringLiteral(" (not connected)"));
    QCOMPARE(barNames, (QStringList{QStringLiteral("COM1 ") + path(0), QStringLiteral("COM2 ") + path(1),
                                    QStringLiteral("COM3 ") + path(2)}));
    const QString caption = QStringLiteral("Pushwell " KESTRIN_VERSION);
    QCOMPARE(seen.size(), 2u);
    QCOMPARE(seen[1],
             (Box{caption, QStringLiteral("Failed to download!\nWould you like to retry?"), QMessageBox::Question}));
    // The summary has one line per port, in COM order, each naming its device.
    const QStringList lines = seen[0].text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("COM1 ") + path(0) + QStringLiteral(": Downloaded completely!"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("COM2 ") + path(1) +
                                 QStringLiteral(": Error on downloading! The port went away")),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("COM3 ") + path(2) + QStringLiteral(": Downloaded completely!"));
    QVERIFY(answers->empty());
    // The two loaded bars reached 100 and showed at least five positions along the way.
    for (std::size_t i : {0u, 2u})
        QVERIFY2(positions[i].count(100) && positions[i].size() >= 5,
                 qPrintable(QStringLiteral("bar %1 showed %2 positions").arg(i).arg(positions[i].size())));
    // The bar of the unplugged port never reaches 100.
    QVERIFY(!positions[1].count(100));
}

QTEST_MAIN(PushwellWindowsTest)
#include "PushwellWindowsTest.moc"
