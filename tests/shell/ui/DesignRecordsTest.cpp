// The records of a form, from the simulator and from the terminal, in the
// data window and its exports.

#include "DesignerFixture.h"

#include "link/ComPortMap.h"
#include "records/ui/DataWindow.h"
#include "records/ui/RecordTableModel.h"
#include "session/Preferences.h"
#include "tests/support/StandInThread.h"
#include "tests/support/TestSupport.h"

#include <QTabBar>
#include <QTemporaryDir>

using namespace kestrin;

namespace {

// Form 1 saves a quantity (fixed length 6, filled with zeros before it,
// prefix "Q", suffix "#"), an item, and the date and time after them.
void ReceivingForm(Project& project)
{
    // Only fields 0 and 1 are set; every other field of form 1 keeps what the fresh project gave
    // it. With these settings a quantity of 42 is written as Q000042#: zeros fill it to six on the
    // left, then the prefix and suffix wrap it.
    FormRecord& f = project.forms[0];
    f.dataType[0] = TypeInteger;
    SetText(f.prompt[0], "Qty:");
    f.maxLength[0] = 5;
    f.fixedLengthOn[0] = 1;
    f.fixedLength[0] = 6;
    f.alignment[0] = 3;
    f.prefixOn[0] = 1;
    SetText(f.prefixCode[0], "Q");
    f.suffixOn[0] = 1;
    SetText(f.suffixCode[0], "#");
    f.dataType[1] = TypeText;
    SetText(f.prompt[1], "Item:");
    f.maxLength[1] = 10;
    f.stampPosition = 2;  // with a new project's stamp: YYYY/MM/DD and HH:MM:SS apart
    f.recordAction = 0;   // save
    // Form 1 leads back to itself, so after each record the simulator stays in form entry and the
    // loop below can go on to the next record.
    f.nextTarget = 1;
}

// One row of the model as the display strings of all its columns, left to right, so that a whole
// row can be compared at once.
QStringList Row(const RecordTableModel& m, int row)
{
    QStringList cells;
    for (int c = 0; c < m.columnCount(); ++c)
        cells << m.data(m.index(row, c)).toString();
    return cells;
}

class DesignRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void formsFilledInTheSimulatorShowTheirRecords();
    void receivedRecordsOpenInTheDataWindow();

private:
    QTemporaryDir dir;
};

void DesignRecordsTest::formsFilledInTheSimulatorShowTheirRecords()
{
    test::Designer d(dir.path());
    ReceivingForm(d.state.project);
    // A fixed clock gives every record the stamp 2026/03/05 14:30:59, so the file and the table
    // can be compared exactly.
    d.Sim().SetLocalClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30, 59)); });
    d.Sim().ShowMainMenu(true);
    d.Click(1);  // 1.Collect data: form 1
    QCOMPARE(d.State(), SimState::FormEntry);
    // Three records: 42 BOLT... as digits the keypad types.
    for (const auto& [qty, item] :
         {std::pair{QList<int>{4, 2}, QList<int>{7}}, std::pair{QList<int>{5}, QList<int>{1, 3}},
          std::pair{QList<int>{1, 2, 11}, QList<int>{9, 9}}}) {
        for (int key : qty)
            d.Click(key);
        // Key 16 is the key that Return presses, so it ends the line. The third quantity's keys 1,
        // 2, 11 give 120, because 11 is the key that PC 0 presses.
        d.Click(16);
        for (int key : item)
            d.Click(key);
        d.Click(16);
    }
    QCOMPARE(d.Sim().RecordCounter(), 3);
    QCOMPARE(test::ReadBytes(dir.filePath(QStringLiteral("simulator-records.TXT"))),
             QByteArray("Q000042#,7,2026/03/05,14:30:59\r\n"
                        "Q000005#,13,2026/03/05,14:30:59\r\n"
                        "Q000120#,99,2026/03/05,14:30:59\r\n"));

    // View Data offers them.
    d.prompter.answers = {Prompter::Answer::Yes};
    d.window->OnCommand(3050);
    // The prompt gives the count of simulator records. With the scripted Yes, the data window
    // opens on those records and not on a chosen file.
    QCOMPARE(d.prompter.shown.back().text,
             std::string("Records made in the simulator: 3.\nView them? No chooses a data file instead."));
    QCOMPARE(d.window->DataWindows().size(), 1);
    DataWindow* w = d.window->DataWindows().front();
    w->WaitUntilShown();
    QCOMPARE(w->windowTitle(), QStringLiteral("Records made in the simulator - View Data"));
    // ModelOf(1) holds the records of form 1, and its Date column shows the saved 2026/03/05 as
    // 2026-03-05.
    const RecordTableModel& form1 = *w->ModelOf(1);
    QStringList headers;
    for (int c = 0; c < form1.columnCount(); ++c)
        headers << form1.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Line", "Qty", "Item", "Date", "Time", "Note"}));
    QCOMPARE(form1.rowCount(), 3);
    QCOMPARE(Row(form1, 0), (QStringList{"1", "42", "7", "2026-03-05", "14:30:59", ""}));
    QCOMPARE(Row(form1, 2), (QStringList{"3", "120", "99", "2026-03-05", "14:30:59", ""}));
    // ModelOf(0) holds records that fit no form; all three fitted form 1.
    QCOMPARE(w->ModelOf(0)->rowCount(), 0);

    const QString csv = dir.filePath(QStringLiteral("records.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("records.xlsx"));
    d.prompter.files = {csv.toStdString(), xlsx.toStdString()};
    w->ExportCsv();
    w->ExportXlsx();
    // Numbers go unquoted and text such as item 7 goes in quotes. The first column is the form
    // number, not the table's line number.
    QCOMPARE(test::ReadBytes(csv), QByteArray("\"Form\",\"Qty\",\"Item\",\"Date\",\"Time\",\"Raw\"\r\n"
                                              "1,42,\"7\",2026-03-05,14:30:59,\r\n"
                                              "1,5,\"13\",2026-03-05,14:30:59,\r\n"
                                              "1,120,\"99\",2026-03-05,14:30:59,\r\n"));
    const std::string sheet = test::Unzip(xlsx.toStdString(), "xl/worksheets/sheet1.xml");
    QVERIFY2(sheet.find("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>Qty</t></is></c>") != std::string::npos,
             sheet.c_str());
    QVERIFY2(sheet.find("<c r=\"A4\"><v>120</v></c>") != std::string::npos, sheet.c_str());
    QVERIFY2(sheet.find("<c r=\"B4\" t=\"inlineStr\"><is><t>99</t></is></c>") != std::string::npos, sheet.c_str());
    // C4 is the date as a spreadsheet day count from 1899-12-30, so 2026-03-05 is 46086. D4 is the
    // time as a fraction of a day: 14:30:59 is 52259 of 86400 seconds, about 0.6048.
    QVERIFY2(sheet.find("<c r=\"C4\" s=\"2\"><v>46086</v></c>") != std::string::npos, sheet.c_str());
    QVERIFY2(sheet.find("<c r=\"D4\" s=\"3\"><v>0.6048") != std::string::npos, sheet.c_str());
    w->close();
}

void DesignRecordsTest::receivedRecordsOpenInTheDataWindow()
{
    // The terminal holds two records of form 1 and one it cannot have made.
    StandInOptions options;
    // The third record, X, fits no layout of form 1, so it must land in the table of records that
    // fit no form.
    options.records = {"Q000042#,7,2026/03/05,14:30:59", "Q000005#,13,2026/03/05,14:31:10", "X"};
    test::StandInThread standIn(options);
    QVERIFY(!standIn.Path().empty());
    const std::string folder = dir.path().toStdString();
    QVERIFY(WriteFileAtomically(JoinPath(folder, kComPortsFileName), "COM7=" + standIn.Path() + "\n"));
    QVERIFY(WriteFileAtomically(JoinPath(folder, kSettingsFileName), "Unknow\r0\r0\r7\r0\r0\r0\r\r"));

    test::Designer d(dir.path());
    ReceivingForm(d.state.project);
    const QString data = dir.filePath(QStringLiteral("received.TXT"));
    d.prompter.files = {data.toStdString()};
    d.prompter.answers = {Prompter::Answer::Yes};
    // The scripted file name and Yes answer this command's prompts. The last prompt reports three
    // records and asks whether to view them.
    d.window->OnCommand(3030);
    QCOMPARE(d.prompter.shown.back().text, std::string("Done : 3 records received.\nView the received data?"));
    QCOMPARE(d.window->DataWindows().size(), 1);
    DataWindow* w = d.window->DataWindows().front();
    w->WaitUntilShown();
    QCOMPARE(w->Status(), QStringLiteral("3 lines: 2 matched, 1 not matched, 1 flagged"));
    // Row 1 of form 1 is the second received record, with its own time 14:31:10 and with Q000005#
    // shown as 5.
    QCOMPARE(Row(*w->ModelOf(1), 1), (QStringList{"2", "5", "13", "2026-03-05", "14:31:10", ""}));
    // The unmatched row keeps its line number 3, its raw text and the reason it fits no form.
    QCOMPARE(Row(*w->ModelOf(0), 0), (QStringList{"3", "X", "fits no form of the project"}));
    w->close();
}

}  // namespace

QTEST_MAIN(DesignRecordsTest)
#include "DesignRecordsTest.moc"
