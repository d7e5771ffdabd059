/*
 * Drives the preferences dialog through QTest. Each slot starts an AppState on a fresh temporary
 * folder and may first write Kestrin.ini, language files or ComPorts.ini there. It then builds
 * PreferencesDlg on that state and checks its controls by numeric id. Edits land in the dialog's
 * Form() copy, which ApplyPreferences later writes back to the ini, and the state's preferences
 * stay as they were until then. The last slot hands FixedPorts to the dialog and answers the modal
 * PortChooserDlg through OnNextDialog.
 */
#include "GuiFixture.h"

#include "controls/ui/UpDownControl.h"
#include "link/ComPortMap.h"
#include "link/ui/PortChooserDlg.h"
#include "shell/PreferencesForm.h"
#include "shell/ui/PreferencesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/FixedPorts.h"
#include "tests/support/ModalDialog.h"

using namespace kestrin;

class PreferencesDlgTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init before every slot. If the temporary folder could not be created, no path
    // built on it means anything, so the slot fails here.
    void init() { QVERIFY(dir.isValid()); }
    // Removing the folder and assigning a new QTemporaryDir gives the next slot an empty folder,
    // so no ini or language file written by one slot is seen by the next.
    void cleanup()
    {
        dir.remove();
        dir = QTemporaryDir();
    }

    void controlsShowTheSettingsFile();
    void comPortEditRules();
    void selectionsAndChecksChangeTheCopy();
    void noLanguageFilesDisableTheList();
    void aLanguageRelabelsTheDialog();
    void aDetectedPortIsChosenForTheComPort();

private:
    // This is the program folder for every slot: Local(dir.path()) starts AppState on it, so the
    // files the dialog reads and writes lie inside it.
    QTemporaryDir dir;
};

void PreferencesDlgTest::controlsShowTheSettingsFile()
{
    test::WriteLanguage(QDir(dir.path()), QStringLiteral("de.lng"), "Deutsch", {});
    test::WriteLanguage(QDir(dir.path()), QStringLiteral("fr.lng"), "Francais", {});
    AppState state;
    state.Start(test::Local(dir.path()));
    // Values edited outside the program take effect when the dialog opens.
    test::WriteBytes(QDir(dir.path()).filePath(QStringLiteral("Kestrin.ini")), "/p.KPR\r2\r0\r17\r4\r1\r0\rFRANCAIS\r");
    // The ini's lines come in the order the assertions bear out: last file, download link, receive
    // link, COM port, baud index, auto preload, always on top, language name. So 17 fills edit
    // 301, baud index 4 picks "9600 bps" of the five rates, and the 1 and 0 set checks 101 and
    // 102.
    PreferencesDlg dlg(state);
    QCOMPARE(dlg.objectName(), QStringLiteral("PreferencesDlg"));
    QCOMPARE(dlg.combo(401)->count(), 3);
    QCOMPARE(dlg.combo(401)->itemText(1), QStringLiteral("Cradle-IR"));
    QCOMPARE(dlg.combo(401)->currentIndex(), 2);
    QCOMPARE(dlg.combo(402)->currentText(), QStringLiteral("RS-232"));
    QCOMPARE(dlg.edit(301)->text(), QStringLiteral("17"));
    QCOMPARE(dlg.combo(403)->count(), 5);
    QCOMPARE(dlg.combo(403)->currentText(), QStringLiteral("9600 bps"));
    QVERIFY(dlg.check(101)->isChecked());
    QVERIFY(!dlg.check(102)->isChecked());
    // The language list has the default entry plus one entry per .lng file, two here, so the
    // FRANCAIS named in the ini lands on index 2.
    QCOMPARE(dlg.combo(404)->count(), 3);
    QCOMPARE(dlg.combo(404)->itemText(0), QStringLiteral("Default <English>"));
    QCOMPARE(dlg.combo(404)->currentIndex(), 2);
    QVERIFY(dlg.combo(404)->isEnabled());
    QCOMPARE(dlg.label(903)->text(), QStringLiteral("&COM port (1 ~ 255) :"));
    // The up-down control is registered on the panel under id 850, so a lookup by id and the
    // direct accessor reach the same widget.
    QCOMPARE(dlg.panel()->control(850), static_cast<QWidget*>(dlg.upDown()));
    // The ini was written after Start, yet the state now holds its last file, so building the
    // dialog reloads the file into the state as well as into the controls.
    QCOMPARE(state.preferences.lastFile, std::string("/p.KPR"));
}

void PreferencesDlgTest::comPortEditRules()
{
    AppState state;
    state.Start(test::Local(dir.path()));
    PreferencesDlg dlg(state);
    QLineEdit* port = dlg.edit(301);
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("300"));
    QCOMPARE(port->text(), QStringLiteral("30"));  // 300 brings back 30
    QCOMPARE(dlg.Form().comPort, 30);

    // Each case sets the text directly and the edit corrects it at once to the 1..255 range its
    // label names. Zero, empty and non-digits become 1, a leading zero is dropped, 256 is held at
    // 255, and Form().comPort follows the shown text.
    struct {
        const char* typed;
        const char* shown;
        int value;
    } const cases[] = {{"0", "1", 1}, {"07", "7", 7},      {"", "1", 1},
                       {"x", "1", 1}, {"255", "255", 255}, {"256", "255", 255}};
    for (const auto& c : cases) {
        port->setText(QString::fromLatin1(c.typed));
        QCOMPARE(port->text(), QString::fromLatin1(c.shown));
        QCOMPARE(dlg.Form().comPort, c.value);
    }

    // The last case left 255, so up cannot pass it and down then gives 254; from 1, down stays at
    // 1.
    dlg.upDown()->upButton()->click();
    QCOMPARE(port->text(), QStringLiteral("255"));
    dlg.upDown()->downButton()->click();
    QCOMPARE(dlg.Form().comPort, 254);
    port->setText(QStringLiteral("1"));
    dlg.upDown()->downButton()->click();
    QCOMPARE(port->text(), QStringLiteral("1"));
}

void PreferencesDlgTest::selectionsAndChecksChangeTheCopy()
{
    AppState state;
    state.Start(test::Local(dir.path()));
    PreferencesDlg dlg(state);
    dlg.combo(401)->setCurrentIndex(0);
    dlg.combo(402)->setCurrentIndex(2);
    dlg.combo(403)->setCurrentIndex(3);
    // Check 101 flips once to checked, while 102, clicked twice, ends unchecked as it began.
    dlg.check(101)->click();
    dlg.check(102)->click();
    dlg.check(102)->click();
    dlg.edit(301)->setText(QStringLiteral("5"));
    QCOMPARE(dlg.Form().downloadVia, Byte(0));
    QCOMPARE(dlg.Form().receiveVia, Byte(2));
    QCOMPARE(dlg.Form().baudIndex, Byte(3));
    QVERIFY(dlg.Form().autoPreload);
    QVERIFY(dlg.check(101)->isChecked());
    QVERIFY(!dlg.Form().alwaysOnTop);
    QVERIFY(!dlg.check(102)->isChecked());
    // Nothing reaches the preferences before OK.
    QCOMPARE(state.preferences.comPort, 1);

    // ApplyPreferences writes the copy to the ini: download 0, receive 2, COM port 5, baud index
    // 3, auto preload 1, always on top 0, in the order the first slot's file used.
    ApplyPreferences(state, dlg.Form());
    QCOMPARE(ReadFileBytes(JoinPath(state.programFolder, "Kestrin.ini"), 4096),
             std::string("Unknow\r0\r2\r5\r3\r1\r0\r0\r"));
}

void PreferencesDlgTest::noLanguageFilesDisableTheList()
{
    AppState state;
    state.Start(test::Local(dir.path()));
    PreferencesDlg dlg(state);
    // With no .lng files the list holds only its default entry. The list and its label 905 are
    // disabled, and the title keeps its built-in text.
    QCOMPARE(dlg.combo(404)->count(), 1);
    QVERIFY(!dlg.combo(404)->isEnabled());
    QVERIFY(!dlg.label(905)->isEnabled());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Kestrin Preferences"));
}

void PreferencesDlgTest::aLanguageRelabelsTheDialog()
{
    // Each pair gives a text id in the catalogue and its translation. Ids with no pair fall back
    // to the built-in text, as the second item of 401 shows.
    test::WriteLanguage(QDir(dir.path()), QStringLiteral("de.lng"), "Deutsch",
                        {{11, "Einstellungen"},
                         {12, "&Laden ueber :"},
                         {15, "&Baudrate :"},
                         {16, "&Automatisch laden"},
                         {18, "&Sprache :"},
                         {1218, "Gut"},
                         {1219, "Abbrechen"},
                         {1491, "RS232"}});
    // Language names are kept in upper case once a language was loaded.
    test::WriteBytes(QDir(dir.path()).filePath(QStringLiteral("Kestrin.ini")), "Unknow\r1\r1\r1\r0\r0\r0\rDEUTSCH\r");
    AppState state;
    state.Start(test::Local(dir.path()));
    // The ini names DEUTSCH, so Start loads that file, and the catalogue is active before the
    // dialog reads its labels.
    QVERIFY(state.catalogue.LanguageActive());
    PreferencesDlg dlg(state);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(dlg.label(901)->text(), QStringLiteral("&Laden ueber :"));
    QCOMPARE(dlg.label(902)->text(), QString());  // its slot is empty
    QCOMPARE(dlg.label(904)->text(), QStringLiteral("&Baudrate :"));
    QCOMPARE(dlg.check(101)->text(), QStringLiteral("&Automatisch laden"));
    QCOMPARE(dlg.label(905)->text(), QStringLiteral("&Sprache :"));
    QCOMPARE(dlg.okButton()->text(), QStringLiteral("Gut"));
    QCOMPARE(dlg.cancelButton()->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(dlg.combo(401)->itemText(0), QStringLiteral("RS232"));
    QCOMPARE(dlg.combo(401)->itemText(1), QStringLiteral("Cradle-IR"));  // falls back to the built-in text
    // The selected language shows in the upper case the ini holds, not as the name inside the
    // file.
    QCOMPARE(dlg.combo(404)->currentText(), QStringLiteral("DEUTSCH"));
}

void PreferencesDlgTest::aDetectedPortIsChosenForTheComPort()
{
    AppState state;
    state.Start(test::Local(dir.path()));
    // This is the file the chooser writes to; it is read back after the chooser closes.
    const std::string ini = JoinPath(state.programFolder, kComPortsFileName);
    test::WriteBytes(QDir(dir.path()).filePath(QStringLiteral("ComPorts.ini")), "# mine\r\nCOM9=/dev/ttyACM0\r\n");
    // FixedPorts supplies the ports that the dialog and the chooser see: an adapter and a built-in
    // port, as the rows below show.
    test::FixedPorts ports(test::AdapterAndBuiltIn());
    PreferencesDlg dlg(state, nullptr, &ports);
    // Beside the COM number, the device it means now.
    QCOMPARE(dlg.label(501)->text(), QStringLiteral("/dev/ttyS0"));
    // COM4 resolves to a device the port list lacks, so the label adds that it is not connected.
    dlg.edit(301)->setText(QStringLiteral("4"));
    QCOMPARE(dlg.label(501)->text(), QStringLiteral("/dev/ttyS3 (not connected)"));

    QStringList rows;
    QString title;
    // The handler must be set before the click, because the chooser runs modally inside the click.
    // It records the title and rows, picks row 1 (the adapter) and accepts.
    test::OnNextDialog<PortChooserDlg>([&](PortChooserDlg* chooser) {
        title = chooser->windowTitle();
        for (int i = 0; i < chooser->list()->count(); ++i)
            rows << chooser->list()->item(i)->text();
        chooser->list()->setCurrentRow(1);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    QCOMPARE(dlg.button(201)->text(), QStringLiteral("De&tected ports..."));
    dlg.button(201)->click();
    QCOMPARE(title, QStringLiteral("Detected ports"));
    QCOMPARE(rows, (QStringList{QStringLiteral("/dev/ttyS3 - missing: not plugged in now"),
                                QStringLiteral("FT232R USB UART (/dev/ttyUSB0) - no COM number"),
                                QStringLiteral("/dev/ttyS0 - COM1")}));
    // Written at once, the user's lines kept, in the file's own line ends.
    QCOMPARE(QString::fromStdString(ReadFileBytes(ini, 4096)),
             QStringLiteral("# mine\r\nCOM9=/dev/ttyACM0\r\n"
                            "COM4=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0\r\n"));
    QCOMPARE(dlg.label(501)->text(), QStringLiteral("FT232R USB UART (/dev/ttyUSB0)"));
    // The user's own COM9 line is kept and still resolves after the new line is appended.
    QCOMPARE(ComPortDevice(state.programFolder, 9), std::string("/dev/ttyACM0"));

    // Cancel in the chooser changes nothing.
    test::OnNextDialog<PortChooserDlg>([](PortChooserDlg* chooser) {
        // Row 2 is selected, but reject drops it, so the label still names the adapter.
        chooser->list()->setCurrentRow(2);
        QMetaObject::invokeMethod(chooser, "reject");
    });
    dlg.button(201)->click();
    QCOMPARE(dlg.label(501)->text(), QStringLiteral("FT232R USB UART (/dev/ttyUSB0)"));

    // Without a list of ports the chooser says why, and nothing can be chosen.
    ports.ports.clear();
    ports.trouble = "the serial port and database support could not be loaded: /opt/k/kestrin-link-system.so: "
                    "file too short";
    rows.clear();
    bool okEnabled = true;
    test::OnNextDialog<PortChooserDlg>([&](PortChooserDlg* chooser) {
        for (int i = 0; i < chooser->list()->count(); ++i)
            rows << chooser->list()->item(i)->text();
        // The last row is selected on purpose, yet OK stays disabled, since a message row names no
        // port.
        chooser->list()->setCurrentRow(rows.size() - 1);
        okEnabled = chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        QMetaObject::invokeMethod(chooser, "reject");
    });
    dlg.button(201)->click();
    QCOMPARE(rows.last(), QStringLiteral("No serial port can be listed: the serial port and database support could "
                                         "not be loaded: /opt/k/kestrin-link-system.so: file too short"));
    QVERIFY(!okEnabled);
}

// QTEST_MAIN supplies main, creates the application object the widgets need, and runs every
// private slot, with init and cleanup around each.
QTEST_MAIN(PreferencesDlgTest)
#include "PreferencesDlgTest.moc"
