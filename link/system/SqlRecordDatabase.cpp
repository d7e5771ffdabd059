/*
 * Stores received lines in SQLite or PostgreSQL through Qt SQL. Open makes a uniquely named
 * connection and sets lock waits, plus WAL mode for SQLite. It builds a table for unmatched lines
 * and one per form layout. PrepareTables readies them in one locked transaction and prepares one
 * INSERT each. Store routes each line to a table through the matcher, binds field values then
 * bookkeeping values, and inserts in autocommit. Close keeps the per-table counts for Counts.
 * SqlTestDatabase and SqlReadStoredLines each open a short-lived connection of their own.
 */
#include "link/system/SqlRecordDatabase.h"

#include "base/FileIo.h"
#include "simulator/RecordReader.h"
#include "text/TextCodec.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTime>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace kestrin {

namespace {

// How long a write waits for another's lock before it fails, and the
// record with it: SQLite's other writer, or a PostgreSQL table locked by
// someone's maintenance. Stations writing at once do not wait for each other.
constexpr int kSqliteBusyMs = 2000;
// Set as PostgreSQL's lock_timeout, in milliseconds, when Open connects.
constexpr int kPostgresLockMs = 5000;
// One key for every Kestrin receive: stations that make tables at the same
// time do it one after another.
constexpr qint64 kTableLockKey = 0x4b657374726e;  // "Kestrn"
// The names tried run from the base name through base_v2 up to base_v99.
constexpr int kVersionsTried = 99;

bool IsPostgres(const DatabaseTarget& target)
{
    return target.kind == DatabaseTarget::Kind::PostgreSql;
}

// These must be spelled exactly as ExistingColumns reads types back, because ReadyTable compares
// the two lists. For PostgreSQL that is format_type's text; for SQLite it is the declared type.
// Any other spelling would never match, and every receive would move on to a new _vN table.
QString SqlType(SqlColumnType type, bool postgres)
{
    switch (type) {
    case SqlColumnType::Number: return postgres ? QStringLiteral("numeric") : QStringLiteral("NUMERIC");
    case SqlColumnType::Timestamp:
        return postgres ? QStringLiteral("timestamp without time zone") : QStringLiteral("TIMESTAMP");
    case SqlColumnType::Date: return postgres ? QStringLiteral("date") : QStringLiteral("DATE");
    case SqlColumnType::Time: return postgres ? QStringLiteral("time without time zone") : QStringLiteral("TIME");
    case SqlColumnType::Text: return postgres ? QStringLiteral("text") : QStringLiteral("TEXT");
    case SqlColumnType::Integer: return postgres ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case SqlColumnType::Bytes: return postgres ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    }
    return {};
}

std::string Bytes(const QString& text, const TextCodec* codec)
{
    // Without a codec, a default-constructed TextCodec is used.
    static const TextCodec plain;
    return (codec ? *codec : plain).FromQt(text);
}

// The driver's reason: the database's own text where it gave one.
QString ReasonOf(const QSqlError& error)
{
    // The database's text is tried first, then the driver's, then Qt's combined text.
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.driverText().trimmed();
    if (reason.isEmpty())
        reason = error.text().trimmed();
    return reason.isEmpty() ? QStringLiteral("the driver gave no reason") : reason;
}

QString NewConnectionName()
{
    // The atomic counter gives distinct names to connections made at the same moment on different
    // threads; Qt keys its connections by name.
    static std::atomic<int> next{0};
    return QStringLiteral("kestrin-records-%1").arg(next++);
}

// A connection of its own, removed with it. Qt's connections belong to
// the thread that made them; each receive makes and uses its own.
QSqlDatabase Connect(const DatabaseTarget& target, const QString& name)
{
    QSqlDatabase db =
        QSqlDatabase::addDatabase(IsPostgres(target) ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (IsPostgres(target)) {
        db.setHostName(QString::fromStdString(target.host));
        db.setDatabaseName(QString::fromStdString(target.database));
        db.setUserName(QString::fromStdString(target.user));
        // A port of zero or less leaves the driver's default port.
        if (target.port > 0)
            db.setPort(target.port);
        QStringList options;
        for (const std::string& option : target.options)
            options.append(QString::fromStdString(option));
        // The options are joined with ';' into the driver's connect-options string.
        db.setConnectOptions(options.join(QLatin1Char(';')));
    } else {
        db.setDatabaseName(DecodeFileName(target.path));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyMs));
    }
    return db;
}

bool Exec(QSqlDatabase& db, const QString& sql, QSqlError& error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    error = query.lastError();
    return false;
}

// The columns of `table` as (name, type), in order; empty when it is missing.
bool ExistingColumns(QSqlDatabase& db, bool postgres, const QString& table,
                     std::vector<std::pair<QString, QString>>& columns, QSqlError& error)
{
    QSqlQuery query(db);
    // The PostgreSQL query looks only in the current schema and keeps user columns (attnum > 0)
    // that are not dropped. The SQLite query lists the table's columns in declaration order.
    query.prepare(postgres
                      ? QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                       "JOIN pg_class c ON a.attrelid = c.oid "
                                       "WHERE c.relname = ? AND c.relnamespace = current_schema()::regnamespace "
                                       "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum")
                      : QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(table);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    columns.clear();
    while (query.next())
        columns.emplace_back(query.value(0).toString(), query.value(1).toString());
    // The fallback adds one entry with an empty name. The caller then sees a non-empty list that
    // matches no wanted list, and tries the next version instead of creating a table whose name is
    // taken. The name is compared case-insensitively, as SQLite compares names.
    if (!postgres && columns.empty()) {
        // A view or another object of that name has no table_info rows, and
        // takes the name all the same.
        QSqlQuery other(db);
        other.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE lower(name) = lower(?)"));
        other.addBindValue(table);
        if (other.exec() && other.next())
            columns.emplace_back(QString(), other.value(0).toString());
    }
    return true;
}

QString Decoded(std::string_view bytes, const TextCodec* codec)
{
    static const TextCodec plain;
    return (codec ? *codec : plain).ToQt(bytes);
}

// A column without a value: a field left empty, a number field that holds
// no number, a stamp that gives no whole date or no valid time. The line in
// `raw` still holds what came.
QVariant NoValue()
{
    // A null QVariant of string type, so the bound column gets NULL.
    return QVariant(QMetaType(QMetaType::QString));
}

QVariant StampVariant(const StampPattern& pattern, const RecordField& field, std::string_view stored)
{
    const StampValue v = ReadStamp(pattern, field.stamp, stored);
    const QDate date(v.year, v.month, v.day);
    // Missing parts, which come as negative numbers, are clamped to 0 so the QTime can be built.
    // For example, a stamp with no time gives 00:00:00, and whether a time was there is read from
    // HasTime.
    const QTime time(std::max(v.hour, 0), std::max(v.minute, 0), std::max(v.second, 0));
    const bool hasDate = v.HasFullDate() && date.isValid();
    const bool hasTime = v.HasTime() && time.isValid();
    switch (field.stamp) {
    case StampPart::Date: return hasDate ? QVariant(date.toString(Qt::ISODate)) : NoValue();
    case StampPart::Time: return hasTime ? QVariant(time.toString(QStringLiteral("HH:mm:ss"))) : NoValue();
    case StampPart::DateAndTime:
        // A valid full date is required. A time must be valid if it is given; without one, the
        // date is stored at 00:00:00.
        if (!hasDate || (v.HasTime() && !hasTime))
            return NoValue();
        return date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    case StampPart::None: break;
    }
    return NoValue();
}

QVariant FieldVariant(const RecordLayout& layout, const RecordField& field, std::string_view value,
                      const TextCodec* codec)
{
    if (field.IsStamp())
        return StampVariant(layout.stamp, field, value);
    if (field.type == ColumnType::Number) {
        // An empty result from NumberText means no number, which gives NULL. Otherwise the number
        // is bound as Latin-1 text.
        const std::string number = NumberText(value);
        return number.empty() ? NoValue() : QVariant(QString::fromLatin1(number));
    }
    return Decoded(value, codec);
}

}  // namespace

struct SqlRecordDatabase::Connection {
    QString name;
    QSqlDatabase db;
    bool postgres = false;

    // The handle is dropped before removeDatabase, so no QSqlDatabase still refers to the
    // connection when Qt removes it by name.
    ~Connection()
    {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

struct SqlRecordDatabase::Matching {
    explicit Matching(const std::vector<RecordLayout>& layouts) : matcher(layouts) {}
    RecordMatcher matcher;
};

struct SqlRecordDatabase::Table {
    int layout = -1;                 // the index of the form's layout; -1 for "unmatched"
    QString base;                    // the name before a version suffix
    QString name;                    // as made ready
    std::vector<SqlColumn> columns;  // the fields, then the bookkeeping columns
    std::unique_ptr<QSqlQuery> insert;
    // Raised only after an insert succeeds.
    int records = 0;
};

SqlRecordDatabase::SqlRecordDatabase() = default;

SqlRecordDatabase::~SqlRecordDatabase()
{
    Close();
}

bool SqlRecordDatabase::Fail(const QString& reason)
{
    error_ = Bytes(reason, setup_.codec);
    return false;
}

bool SqlRecordDatabase::Open(const Setup& setup)
{
    // Closing first ends any earlier connection. The counts it saves are then cleared, so each
    // Open starts from zero.
    Close();
    setup_ = setup;
    error_.clear();
    notes_.clear();
    closedCounts_.clear();
    seq_ = 0;
    // A new id for each Open. Together with seq_, it forms the primary key, so rows from different
    // opens and different stations never collide.
    transferId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // With no station given, the machine's host name is used, and "localhost" is used if that is
    // empty too. A given station is decoded with the codec when there is one.
    station_ = setup.station.empty()
                   ? QSysInfo::machineHostName()
                   : (setup.codec ? setup.codec->ToQt(setup.station) : QString::fromStdString(setup.station));
    if (station_.isEmpty())
        station_ = QStringLiteral("localhost");

    connection_ = std::make_unique<Connection>();
    connection_->name = NewConnectionName();
    connection_->postgres = IsPostgres(setup.target);
    connection_->db = Connect(setup.target, connection_->name);
    // isValid is false when Qt cannot load the named driver.
    if (!connection_->db.isValid())
        return Fail(
            QStringLiteral("the Qt SQL driver %1 is not installed").arg(connection_->postgres ? "QPSQL" : "QSQLITE"));
    if (!connection_->db.open())
        return Fail(ReasonOf(connection_->db.lastError()));

    QSqlError error;
    if (connection_->postgres &&
        !Exec(connection_->db, QStringLiteral("SET lock_timeout = %1").arg(kPostgresLockMs), error))
        return Fail(ReasonOf(error));
    if (!connection_->postgres) {
        // Each commit is in the operating system's hands when it returns, as
        // the text file's records are: it outlives the program, not a power cut.
        QSqlQuery mode(connection_->db);
        if (!mode.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return Fail(ReasonOf(mode.lastError()));
        if (!Exec(connection_->db, QStringLiteral("PRAGMA synchronous=NORMAL"), error))
            return Fail(ReasonOf(error));
    }

    tables_.clear();
    // The unmatched table sits at index 0, and layout i at index i + 1; Store relies on this
    // order.
    auto unmatched = std::make_unique<Table>();
    unmatched->base = QString::fromLatin1(kUnmatchedTable);
    unmatched->columns = BookkeepingColumns();
    tables_.push_back(std::move(unmatched));
    matching_.reset();
    if (!setup.layouts.empty()) {
        matching_ = std::make_unique<Matching>(setup.layouts);
        // Only names[i] is used, once for each layout i.
        const std::vector<QString> names = ProjectTables(setup.projectPath, setup.layouts);
        for (std::size_t i = 0; i < setup.layouts.size(); ++i) {
            auto table = std::make_unique<Table>();
            table->layout = static_cast<int>(i);
            table->base = names[i];
            table->columns = FormColumns(setup.layouts[i], setup.codec);
            tables_.push_back(std::move(table));
        }
    }
    return PrepareTables();
}

bool SqlRecordDatabase::PrepareTables()
{
    QSqlDatabase& db = connection_->db;
    QSqlError error;
    const bool postgres = connection_->postgres;
    // For SQLite, BEGIN IMMEDIATE takes the write lock at once, so another station waits up to the
    // busy timeout. For PostgreSQL, the advisory lock is held until commit or rollback. Either
    // way, stations check and create tables one at a time.
    const bool begun = postgres ? db.transaction() : Exec(db, QStringLiteral("BEGIN IMMEDIATE"), error);
    if (!begun)
        return Fail(ReasonOf(postgres ? db.lastError() : error));
    if (postgres && !Exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kTableLockKey), error)) {
        db.rollback();
        return Fail(ReasonOf(error));
    }
    for (auto& table : tables_) {
        // ReadyTable has already set error_; rolling back undoes any table created earlier in this
        // pass.
        if (!ReadyTable(*table)) {
            db.rollback();
            return false;
        }
    }
    // The inserts are prepared after the commit, outside any transaction, so each Store commits on
    // its own.
    if (!db.commit())
        return Fail(ReasonOf(db.lastError()));
    for (auto& table : tables_) {
        QStringList names;
        QStringList marks;
        // The columns are listed in table->columns order, which Store's binding order follows:
        // field columns first, then bookkeeping columns.
        for (const SqlColumn& column : table->columns) {
            names.append(QuoteIdentifier(column.name));
            marks.append(QStringLiteral("?"));
        }
        table->insert = std::make_unique<QSqlQuery>(db);
        if (!table->insert->prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QuoteIdentifier(table->name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            return Fail(ReasonOf(table->insert->lastError()));
    }
    return true;
}

bool SqlRecordDatabase::ReadyTable(Table& table)
{
    QSqlDatabase& db = connection_->db;
    const bool postgres = connection_->postgres;
    std::vector<std::pair<QString, QString>> wanted;
    for (const SqlColumn& column : table.columns)
        wanted.emplace_back(column.name, SqlType(column.type, postgres));
    // For example, if "orders" exists with other columns, "orders_v2" is tried next. If that is
    // missing it is created, and a note records the move.
    for (int version = 1; version <= kVersionsTried; ++version) {
        const QString name = version == 1 ? table.base : QStringLiteral("%1_v%2").arg(table.base).arg(version);
        std::vector<std::pair<QString, QString>> existing;
        QSqlError error;
        if (!ExistingColumns(db, postgres, name, existing, error))
            return Fail(ReasonOf(error));
        // A match needs the same names and types in the same order.
        if (existing == wanted) {
            table.name = name;
        } else if (existing.empty()) {
            QStringList columns;
            // Only the trailing bookkeeping columns get NOT NULL; field columns may hold NULL.
            const std::size_t firstBookkeeping = table.columns.size() - BookkeepingColumns().size();
            for (std::size_t i = 0; i < table.columns.size(); ++i)
                columns.append(QuoteIdentifier(table.columns[i].name) + QLatin1Char(' ') +
                               SqlType(table.columns[i].type, postgres) +
                               (i >= firstBookkeeping ? QStringLiteral(" NOT NULL") : QString()));
            columns.append(QStringLiteral("PRIMARY KEY (\"transfer_id\", \"seq\")"));
            if (!Exec(db,
                      QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(QuoteIdentifier(name), columns.join(QStringLiteral(", "))),
                      error))
                return Fail(ReasonOf(error));
            table.name = name;
        } else {
            continue;
        }
        // A note is added whenever a suffixed name was used, whether the table was found or
        // created.
        if (version > 1)
            notes_.push_back(Bytes(QStringLiteral("The table %1 has other columns than the project gives it now: "
                                                  "its records went to the table %2.")
                                       .arg(table.base, name),
                                   setup_.codec));
        return true;
    }
    return Fail(QStringLiteral("the tables %1 to %1_v%2 all have other columns").arg(table.base).arg(kVersionsTried));
}

bool SqlRecordDatabase::Store(std::string_view data)
{
    if (!connection_ || tables_.empty())
        return Fail(QStringLiteral("the database is not open"));
    // A line is read only when it holds no NUL, which no text column takes.
    Table* into = tables_.front().get();
    RecordMatch match;
    if (matching_ && data.find('\0') == std::string_view::npos) {
        match = matching_->matcher.Match(data);
        if (match.Matched())
            into = tables_[static_cast<std::size_t>(match.layout) + 1].get();
    }
    Table& table = *into;
    QSqlQuery& insert = *table.insert;
    if (table.layout >= 0) {
        const RecordLayout& layout = matching_->matcher.Layouts()[static_cast<std::size_t>(table.layout)];
        // Fields beyond the values read are bound as an empty value.
        const std::vector<std::string_view> values = FieldValues(layout, match.reading, data);
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
            insert.addBindValue(FieldVariant(layout, layout.fields[i],
                                             i < values.size() ? values[i] : std::string_view(), setup_.codec));
    }
    const QByteArray raw(data.data(), static_cast<qsizetype>(data.size()));
    // These five binds must follow the order of the bookkeeping columns in the prepared INSERT;
    // the time is UTC with milliseconds.
    insert.addBindValue(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    insert.addBindValue(station_);
    insert.addBindValue(transferId_);
    // The first line gets 1. seq_ rises only after a successful insert, so a failed line's number
    // is reused by the next line.
    insert.addBindValue(seq_ + 1);
    insert.addBindValue(raw);

    // One statement in autocommit: its own transaction, committed when exec
    // returns, in one round trip to the server instead of three.
    if (!insert.exec())
        return Fail(ReasonOf(insert.lastError()));
    ++seq_;
    ++table.records;
    return true;
}

void SqlRecordDatabase::Close()
{
    // Counts are saved only while tables are open, so a second Close keeps the first Close's
    // counts.
    if (!tables_.empty())
        closedCounts_ = Counts();
    tables_.clear();  // their queries before the connection
    matching_.reset();
    connection_.reset();
}

std::vector<RecordDatabase::TableCount> SqlRecordDatabase::Counts() const
{
    if (tables_.empty())
        return closedCounts_;
    std::vector<TableCount> counts;
    for (const auto& table : tables_)
        counts.push_back({table->name, Bytes(table->name, setup_.codec), table->records});
    return counts;
}

bool SqlTestDatabase(const DatabaseTarget& target, std::string& report)
{
    const TextCodec codec;
    // A SQLite file that does not exist yet is not created. Only its folder is checked for
    // writing, and a passing check still returns true.
    if (!IsPostgres(target) && !PathExists(target.path)) {
        const QFileInfo folder(DecodeFileName(FolderOf(target.path)));
        if (!folder.isDir() || !folder.isWritable()) {
            report = codec.FromQt(
                QStringLiteral("The folder %1 does not exist or cannot be written.").arg(folder.filePath()));
            return false;
        }
        report = codec.FromQt(
            QStringLiteral("The file %1 will be made at the first receive.").arg(DecodeFileName(target.path)));
        return true;
    }
    // The inner block ends every use of the connection before removeDatabase.
    const QString name = NewConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = Connect(target, name);
        if (!db.isValid()) {
            report = codec.FromQt(QStringLiteral("the Qt SQL driver is not installed"));
        } else if (!db.open()) {
            report = codec.FromQt(ReasonOf(db.lastError()));
        } else {
            QSqlQuery query(db);
            QSqlError error;
            if (IsPostgres(target)) {
                ok = query.exec(QStringLiteral("SELECT current_user, current_database(), "
                                               "current_setting('server_version')")) &&
                     query.next();
                if (ok)
                    report = codec.FromQt(
                        QStringLiteral("Connected to the database %1 as %2 (PostgreSQL %3).")
                            .arg(query.value(1).toString(), query.value(0).toString(), query.value(2).toString()));
                else
                    report = codec.FromQt(ReasonOf(query.lastError()));
            } else {
                // Reading the schema tells a database from another file, the
                // write lock a file that can be written.
                ok = query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && query.next();
                if (!ok)
                    error = query.lastError();
                // The query is finished, so it is no longer active when the write lock is tried.
                query.finish();
                // Taking the write lock and rolling back at once shows the file can be written,
                // without writing to it.
                ok = ok && Exec(db, QStringLiteral("BEGIN IMMEDIATE"), error) &&
                     Exec(db, QStringLiteral("ROLLBACK"), error);
                report = codec.FromQt(ok ? QStringLiteral("The SQLite database can be written.") : ReasonOf(error));
            }
            // The query and the connection are released before the block ends.
            query = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool SqlReadStoredLines(const DatabaseTarget& target, const std::vector<QString>& tables, std::string& bytes,
                        std::string& error)
{
    const QString name = NewConnectionName();
    bool ok = false;
    bytes.clear();
    {
        QSqlDatabase db = Connect(target, name);
        QSqlError failure;
        if (!db.isValid()) {
            error = "the Qt SQL driver is not installed";
        } else if (!db.open()) {
            failure = db.lastError();
        } else {
            const bool postgres = IsPostgres(target);
            QStringList selects;
            // A missing table yields no columns and is skipped, as is any table without a raw
            // column. A failed lookup stops the loop and sets failure.
            for (const QString& table : tables) {
                std::vector<std::pair<QString, QString>> columns;
                if (!ExistingColumns(db, postgres, table, columns, failure))
                    break;
                const bool hasRaw = std::any_of(columns.begin(), columns.end(), [](const auto& column) {
                    return column.first == QLatin1String("raw");
                });
                if (hasRaw)
                    selects.append(QStringLiteral("SELECT \"received_at\", \"transfer_id\", \"seq\", \"raw\" FROM %1")
                                       .arg(QuoteIdentifier(table)));
            }
            ok = failure.type() == QSqlError::NoError;
            if (ok && !selects.isEmpty()) {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                // Sorts by received_at, transfer_id and seq across all tables. Each raw line is
                // appended with "\r\n", so the lines come back in the order they were stored.
                ok = query.exec(selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2, 3"));
                while (ok && query.next()) {
                    bytes += query.value(3).toByteArray().toStdString();
                    bytes += "\r\n";
                }
                if (!ok)
                    failure = query.lastError();
            }
            db.close();
        }
        // failure's reason is used only when no message was set yet; a missing driver keeps its
        // own message.
        if (!ok && error.empty())
            error = TextCodec().FromQt(ReasonOf(failure));
    }
    QSqlDatabase::removeDatabase(name);
    // Every failure message is prefixed with the target's name.
    if (!ok)
        error = target.Name() + ": " + error;
    return ok;
}

}  // namespace kestrin
