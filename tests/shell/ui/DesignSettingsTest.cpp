// A user sets up the terminal itself in the Edit sheet: a new main menu
// prompt, the large font for the terminal's prompts, a password guarding
// the settings, two FN keys and a start from menu 1; tries it on the
// picture, saves, reads the file back with kestrin-tool info, and imports
// the prompts of another project (after a file that is not one).

#include "DesignerFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FunctionKeyDialog.h"
#include "editors/ui/MenuPage.h"
#include "editors/ui/SecurityDialog.h"
#include "editors/ui/SettingsPage.h"
#include "editors/ui/StartupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace kestrin;

namespace {

// Index of the tab whose text, with each & mnemonic marker removed, equals title; -1 when no tab
// matches.
int TabOf(EditSheet* sheet, const char* title)
{
    for (int i = 0; i < sheet->tabs()->count(); ++i)
        if (QString(sheet->tabs()->tabText(i)).remove(QLatin1Char('&')) == QLatin1String(title))
            return i;
    return -1;
}

// Switches the sheet to the named tab and returns that tab's page as Page. qobject_cast gives null
// if the page there is of another type.
template <typename Page> Page* Show(EditSheet* sheet, const char* title)
{
    const int index = TabOf(sheet, title);
    sheet->tabs()->setCurrentIndex(index);
    return qobject_cast<Page*>(sheet->page(index));
}

void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Runs the command-line tool's info on file with the given program folder. It waits up to 30
// seconds for the tool to end and returns what the tool wrote to standard output, which may be
// empty or partial if the start fails or the wait runs out.
QString Info(const QString& file, const QString& folder)
{
    QProcess tool;
    tool.start(QStringLiteral(KESTRIN_TOOL),
               {QStringLiteral("info"), file, QStringLiteral("--program-folder"), folder});
    tool.waitForFinished(30000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

}  // namespace

class DesignSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void setUpTheTerminalTryItSaveAndImport();

private:
    QTemporaryDir dir;
};

void DesignSettingsTest::setUpTheTerminalTryItSaveAndImport()
{
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    test::Designer d(dir.path());
    QVERIFY(d.active);

    bool done = false;
    test::OnNextDialog<EditSheet>([&done](EditSheet* sheet) {
        ControlPanel& menu = *Show<MenuPage>(sheet, "Menu")->panel();
        Type(menu.edit(301), QStringLiteral("1.Receive"));

        ControlPanel& startup = *Show<StartupPage>(sheet, "Startup")->panel();
        startup.combo(451)->setCurrentIndex(1);  // "menu 1"
        Type(startup.edit(311), QStringLiteral("1.Count stock"));
        // This box is what later shows as "prompts: large font" in the info output, and what the
        // import clears.
        startup.check(101)->click();

        SettingsPage* settings = Show<SettingsPage>(sheet, "Settings");
        // The dialog that button 202 opens is modal, so its handler must be armed before the click
        // that shows it. The same order holds for the function key dialog below.
        test::OnNextDialog<SecurityDialog>([](SecurityDialog* security) {
            Type(security->edit(301), QStringLiteral("Secret42"));
            security->check(101)->click();
            security->okButton()->click();
        });
        settings->button(202)->click();
        test::OnNextDialog<FunctionKeyDialog>([](FunctionKeyDialog* keys) {
            keys->check(101)->click();
            keys->combo(401)->setCurrentIndex(1);
            keys->combo(402)->setCurrentIndex(2);
            keys->okButton()->click();
        });
        settings->button(204)->click();
        sheet->okButton()->click();
        done = true;
    });
    d.Key(Qt::Key_E, Qt::ControlModifier);
    QVERIFY(done);
    QVERIFY(d.prompter.shown.empty());

    // The terminal shows the new prompt and starts from menu 1.
    QCOMPARE(d.State(), SimState::MainMenu);
    // The start-up prompt replaced the main menu's first row. Key 1 then opens menu 1, target 11,
    // whose first item was typed on the Menu tab.
    QCOMPARE(d.Line(0), std::string("1.Count stock"));
    d.Type("1");
    QCOMPARE(d.State(), SimState::DesignedMenu);
    QCOMPARE(d.Sim().CurrentTarget(), 11);
    QCOMPARE(d.Line(0), std::string("1.Receive"));
    d.Key(Qt::Key_Escape);

    const QString saved = folder.filePath(QStringLiteral("terminal.KPR"));
    d.prompter.files = {test::Local(saved)};
    // The edit sheet held the focus, so the window must be active again for Ctrl+S to reach it.
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    d.Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(saved));

    const QString info = Info(saved, dir.path());
    for (const char* expected : {"starts from: menu 1", "password: set, protects Settings\n",
                                 "function keys: on, FN+1 Collect Data, FN+2 Upload Data\n", "prompts: large font\n",
                                 "Main menu row 1: \"1.Count stock\""})
        QVERIFY2(info.contains(QLatin1String(expected)), qPrintable(expected + QStringLiteral("\n") + info));
    // Only the fact that a password is set, and what it guards, may be printed; the password
    // itself must not be.
    QVERIFY(!info.contains(QLatin1String("Secret42")));

    // Import the prompts of another project; a file that is not one first.
    auto other = std::make_unique<AppState>();
    // A separate state with its own project, so writing other.KPR leaves the designer's project as
    // it is.
    other->textDefaults.Build(other->catalogue);
    other->ResetProject();
    other->project.SetPromptText(3, 1, "2. Look at data");
    const QString otherPath = folder.filePath(QStringLiteral("other.KPR"));
    QVERIFY(WriteProjectFile(test::Local(otherPath), other->project));
    const QString wrongPath = folder.filePath(QStringLiteral("notes.KPR"));
    // A file of x bytes that has the project extension but is not a project, which the import must
    // refuse.
    test::WriteBytes(wrongPath, QByteArray(18942, 'x'));

    done = false;
    std::vector<std::string> messages;
    test::OnNextDialog<EditSheet>([&](EditSheet* sheet) {
        ControlPanel& startup = *Show<StartupPage>(sheet, "Startup")->panel();
        // The scripted file answers the file prompt that button 201 puts up.
        d.prompter.files = {test::Local(wrongPath)};
        startup.button(201)->click();
        // Only prompts of kind message are kept; the refused file must add exactly one.
        for (const auto& shown : d.prompter.shown)
            if (shown.kind == "message")
                messages.push_back(shown.text);
        // A refused import leaves the Startup page as the first sheet set it.
        QVERIFY(startup.check(101)->isChecked());
        QCOMPARE(startup.edit(311)->text(), QStringLiteral("1.Count stock"));
        d.prompter.files = {test::Local(otherPath)};
        startup.button(201)->click();
        // The good import replaces both the large-font box and the start-up prompt with those of
        // the other project.
        QVERIFY(!startup.check(101)->isChecked());
        QCOMPARE(startup.edit(311)->text(), QStringLiteral("1.Collect data "));
        sheet->okButton()->click();
        done = true;
    });
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    d.Key(Qt::Key_E, Qt::ControlModifier);
    QVERIFY(done);
    QCOMPARE(messages.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(messages[0]).startsWith(QStringLiteral("Format mismatch !!!\n")));
    // OK keeps the imported settings: largePrompts is 0 and the main menu shows the imported
    // prompt.
    QCOMPARE(d.state.project.system.largePrompts, Byte{0});
    QCOMPARE(d.Line(0), std::string("1.Collect data "));
    d.Type("3");
    QCOMPARE(d.State(), SimState::Utilities);
    QCOMPARE(d.Line(1), std::string("2. Look at data"));
}

QTEST_MAIN(DesignSettingsTest)
#include "DesignSettingsTest.moc"
