#include "GuiFixture.h"

#include "controls/ui/UpDownControl.h"
#include "shell/PreferencesForm.h"
#include "shell/ui/PreferencesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kestrin;

class PreferencesDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir.isValid()); }
    void cleanup() { dir.remove(); dir = QTemporaryDir(); }

    void controlsShowTheSettingsFile();
    void comPortEditRules();
    void selectionsAndChecksChangeTheCopy();
    void noLanguageFilesDisableTheList();
    void aLanguageRelabelsTheDialog();

private:
    QTemporaryDir dir;
};

void PreferencesDlgTest::controlsShowTheSettingsFile()
{
    test::WriteLanguage(QDir(dir.path()), QStringLiteral("de.lng"), "Deutsch", {});
    test::WriteLanguage(QDir(dir.path()), QStringLiteral("fr.lng"), "Francais", {});
    AppState state;
    state.Start(test::Local(dir.path()));
    // Values edited outside the program take effect when the dialog opens.
    test::WriteBytes(QDir(dir.path()).filePath(QStringLiteral("Kestrin.ini")),
                     "/p.KPR\r2\r0\r17\r4\r1\r0\rFRANCAIS\r");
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
    QCOMPARE(dlg.combo(404)->count(), 3);
    QCOMPARE(dlg.combo(404)->itemText(0), QStringLiteral("Default <English>"));
    QCOMPARE(dlg.combo(404)->currentIndex(), 2);
    QVERIFY(dlg.combo(404)->isEnabled());
    QCOMPARE(dlg.label(903)->text(), QStringLiteral("&COM port (1 ~ 255) :"));
    QCOMPARE(dlg.panel()->control(850), static_cast<QWidget*>(dlg.upDown()));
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

    struct {
        const char* typed;
        const char* shown;
        int value;
    } const cases[] = {{"0", "1", 1}, {"07", "7", 7}, {"", "1", 1}, {"x", "1", 1}, {"255", "255", 255}, {"256", "255", 255}};
    for (const auto& c : cases) {
        port->setText(QString::fromLatin1(c.typed));
        QCOMPARE(port->text(), QString::fromLatin1(c.shown));
        QCOMPARE(dlg.Form().comPort, c.value);
    }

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

    ApplyPreferences(state, dlg.Form());
    QCOMPARE(ReadFileBytes(JoinPath(state.programFolder, "Kestrin.ini"), 4096),
             std::string("Unknow\r0\r2\r5\r3\r1\r0\r0\r"));
}

void PreferencesDlgTest::noLanguageFilesDisableTheList()
{
    AppState state;
    state.Start(test::Local(dir.path()));
    PreferencesDlg dlg(state);
    QCOMPARE(dlg.combo(404)->count(), 1);
    QVERIFY(!dlg.combo(404)->isEnabled());
    QVERIFY(!dlg.label(905)->isEnabled());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Kestrin Preferences"));
}

void PreferencesDlgTest::aLanguageRelabelsTheDialog()
{
    test::WriteLanguage(QDir(dir.path()), QStringLiteral("de.lng"), "Deutsch",
                        {{11, "Einstellungen"}, {12, "&Laden ueber :"}, {15, "&Baudrate :"},
                         {16, "&Automatisch laden"}, {18, "&Sprache :"}, {1218, "Gut"}, {1219, "Abbrechen"},
                         {1491, "RS232"}});
    // Language names are kept in upper case once a language was loaded.
    test::WriteBytes(QDir(dir.path()).filePath(QStringLiteral("Kestrin.ini")), "Unknow\r1\r1\r1\r0\r0\r0\rDEUTSCH\r");
    AppState state;
    state.Start(test::Local(dir.path()));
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
    QCOMPARE(dlg.combo(404)->currentText(), QStringLiteral("DEUTSCH"));
}

QTEST_MAIN(PreferencesDlgTest)
#include "PreferencesDlgTest.moc"
