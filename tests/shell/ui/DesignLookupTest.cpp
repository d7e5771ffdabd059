// A form that looks items up in a lookup file on the PC: the file asked for
// once and remembered for the project, the description shown, a key not in
// the file, the stock counted down in the simulator's copy, and the copy in
// its window and saved.

#include "DesignerFixture.h"

#include "records/ui/LookupDataModel.h"
#include "records/ui/LookupDataWindow.h"
#include "session/Preferences.h"
#include "shell/ui/FaceAccessible.h"
#include "simulator/RecordLayout.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kestrin;

namespace {

const QByteArray kItems(test::kItemsFile);

// Form 1: "Item" (the key), "Desc" (lookup field 2), "Qty" (integer,
// "-field 3"), saved and the lookup updated; lookup 1 warns of a key not in
// the file.
void StockForm(Project& project)
{
    LookupRecord& lookup = project.lookups[0];
    test::SetItemsLookup(lookup);
    lookup.noMatchAction = 1;  // "Show warning message"
    FormRecord& f = project.forms[0];
    f.lookupFile = 1;
    f.recordAction = ActionSaveAndUpdate;
    f.nextTarget = 1;
    test::SetFormLine(f, 0, TypeText, "Item:", 6);
    f.lookupField[0] = 1;
    test::SetFormLine(f, 1, TypeLookup, "Desc:", 10);
    f.lookupField[1] = 2;
    f.initialOn[1] = 1;  // "Save field data"
    test::SetFormLine(f, 2, TypeInteger, "Qty:", 4);
    f.lookupField[2] = 8 + 3;  // "-field 3"
}

class DesignLookupTest : public QObject {
    Q_OBJECT

private slots:
    void formLooksItemsUpAndCountsStockDown();
    void rememberedFileIsNotAskedForAgain();

private:
    void Start(test::Designer& d)
    {
        StockForm(d.state.project);
        d.state.currentFilePath = project.toStdString();
        d.Sim().ShowMainMenu(true);
        d.Click(1);  // 1.Collect data: form 1
    }

    QTemporaryDir dir;
    QString items = dir.filePath(QStringLiteral("items.TXT"));
    QString project = dir.filePath(QStringLiteral("stock.KPR"));
};

void DesignLookupTest::formLooksItemsUpAndCountsStockDown()
{
    test::WriteBytes(items, kItems);
    test::Designer d(dir.path());
    QVERIFY(d.active);
    d.prompter.files = {items.toStdString()};
    Start(d);
    QCOMPARE(d.State(), SimState::FormEntry);

    // A good key shows its description, on the display and to assistive tools.
    d.Type("100002");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.prompter.fileRequests.size(), std::size_t{1});
    QCOMPARE(d.prompter.fileRequests[0].title, std::string("Simulator: the PC file of the 1st lookup file"));
    QCOMPARE(d.Line(1), std::string("Desc:Nut M6"));
    QVERIFY2(DisplayText(d.Face()).contains(QStringLiteral("Desc:Nut M6")), qPrintable(DisplayText(d.Face())));
    QCOMPARE(d.Sim().Entry().cursorRow, 2);
    d.Type("5");
    d.Key(Qt::Key_Return);
    QCOMPARE(test::ReadBytes(dir.filePath(QStringLiteral("simulator-records.TXT"))), QByteArray("100002,Nut M6,5\r\n"));

    // A key not in the file: "Data not found!", then the form goes on.
    d.Type("999999");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.State(), SimState::ErrorScreen);
    QCOMPARE(d.Line(5), std::string("Data not found!     "));
    d.Key(Qt::Key_Escape);
    QCOMPARE(d.State(), SimState::FormEntry);
    QCOMPARE(d.Sim().Entry().cursorRow, 2);
    QCOMPARE(d.Line(1), std::string("Desc:"));
    QCOMPARE(d.prompter.fileRequests.size(), std::size_t{1});  // asked once
    d.Type("1");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Sim().Entry().cursorRow, 0);

    // The file is remembered for the project, not in it.
    Preferences settings;
    QVERIFY(ReadSettings(test::Local(dir.path()), settings));
    QCOMPARE(RememberedLookupFile(settings, project.toStdString(), 1), items.toStdString());

    // View Data offers the copy: the stock counted down, the file unchanged.
    d.prompter.answers = {Prompter::Answer::Yes};
    d.window->OnCommand(3050);
    QCOMPARE(d.prompter.shown.back().text,
             std::string("View the lookup data of the simulator? No goes on to the records."));
    auto* w = d.window->findChild<LookupDataWindow*>();
    QVERIFY(w);
    QCOMPARE(w->Lookups()->currentText(), QStringLiteral("1st lookup file"));
    const LookupDataModel& m = *w->Model();
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Field 1 (key)"));
    QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("Nut M6"));
    QCOMPARE(m.data(m.index(1, 2)).toString(), QStringLiteral("  75"));
    QVERIFY2(w->Status().startsWith(QStringLiteral("3 records, 1 change in the simulator")), qPrintable(w->Status()));
    QCOMPARE(test::ReadBytes(items), kItems);

    // The window follows the simulator.
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    d.Type("100002");
    d.Key(Qt::Key_Return);
    d.Type("70");
    d.Key(Qt::Key_Return);
    w->Refresh();
    QCOMPARE(m.data(m.index(1, 2)).toString(), QStringLiteral("   5"));

    // Saved over its own file.
    d.prompter.files = {items.toStdString()};
    w->Save();
    QCOMPARE(test::ReadBytes(items), QByteArray("100001Bolt M6    120\r\n"
                                                "100002Nut M6       5\r\n"
                                                "100003Washer    0007\r\n"));
    QCOMPARE(d.prompter.fileRequests.back().title, std::string("Save the simulator's 1st lookup file"));
    w->close();
}

void DesignLookupTest::rememberedFileIsNotAskedForAgain()
{
    test::WriteBytes(items, kItems);
    {
        Preferences settings;
        ReadSettings(test::Local(dir.path()), settings);
        RememberLookupFile(settings, project.toStdString(), 1, items.toStdString());
        QVERIFY(WriteSettings(test::Local(dir.path()), settings));
    }
    {
        test::Designer d(dir.path());
        QVERIFY(d.active);
        Start(d);
        d.Type("100003");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.Line(1), std::string("Desc:Washer"));
        QVERIFY(d.prompter.fileRequests.empty());
    }

    // Gone: asked for again, and the choice replaces it.
    const QString moved = dir.filePath(QStringLiteral("moved.TXT"));
    QVERIFY(QFile::rename(items, moved));
    test::Designer again(dir.path());
    QVERIFY(again.active);
    again.prompter.files = {moved.toStdString()};
    Start(again);
    again.Type("100001");
    again.Key(Qt::Key_Return);
    QCOMPARE(again.Line(1), std::string("Desc:Bolt M6"));
    QCOMPARE(again.prompter.fileRequests.size(), std::size_t{1});
    QCOMPARE(again.prompter.fileRequests[0].initialPath, items.toStdString());
    QCOMPARE(RememberedLookupFile(again.state.preferences, project.toStdString(), 1), moved.toStdString());
}

}  // namespace

QTEST_MAIN(DesignLookupTest)
#include "DesignLookupTest.moc"
