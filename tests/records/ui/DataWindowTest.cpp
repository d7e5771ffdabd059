// The data window over data files: its tabs and cells, sorting, filtering,
// the raw line, copy, export, a file of another project, a file that changes.

#include "records/ui/DataWindow.h"
#include "base/FileIo.h"
#include "base/ScriptedPrompter.h"
#include "records/ui/RecordTableModel.h"
#include "session/AppState.h"
#include "tests/records/RecordsFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrin;

namespace {

// Form 1 and form 2 lines, a line with a control byte, and a last line with no end; the control
// line and the partial line are not matched.
const std::string kData = "RECEIVING,5,BOLT,2026/03/05,14:30:59\r\n"
                          "COUNT,A1,0012\r\n"
                          "hello\x01world\r\n"
                          "COUNT,B2,0300\r\n"
                          "RECEIVING,5,NUT";  // a partial last line

// Reads the shown text of one column in view order, so sorting and filtering show in the result.
QStringList Column(const RecordTableModel& m, int column)
{
    QStringList cells;
    for (int r = 0; r < m.rowCount(); ++r)
        cells << m.data(m.index(r, column)).toString();
    return cells;
}

QStringList TabTitles(const QTabBar& tabs)
{
    QStringList titles;
    for (int t = 0; t < tabs.count(); ++t)
        titles << tabs.tabText(t);
    return titles;
}

// Qt Test runs init before each slot, so every test gets a fresh fixture project and prompter.
class DataWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void showsTheRecordsByForm();
    void sortsFiltersAndCopies();
    void exportsTheTable();
    void aFileOfAnotherProjectOffersAnotherProject();
    void aFileThatChangesOrGoesIsSaid();
    void aFileThatCannotBeReadIsSaid();

private:
    // Writes the bytes to data.TXT in the test folder and opens a window over that one file.
    std::unique_ptr<DataWindow> Open(const std::string& bytes)
    {
        path = test::WriteFile(dir, "data.TXT", bytes);
        auto window = std::make_unique<DataWindow>(state, prompter, std::vector<std::string>{path}, false);
        // The unique_ptr owns the window, so closing it must not delete it as well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // The checks read tabs, models and notices at once, so they must wait until the window has
        // shown the file.
        window->WaitUntilShown();
        return window;
    }

    QTemporaryDir dir;
    AppState state;
    ScriptedPrompter prompter;
    std::string path;
};

void DataWindowTest::init()
{
    state.textDefaults.Build(state.catalogue);
    state.project = *test::ReceivingProject();
    // Clears the scripted answers and recorded requests so nothing carries over between tests.
    prompter = ScriptedPrompter();
}

void DataWindowTest::showsTheRecordsByForm()
{
    const auto w = Open(kData);
    // Each tab title carries its row count, and the first tab is current.
    QCOMPARE(TabTitles(*w->Tabs()), (QStringList{"Form 1 (1)", "Form 2 (2)", "Not matched (2)"}));
    QCOMPARE(w->Tabs()->currentIndex(), 0);
    // Of 5 lines, 3 are matched; the control line and the partial line are not matched, and those
    // same two are flagged.
    QCOMPARE(w->Status(), QStringLiteral("5 lines: 3 matched, 2 not matched, 2 flagged"));
    QCOMPARE(w->Notice(), QString());

    // ModelOf takes a form number, 0 giving the not-matched model; a form's model puts a Line
    // column before the fields and a Note column after them.
    const RecordTableModel& form1 = *w->ModelOf(1);
    QCOMPARE(form1.columnCount(), 7);
    QStringList headers;
    for (int c = 0; c < form1.columnCount(); ++c)
        headers << form1.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Line", "RECEIVING", "Qty", "Item", "Date", "Time", "Note"}));
    QCOMPARE(Column(form1, 4), QStringList{"2026-03-05"});
    QCOMPARE(Column(form1, 5), QStringList{"14:30:59"});

    const RecordTableModel& form2 = *w->ModelOf(2);
    QCOMPARE(Column(form2, 0), (QStringList{"2", "4"}));
    QCOMPARE(Column(form2, 3), (QStringList{"12", "300"}));  // zero filling undone

    // Lines no form made: the line with its controls visible, and why.
    const RecordTableModel& rest = *w->ModelOf(0);
    // The 0x01 byte shows as its visible symbol U+2401. The partial line's note first says that
    // the file ends inside it.
    QCOMPARE(Column(rest, 1), (QStringList{QStringLiteral("hello\u2401world"), "RECEIVING,5,NUT"}));
    QCOMPARE(Column(rest, 2), (QStringList{"fits no form of the project",
                                           "the file ends inside this line; fits no form of the project"}));

    // The raw line of the row chosen.
    QTableView* view = w->ViewOf(2);
    view->setCurrentIndex(form2.index(1, 2));
    QCOMPARE(w->RawLine(), QStringLiteral("COUNT,B2,0300"));
}

void DataWindowTest::sortsFiltersAndCopies()
{
    std::string bytes;
    for (const char* line : {"COUNT,b,0007", "COUNT,A,0100", "COUNT,c,0020", "COUNT,B,0003"})
        bytes += std::string(line) + "\r\n";
    const auto w = Open(bytes);
    RecordTableModel& m = *w->ModelOf(2);
    QTableView* view = w->ViewOf(2);
    QVERIFY(view->isSortingEnabled());
    QCOMPARE(Column(m, 0), (QStringList{"1", "2", "3", "4"}));  // file order until a header is clicked

    // Sorting by Qty compares values, giving 3, 7, 20, 100 rather than text order.
    view->sortByColumn(3, Qt::AscendingOrder);  // numbers as numbers
    QCOMPARE(Column(m, 3), (QStringList{"3", "7", "20", "100"}));
    view->sortByColumn(2, Qt::DescendingOrder);  // texts in any case
    // b and B compare equal here, so the two appear in file order.
    QCOMPARE(Column(m, 2), (QStringList{"c", "b", "B", "A"}));

    m.SetFilter(2, QStringLiteral("B"));
    QCOMPARE(Column(m, 2), (QStringList{"b", "B"}));  // still sorted
    QCOMPARE(m.Filter(2), QStringLiteral("B"));
    m.SetFilter(3, QStringLiteral("7"));
    QCOMPARE(Column(m, 0), QStringList{"1"});
    m.ClearFilters();
    QCOMPARE(m.rowCount(), 4);

    // Selects rows 0 and 1, columns 2 and 3, of the sorted view, which hold c with 20 and b with
    // 7; cells are joined by tabs and each row ends in a newline.
    view->selectionModel()->select(QItemSelection(m.index(0, 2), m.index(1, 3)), QItemSelectionModel::Select);
    const QString copied = w->CopySelection();
    QCOMPARE(copied, QStringLiteral("c\t20\nb\t7\n"));
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void DataWindowTest::exportsTheTable()
{
    const auto w = Open(kData);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    // The prompter answers the save dialog with this path.
    prompter.files = {csv.toStdString()};
    w->ExportCsv();
    QCOMPARE(prompter.fileRequests.back().filters.front().pattern, std::string("*.csv"));
    QVERIFY(prompter.fileRequests.back().confirmOverwrite);  // the dialog asks before replacing
    const std::string written = test::ReadAll(csv.toStdString());
    QVERIFY2(written.find("2,,,,,,\"COUNT\",\"A1\",12,\r\n") != std::string::npos, written.c_str());
    QVERIFY(w->Status().contains(QStringLiteral("Written: ")));

    const QString xlsx = dir.filePath(QStringLiteral("out.xlsx"));
    prompter.files = {xlsx.toStdString()};
    w->ExportXlsx();
    // An XLSX file is a zip archive, which starts with PK.
    QCOMPARE(test::ReadAll(xlsx.toStdString()).substr(0, 2), std::string("PK"));

    // A file that cannot be written: the old one stays, the message says why.
    prompter.files = {dir.path().toStdString()};
    w->ExportJson();
    QCOMPARE(prompter.shown.back().caption, std::string("Error"));
    QVERIFY(prompter.shown.back().text.rfind("File open/create failed!\n" + dir.path().toStdString() + ": ", 0) == 0);
}

void DataWindowTest::aFileOfAnotherProjectOffersAnotherProject()
{
    state.currentFilePath = "/projects/shop.KPR";
    // Two of the three lines fit no form of the current project, which raises the notice and shows
    // the choose button.
    const auto w = Open("STOCK COUNT,A1,12\r\nSTOCK COUNT,A2,13\r\nCOUNT,A1,0012\r\n");
    QCOMPARE(w->Notice(), QStringLiteral("Most lines of this file fit no form of /projects/shop.KPR: the records may "
                                         "come from another project."));
    QPushButton* choose = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->accessibleName() == QStringLiteral("Choose another project"))
            choose = b;
    QVERIFY(choose && choose->isVisible());

    prompter.files = {KESTRIN_SAMPLES "/warehouse.KPR"};
    // Reads the file again under the chosen sample: form 2 takes both STOCK COUNT lines, the COUNT
    // line is left unmatched, and the notice and button go away.
    w->ChooseProject();
    w->WaitUntilShown();
    QCOMPARE(w->Notice(), QString());
    QCOMPARE(w->ModelOf(2)->rowCount(), 2);
    QCOMPARE(Column(*w->ModelOf(2), 2), (QStringList{"A1", "A2"}));
    QCOMPARE(w->ModelOf(0)->rowCount(), 1);
    QVERIFY(!choose->isVisible());
}

void DataWindowTest::aFileThatChangesOrGoesIsSaid()
{
    const auto w = Open(kData);
    QVERIFY(RemoveFile(path));
    // The window finds the change on its own, so the check polls until the notice appears.
    QTRY_VERIFY(w->Notice().startsWith(QStringLiteral("The data file changed after it was read")));
    QCOMPARE(w->Notice(), QStringLiteral("The data file changed after it was read; the window shows it as it was.\n") +
                              QString::fromStdString(path) + QStringLiteral(": No such file or directory"));
    // The table read earlier stays shown until ReadAgain.
    QCOMPARE(w->ModelOf(2)->rowCount(), 2);  // what it showed stays

    w->ReadAgain();
    w->WaitUntilShown();
    QCOMPARE(w->Notice(), QStringLiteral("Cannot open the file!\n") + QString::fromStdString(path) +
                              QStringLiteral(": No such file or directory"));
    // Reading again a file that is gone leaves no tab.
    QCOMPARE(w->Tabs()->count(), 0);
}

void DataWindowTest::aFileThatCannotBeReadIsSaid()
{
    // The folder is refused before any matching, whatever the project holds.
    state.project = Project{};  // no form makes records
    const std::string folder = dir.path().toStdString();
    DataWindow w(state, prompter, {folder}, false);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.WaitUntilShown();
    QCOMPARE(w.Notice(), QStringLiteral("Cannot open the file!\n") + dir.path() + QStringLiteral(": it is a folder"));
    QCOMPARE(w.Status(), QStringLiteral("Nothing read."));
}

}  // namespace

QTEST_MAIN(DataWindowTest)
#include "DataWindowTest.moc"
