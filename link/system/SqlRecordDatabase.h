/*
 * Declares the SQL-backed record database engine. Open takes a Setup, Store is called once per
 * record, Close ends the session, and the accessors report the error text, transfer id, station,
 * per-table counts and notes. The connection, tables and matching state are owned pointers to
 * private structs, so their definitions stay out of this header. Two free functions test a
 * database target and read stored lines back from named tables, each reporting through out
 * strings.
 */
#pragma once

#include "link/RecordDatabase.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace kestrin {

// RecordDatabase's work through Qt SQL (QSQLITE, QPSQL): one transaction
// per record, committed before Store returns.
class SqlRecordDatabase final : public RecordDatabaseEngine {
public:
    using Setup = RecordDatabase::Setup;
    using TableCount = RecordDatabase::TableCount;

    SqlRecordDatabase();
    // Declared here rather than defaulted inline, because the unique_ptr members point to
    // incomplete types and need Table, Connection and Matching to be complete wherever they are
    // destroyed.
    ~SqlRecordDatabase() override;

    bool Open(const Setup& setup) override;
    bool Store(std::string_view data) override;
    void Close() override;
    const std::string& ErrorString() const override { return error_; }
    const QString& TransferId() const override { return transferId_; }
    const QString& Station() const override { return station_; }
    std::vector<TableCount> Counts() const override;
    const std::vector<std::string>& Notes() const override { return notes_; }

private:
    struct Table;
    struct Connection;
    struct Matching;

    bool Fail(const QString& reason);
    bool PrepareTables();
    bool ReadyTable(Table& table);

    Setup setup_;
    std::unique_ptr<Connection> connection_;
    std::vector<std::unique_ptr<Table>> tables_;  // "unmatched", then a table per layout
    std::unique_ptr<Matching> matching_;
    QString transferId_;
    QString station_;
    int seq_ = 0;
    std::string error_;
    std::vector<std::string> notes_;
    std::vector<TableCount> closedCounts_;
};

bool SqlTestDatabase(const DatabaseTarget& target, std::string& report);
bool SqlReadStoredLines(const DatabaseTarget& target, const std::vector<QString>& tables, std::string& bytes,
                        std::string& error);

}  // namespace kestrin
