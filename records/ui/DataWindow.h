#pragma once

#include "project/Project.h"
#include "records/TableExport.h"
#include "records/TableLoader.h"
#include "session/DatabaseTarget.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFileSystemWatcher;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;
class QTimer;

namespace kestrin {

struct AppState;
class Prompter;
class RecordTableModel;

// The records of a data file in the fields of the project's forms: a tab
// per form found and one for the lines not matched, each a table that sorts
// and filters by column; the raw line of the current row; a status line
// with the counts; copy, export (CSV, XLSX, JSON) and the file as text.
// The file is read and matched on threads of its own, so the first rows
// show at once. A window of its own: the designer goes on beside it.
class DataWindow : public QWidget {
    Q_OBJECT
public:
    // `files` (read one after another) by the forms of `state`'s project as
    // it is now; `simulatorRecords` names them the records made in the
    // simulator.
    DataWindow(AppState& state, Prompter& prompter, std::vector<std::string> files, bool simulatorRecords,
               QWidget* parent = nullptr);
    // The records stored in `tables` of a database (their raw lines, in
    // the order they came), by the same forms; Read again reads them anew.
    DataWindow(AppState& state, Prompter& prompter, DatabaseTarget database, std::vector<QString> tables,
               QWidget* parent = nullptr);
    ~DataWindow() override;

    // Waits until every line is matched and shown (tests, pictures).
    void WaitUntilShown();
    bool Loaded() const;

    QTabBar* Tabs() const { return tabs_; }
    // The rows of the tab shown.
    QTableView* View() const { return view_; }
    // The tab of form `form` (1..10), or with 0 the lines not matched; null
    // when there is none.
    RecordTableModel* ModelOf(int form) const;
    // The view with that tab shown.
    QTableView* ViewOf(int form);
    QString Status() const;
    QString Notice() const;
    QString RawLine() const;
    // Columns as wide as what they show (of the rows in view).
    static void FitColumns(QTableView* view);

    // The window's commands, as its buttons and menus run them.
    void ExportCsv();
    void ExportXlsx();
    void ExportJson();
    void OpenAsText();
    void ChooseProject();
    void ReadAgain();
    // The selected cells of the current tab as tab-separated text, rows in
    // the order shown; also put on the clipboard.
    QString CopySelection();

private:
    void Build();
    void Load();
    void Start(std::unique_ptr<TableLoader> loader);
    void Poll();
    void AddTab(int layout);
    void ShowTab(int tab);
    void ShowRaw(const QModelIndex& current);
    void Export(const char* label, const char* pattern, const char* extension,
                bool (*write)(const RecordTable&, const TextCodec&, const std::string&, TableChoice, std::string*));
    void FileChanged(const QString& path);
    void ShowNotice();
    void ShowFilterOf(int tab);
    RecordTableModel* CurrentModel() const;
    QString ProjectName() const;

    AppState& state_;
    Prompter& prompter_;
    Project project_;
    std::string projectPath_;  // empty: the project of the designer
    std::vector<std::string> files_;
    bool simulatorRecords_;
    std::optional<DatabaseTarget> database_;  // set: the records come from its tables
    std::vector<QString> tables_;
    std::unique_ptr<TableLoader> loader_;
    std::vector<std::unique_ptr<RecordTableModel>> models_;  // per tab, in the tabs' order

    QLabel* notice_ = nullptr;
    QPushButton* chooseProject_ = nullptr;
    QPushButton* readAgain_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QTableView* view_ = nullptr;
    QComboBox* filterColumn_ = nullptr;
    QLineEdit* filterText_ = nullptr;
    QPushButton* clearFilters_ = nullptr;
    QLineEdit* raw_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<QPushButton*> exports_;
    QTimer* poll_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QString changed_;   // what the notice says about a changed file
    QString mismatch_;  // about a file that is not read, or not of this project
};

}  // namespace kestrin
