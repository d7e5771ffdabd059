#pragma once

#include "link/ReceiveEngine.h"
#include "session/DatabaseTarget.h"
#include "simulator/RecordLayout.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class TextCodec;

// What a column of a received-records table holds, and so its SQL type.
enum class SqlColumnType { Number, Timestamp, Date, Time, Text, Integer, Bytes };

struct SqlColumn {
    QString name;
    SqlColumnType type = SqlColumnType::Text;
};

// The columns every table of received records ends with: when (UTC), at
// which station and in which transfer the record came, its place in that
// transfer (from 1, across all tables), and the line exactly as received.
const std::vector<SqlColumn>& BookkeepingColumns();

// The name of the table that holds the lines no form of the project makes.
constexpr char kUnmatchedTable[] = "unmatched";

// A table name made from a project's file name: the name without folder
// and extension, lower case, every run of characters other than a-z and
// 0-9 one '_', at most 40 characters, "project" when nothing is left, and
// "project_" before a leading digit.
std::string TableBaseName(std::string_view projectPath);

// An SQL identifier in double quotes, each '"' doubled.
QString QuoteIdentifier(const QString& name);

// The table of one form's records: "<project>_form<N>", with a column per
// field of the form's record layout (a number field numeric, the stamp a
// timestamp, or a date and a time when the form splits it, the rest text),
// then the bookkeeping columns. A field's name comes in the project's code
// page; one that a bookkeeping column already has gets " 2".
std::vector<SqlColumn> FormColumns(const RecordLayout& layout, const TextCodec* codec);
QString FormTableName(std::string_view projectPath, int form);

class RecordDatabaseEngine;

// Where received records go in a database: one transaction per record,
// committed before the record is acknowledged (Store returns only after
// the commit). A record that cannot be committed is not acknowledged: the
// terminal keeps it, and ErrorString() holds the driver's reason.
//
// Each table is made when missing. A table of that name whose columns
// differ is left as it is: the records go to the first of name_v2,
// name_v3, ... that is missing or has the columns, and Notes() says so.
// The work is done through Qt SQL by the link module, loaded on the first
// Open; when it cannot be loaded, Open fails and ErrorString() says why.
class RecordDatabase final : public RecordSink {
public:
    struct Setup {
        DatabaseTarget target;
        std::string station;               // empty: the computer's host name
        const TextCodec* codec = nullptr;  // how the project's bytes read as text
        // The project's file and its forms' layouts: a line one form makes
        // goes to that form's table, every other line to "unmatched".
        std::string projectPath;
        std::vector<RecordLayout> layouts;
    };

    RecordDatabase();
    ~RecordDatabase() override;
    RecordDatabase(const RecordDatabase&) = delete;
    RecordDatabase& operator=(const RecordDatabase&) = delete;

    // Connects and makes the tables ready; false with ErrorString() set.
    bool Open(const Setup& setup);
    bool Store(std::string_view data) override;
    // Disconnects; what was committed stays.
    void Close();

    // The driver's reason for the last failure.
    const std::string& ErrorString() const;
    const DatabaseTarget& Target() const { return setup_.target; }
    // This receive's transfer_id, and the station it names.
    const QString& TransferId() const;
    const QString& Station() const;

    // Records stored per table (also after Close), in the order the tables
    // were made ready.
    struct TableCount {
        QString table;
        std::string shown;  // the name in the project's code page, for messages
        int records = 0;
    };
    std::vector<TableCount> Counts() const;
    // What the receive should say about the tables: a table left alone
    // because its columns differ.
    const std::vector<std::string>& Notes() const;

private:
    Setup setup_;
    std::unique_ptr<RecordDatabaseEngine> engine_;  // from the link module, on the first Open
    std::string error_;                             // why the module could not be loaded
};

// What RecordDatabase does against the database, in the link module.
class RecordDatabaseEngine {
public:
    virtual ~RecordDatabaseEngine() = default;
    virtual bool Open(const RecordDatabase::Setup& setup) = 0;
    virtual bool Store(std::string_view data) = 0;
    virtual void Close() = 0;
    virtual const std::string& ErrorString() const = 0;
    virtual const QString& TransferId() const = 0;
    virtual const QString& Station() const = 0;
    virtual std::vector<RecordDatabase::TableCount> Counts() const = 0;
    virtual const std::vector<std::string>& Notes() const = 0;
};

// Whether records can be stored in `target`: connects (an SQLite file that
// is missing is not made: its folder is looked at) and, for SQLite, takes
// the write lock for a moment. `report` says what was found, or the
// driver's reason.
bool TestDatabase(const DatabaseTarget& target, std::string& report);

// The lines stored in `tables` of `target` (those of them that exist), as
// a data file holds them: each `raw` and CR LF, in the order they were
// received. False with `error` saying why (the database's name first).
bool ReadStoredLines(const DatabaseTarget& target, const std::vector<QString>& tables, std::string& bytes,
                     std::string& error);

// The tables a project's records go to: its forms' tables, then "unmatched".
std::vector<QString> ProjectTables(std::string_view projectPath, const std::vector<RecordLayout>& layouts);

}  // namespace kestrin
