// The database sink against real databases: SQLite files in a temporary
// folder and a PostgreSQL server of the test's own (tests/support/PgCluster.h).

#include "link/RecordDatabase.h"

#include "FakeLink.h"
#include "base/ScriptedPrompter.h"
#include "link/LinkProtocol.h"
#include "link/ReceiveEngine.h"
#include "link/TransferCommands.h"
#include "session/Preferences.h"
#include "simulator/RecordLayout.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestSupport.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVariant>

#include <functional>
#include <set>

#include <sys/stat.h>

namespace kestrin {
namespace {

using test::PgCluster;
using test::SharedPgCluster;

// port stays -1 when the text names none. A SQLite path loses surrounding blanks, extra slashes
// and any .. step. For PostgreSQL, percent escapes are decoded and brackets around an IPv6 host
// are removed. Host, port, user and dbname given in the query win over the same parts given before
// it, so a socket folder can be passed as host.
TEST(DatabaseTarget, ReadsSqlitePathsAndPostgresUris)
{
    struct Case {
        const char* text;
        DatabaseTarget::Kind kind;
        const char* path;
        const char* user;
        const char* host;
        int port;
        const char* database;
    };
    using K = DatabaseTarget::Kind;
    const Case cases[] = {
        {"sqlite:/srv/records.sqlite", K::Sqlite, "/srv/records.sqlite", "", "", -1, ""},
        {"sqlite:///srv/a/../records.db", K::Sqlite, "/srv/records.db", "", "", -1, ""},
        {"  sqlite:/x.db ", K::Sqlite, "/x.db", "", "", -1, ""},
        {"postgresql://kestrin@db.site:5433/records", K::PostgreSql, "", "kestrin", "db.site", 5433, "records"},
        {"postgres://db.site/records", K::PostgreSql, "", "", "db.site", -1, "records"},
        {"postgresql://kestrin@/records?host=/run/postgresql", K::PostgreSql, "", "kestrin", "/run/postgresql", -1,
         "records"},
        {"postgresql://kestrin@/records?host=%2Fvar%2Frun&port=6000", K::PostgreSql, "", "kestrin", "/var/run", 6000,
         "records"},
        {"postgresql://[::1]:5432/r", K::PostgreSql, "", "", "::1", 5432, "r"},
        {"postgresql://st%40tion@h/d%C3%BC", K::PostgreSql, "", "st@tion", "h", -1, "d\xC3\xBC"},
        {"postgresql://u@h/d?dbname=other&user=v", K::PostgreSql, "", "v", "h", -1, "other"},
    };
    for (const Case& c : cases) {
        DatabaseTarget t;
        std::string error;
        ASSERT_TRUE(ParseDatabaseTarget(c.text, t, error)) << c.text << ": " << error;
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.path, c.path) << c.text;
        EXPECT_EQ(t.user, c.user) << c.text;
        EXPECT_EQ(t.host, c.host) << c.text;
        EXPECT_EQ(t.port, c.port) << c.text;
        EXPECT_EQ(t.database, c.database) << c.text;
    }

    // A relative SQLite path is resolved against the current directory at parse time.
    DatabaseTarget relative;
    std::string error;
    ASSERT_TRUE(ParseDatabaseTarget("sqlite:records.db", relative, error));
    EXPECT_EQ(relative.path, QDir::current().absoluteFilePath(QStringLiteral("records.db")).toStdString());

    // Extra query options come out in the order given, as key='value', with a quote inside the
    // value escaped by a backslash. connect_timeout='10' is added when none is given, and a given
    // connect_timeout replaces it. A second parse into the same target leaves only that parse's
    // own options.
    DatabaseTarget options;
    ASSERT_TRUE(ParseDatabaseTarget("postgresql://h/d?sslmode=require&application_name=dock's", options, error));
    EXPECT_EQ(options.options,
              (std::vector<std::string>{"sslmode='require'", "application_name='dock\\'s'", "connect_timeout='10'"}));
    ASSERT_TRUE(ParseDatabaseTarget("postgresql://h/d?connect_timeout=3", options, error));
    EXPECT_EQ(options.options, std::vector<std::string>{"connect_timeout='3'"});
}

TEST(DatabaseTarget, RefusesPasswordsAndWhatItCannotTake)
{
    // These are refused: a password in the user part or in the query, a semicolon in an option
    // value whether plain or written as %3B, an unknown option, a port above 65535, more than one
    // host, a broken or NUL escape, an empty SQLite path, another scheme and a bare path.
    const char* const refused[] = {
        "postgresql://kestrin:hunter2@db/records",
        "postgresql://db/records?password=hunter2",
        "postgresql://db/records?sslmode=require;password=hunter2",
        "postgresql://db/records?nosuch=1",
        "postgresql://db:99999/records",
        "postgresql://a,b/records",
        "postgresql://db/records?application_name=a%3Bb",
        "postgresql://db/re%ZZcords",
        "postgresql://db/re%00cords",
        "sqlite:",
        "mysql://db/records",
        "/srv/records.sqlite",
    };
    for (const char* text : refused) {
        DatabaseTarget t;
        std::string error;
        EXPECT_FALSE(ParseDatabaseTarget(text, t, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find("hunter2"), std::string::npos) << text;
    }
    DatabaseTarget t;
    std::string error;
    // A password inside the URI makes the error point the user to .pgpass.
    ParseDatabaseTarget("postgresql://kestrin:hunter2@db/records", t, error);
    EXPECT_NE(error.find(".pgpass"), std::string::npos) << error;

    // WithoutPassword drops the password from the user part and from the query, keeps every other
    // part, and leaves sqlite texts alone even when they contain a colon and an at sign.
    EXPECT_EQ(WithoutPassword("postgresql://kestrin:hunter2@db:5432/records?password=x&sslmode=require"),
              "postgresql://kestrin@db:5432/records?sslmode=require");
    EXPECT_EQ(WithoutPassword("postgresql://db/records"), "postgresql://db/records");
    EXPECT_EQ(WithoutPassword("sqlite:/a:b@c"), "sqlite:/a:b@c");
}

// Base names drop the folder and extension and are lowercased. Each run of other characters
// becomes one underscore, trimmed at the ends. Bytes outside ASCII are dropped, an empty result
// becomes project, a leading digit gets project_ in front, and a long name is cut short.
TEST(RecordTables, NamesFromTheProjectFile)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Warehouse.KPR", "warehouse"},
        {"Stock Take 2026.kpr", "stock_take_2026"},
        {"/x/a\"; DROP TABLE x; --.KPR", "a_drop_table_x"},
        {"/x/\xC4\x8C"
         "esk\xC3\xA9.KPR",
         "esk"},
        {"/x/\xFF\xFE.KPR", "project"},
        {"2026.KPR", "project_2026"},
        {"", "project"},
        {"/x/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.KPR", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const auto& [path, base] : cases)
        EXPECT_EQ(TableBaseName(path), base) << path;
    // QuoteIdentifier doubles each double quote and wraps the whole in double quotes, so the text
    // stays a single identifier.
    EXPECT_EQ(QuoteIdentifier(QStringLiteral("Qty \"kg\"; DROP")), QStringLiteral("\"Qty \"\"kg\"\"; DROP\""));
}

// One database to receive into, and an independent way to look into it.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string Uri() = 0;
    // Rows of `sql`, columns joined by '|'.
    virtual std::vector<std::string> Rows(const std::string& sql) = 0;
    virtual bool Postgres() const = 0;
    // Another client takes the write lock of `table` and holds it until
    // Unlock().
    void Lock(const std::string& table)
    {
        // The connection is named so that Unlock can find it again, and so that it stays apart
        // from the connection Rows opens.
        locker_ = QStringLiteral("locker");
        QSqlDatabase db =
            QSqlDatabase::addDatabase(Postgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), locker_);
        std::string error;
        DatabaseTarget target;
        // The URI is the backend's own, so its parse result is not checked here.
        ParseDatabaseTarget(Uri(), target, error);
        if (Postgres()) {
            db.setHostName(QString::fromStdString(target.host));
            db.setPort(target.port);
            db.setUserName(QString::fromStdString(target.user));
            db.setDatabaseName(QString::fromStdString(target.database));
        } else {
            db.setDatabaseName(QString::fromStdString(target.path));
        }
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        // For SQLite, BEGIN EXCLUSIVE locks the whole file, so the table name only matters for
        // PostgreSQL. There, LOCK TABLE inside the open transaction holds the table until Unlock
        // rolls back.
        ASSERT_TRUE(query.exec(Postgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN EXCLUSIVE")));
        if (Postgres()) {
            ASSERT_TRUE(
                query.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(QString::fromStdString(table))));
        }
    }
    void Unlock()
    {
        // Unlock without a Lock, or a second Unlock, does nothing.
        if (locker_.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(locker_);
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(locker_);
        locker_.clear();
    }

private:
    QString locker_;
};

class SqliteBackend final : public Backend {
public:
    // dir_ is declared before path_, so the temporary folder exists when path_ is built from it.
    // Both go away with the backend.
    SqliteBackend() : path_(dir_.filePath(QStringLiteral("records.sqlite")).toStdString()) {}
    std::string Uri() override { return "sqlite:" + path_; }
    const std::string& Path() const { return path_; }
    // Each call opens its own connection named look and removes it afterwards, so it reads the
    // file as a separate client of the sink.
    std::vector<std::string> Rows(const std::string& sql) override
    {
        std::vector<std::string> rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
            db.setDatabaseName(QString::fromStdString(path_));
            // These are EXPECT rather than ASSERT because gtest's fatal assertions only work in
            // functions that return void.
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QString::fromStdString(sql)))
                << sql << ": " << query.lastError().text().toStdString();
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row.append(query.value(i).toString());
                rows.push_back(row.join(QLatin1Char('|')).toStdString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("look"));
        return rows;
    }
    bool Postgres() const override { return false; }

private:
    QTemporaryDir dir_;
    std::string path_;
};

class PostgresBackend final : public Backend {
public:
    // The database is named after the test. One left over from an earlier run is dropped first, so
    // each test starts empty.
    explicit PostgresBackend(std::string database) : database_(std::move(database))
    {
        PgCluster& cluster = SharedPgCluster();
        // A server that does not start is recorded as a failure, and no database is created.
        if (!cluster.Start()) {
            ADD_FAILURE() << "the test's PostgreSQL server does not start: " << cluster.Error();
            return;
        }
        cluster.Sql("postgres", "DROP DATABASE IF EXISTS \"" + database_ + "\"", dropped_);
        if (!cluster.CreateDatabase(database_))
            ADD_FAILURE() << cluster.Error();
    }
    std::string Uri() override { return SharedPgCluster().SocketUri(database_); }
    std::vector<std::string> Rows(const std::string& sql) override
    {
        std::string text;
        EXPECT_TRUE(SharedPgCluster().Sql(database_, sql, text)) << SharedPgCluster().Error();
        std::vector<std::string> rows;
        std::size_t at = 0;
        // Splits the server's text output into one row per line; empty output gives no rows.
        while (!text.empty() && at <= text.size()) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            rows.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return rows;
    }
    bool Postgres() const override { return true; }

private:
    std::string database_;
    std::string dropped_;
};

// Any kind other than sqlite gets a PostgreSQL database named t_ plus the test name, so
// StoresEachLineWithItsBookkeeping/postgresql becomes
// t_storeseachlinewithitsbookkeeping_postgresql. Every other character becomes an underscore, the
// name is lowercased, and it is cut to 60 characters, under PostgreSQL's 63-byte limit on names.
std::unique_ptr<Backend> MakeBackend(const std::string& kind)
{
    if (kind == "sqlite")
        return std::make_unique<SqliteBackend>();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("t_") + info->name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::make_unique<PostgresBackend>(name.substr(0, 60));
}

// Runs each test once per backend kind, with a fresh backend built in SetUp.
class RecordDatabaseTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { backend = MakeBackend(GetParam()); }

    // The codec is the fixture's own, so it outlives any sink opened from this setup within the
    // test.
    RecordDatabase::Setup SetupFor(const std::string& station = "dock-1")
    {
        RecordDatabase::Setup setup;
        std::string error;
        EXPECT_TRUE(ParseDatabaseTarget(backend->Uri(), setup.target, error)) << error;
        setup.station = station;
        setup.codec = &codec;
        return setup;
    }
    // The raw column as bytes in hex, for both databases alike.
    std::string RawHex() const { return backend->Postgres() ? "encode(raw, 'hex')" : "lower(hex(raw))"; }

    TextCodec codec;
    std::unique_ptr<Backend> backend;
};

// Lowercase hex of raw bytes: the same form RawHex asks each database to produce.
std::string Hex(std::string_view bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex().toStdString();
}

// Two transfers with different stations store the same four lines: plain text, bytes including
// NUL, high bytes and quote characters, an empty line, and SQL text. Without layouts each line
// goes to unmatched, numbered from 1 within its own transfer.
TEST_P(RecordDatabaseTest, StoresEachLineWithItsBookkeeping)
{
    const std::string lines[] = {"A001,5", std::string("\x00\xFF\x80 ;'\"\\", 8), "", "DROP TABLE unmatched;--"};
    QString firstTransfer;
    for (int run = 0; run < 2; ++run) {
        RecordDatabase sink;
        ASSERT_TRUE(sink.Open(SetupFor(run == 0 ? "dock-1" : "dock 'two'"))) << sink.ErrorString();
        for (const std::string& line : lines)
            ASSERT_TRUE(sink.Store(line)) << sink.ErrorString();
        ASSERT_EQ(sink.Counts().size(), 1u);
        EXPECT_EQ(sink.Counts()[0].table, QStringLiteral("unmatched"));
        EXPECT_EQ(sink.Counts()[0].records, 4);
        EXPECT_TRUE(sink.Notes().empty());
        EXPECT_EQ(sink.TransferId().size(), 36);
        if (run == 0)
            firstTransfer = sink.TransferId();
        else
            EXPECT_NE(sink.TransferId(), firstTransfer);
    }
    // Ordered by station, dock 'two' comes before dock-1 because a space sorts before a hyphen, so
    // rows 0 to 3 come from the second run.
    const std::vector<std::string> rows =
        backend->Rows("SELECT station, seq, " + RawHex() + " FROM unmatched ORDER BY station, seq");
    ASSERT_EQ(rows.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rows[i], std::string(i < 4 ? "dock 'two'" : "dock-1") + "|" + std::to_string(i % 4 + 1) + "|" +
                               Hex(lines[i % 4]));
    // Each Open starts a new transfer id, so two runs give two distinct ids.
    EXPECT_EQ(backend->Rows("SELECT count(DISTINCT transfer_id) FROM unmatched"), std::vector<std::string>{"2"});
    // Received now, in UTC.
    const std::string newest = backend->Rows("SELECT max(received_at) FROM unmatched")[0];
    // Only the first 19 characters are read, so any fraction or zone suffix is ignored, and the
    // time is taken as UTC.
    QDateTime at =
        QDateTime::fromString(QString::fromStdString(newest).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    at.setTimeSpec(Qt::UTC);
    ASSERT_TRUE(at.isValid()) << newest;
    EXPECT_LT(std::abs(at.secsTo(QDateTime::currentDateTimeUtc())), 60) << newest;
}

TEST_P(RecordDatabaseTest, TableWithOtherColumnsIsLeftAndTheRecordsGoToTheNextVersion)
{
    // A hand-made table of the same name but with other columns is neither changed nor used.
    backend->Rows("CREATE TABLE unmatched (raw TEXT, note TEXT)");
    backend->Rows("INSERT INTO unmatched VALUES ('kept', 'by hand')");
    // Both runs pick unmatched_v2 and report it in a note; the second run appends to the table the
    // first one made.
    for (int run = 0; run < 2; ++run) {
        RecordDatabase sink;
        ASSERT_TRUE(sink.Open(SetupFor())) << sink.ErrorString();
        ASSERT_TRUE(sink.Store("R1"));
        EXPECT_EQ(sink.Counts()[0].table, QStringLiteral("unmatched_v2"));
        ASSERT_EQ(sink.Notes().size(), 1u);
        EXPECT_NE(sink.Notes()[0].find("unmatched_v2"), std::string::npos) << sink.Notes()[0];
    }
    EXPECT_EQ(backend->Rows("SELECT raw, note FROM unmatched"), std::vector<std::string>{"kept|by hand"});
    EXPECT_EQ(backend->Rows("SELECT count(*) FROM unmatched_v2"), std::vector<std::string>{"2"});
}

// Each record is in the database, for any other client to see, when its
// ACK goes out; a record that cannot be committed gets none.
TEST_P(RecordDatabaseTest, CommitsEachRecordBeforeItsAck)
{
    test::Line line;
    std::vector<std::string> frames;
    for (int i = 0; i < 12; ++i)
        frames.push_back(RecordFrame(i % 10, "R" + std::to_string(i)));
    frames.push_back(kOverLine);
    std::size_t next = 0;
    std::vector<std::string> countAtAck;
    // At every ACK an independent connection counts the rows, so the count seen proves each record
    // was committed before its ACK went out. The twelve frames wrap the sequence past 9.
    line.port.responder = [&](std::string_view sent) {
        if (sent == kAckLine)
            countAtAck.push_back(backend->Rows("SELECT count(*) FROM unmatched")[0]);
        return next < frames.size() ? test::Says(frames[next++]) : test::Silence();
    };
    RecordDatabase sink;
    ASSERT_TRUE(sink.Open(SetupFor())) << sink.ErrorString();
    // The first frame waits in the port; the rest arrive one per reply.
    line.port.Push(frames[next++]);
    const ReceiveResult result = ReceiveRecords(line.port, line.clock, sink, [](int) {});
    EXPECT_EQ(result.end, ReceiveResult::End::Over);
    EXPECT_EQ(result.count, 12);
    ASSERT_EQ(countAtAck.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(countAtAck[i], std::to_string(i + 1));
}

// Receive Data into the database of the context, against an in-memory
// terminal that sends `records` and then "OVER".
struct DatabaseReceive {
    test::EnglishTexts texts;
    ScriptedPrompter prompter;
    test::FakeClock clock;
    test::FakePort port{clock};
    LinkSession session;
    Preferences preferences;
    RecordDatabase::Setup setup;
    int opened = 0;
    std::vector<std::vector<QString>> viewed;
    // The port opener counts how often it runs and returns a reference to the single fake port, so
    // opened shows whether Run reached the port at all.
    LinkContext context{prompter, texts.catalogue, clock,
                        [this](int, std::string&) -> std::unique_ptr<Port> {
                            ++opened;
                            return std::make_unique<test::PortRef>(port);
                        },
                        session};

    DatabaseReceive(RecordDatabase::Setup s, std::vector<std::string> records) : setup(std::move(s))
    {
        context.database = &setup;
        context.viewTables = [this](const DatabaseTarget&, const std::vector<QString>& tables) {
            viewed.push_back(tables);
        };
        frames_.clear();
        for (std::size_t i = 0; i < records.size(); ++i)
            frames_.push_back(RecordFrame(static_cast<int>(i % 10), records[i]));
        frames_.push_back(kOverLine);
        // The read command is answered by the ACK line and the first frame in one piece. Each ACK
        // runs onAck with the number of ACKs so far before the next frame is given, and any other
        // reply meets silence.
        port.responder = [this](std::string_view sent) {
            if (sent == kReadCommand)
                return test::Says(std::string(kAckLine) + frames_[next_++]);
            // onAck runs before the next frame goes out, so a lock taken there is already held
            // when that frame's record is stored.
            if (sent == kAckLine && onAck)
                onAck(++acks_);
            return next_ < frames_.size() && sent == kAckLine ? test::Says(frames_[next_++]) : test::Silence();
        };
    }
    int Run()
    {
        NoProgress progress;
        // The file callback fails the test, because received data goes to the database here and no
        // file should be written.
        return RunReceive(context, preferences, false, progress,
                          [](const std::string&) { ADD_FAILURE() << "no file"; });
    }
    std::function<void(int acks)> onAck;

private:
    class NoProgress final : public ReceiveProgress {
    public:
        void Open(const std::string&) override {}
        void Show(const std::string&) override {}
        void Close() override {}
    };
    std::vector<std::string> frames_;
    std::size_t next_ = 0;
    int acks_ = 0;
};

TEST_P(RecordDatabaseTest, ReceiveDataSaysWhereTheRecordsWent)
{
    // Answering Yes to the closing question passes the list of filled tables to viewTables.
    DatabaseReceive r(SetupFor(), {"A", "B", "C"});
    r.prompter.answers = {Prompter::Answer::Yes};
    EXPECT_EQ(r.Run(), 3);
    const std::string name = r.setup.target.Name();
    EXPECT_EQ(r.prompter.Texts(), std::vector<std::string>{"Done : 3 records received.\nStored in " + name +
                                                           ": 3 in unmatched.\nView the received data?"});
    EXPECT_EQ(r.viewed, std::vector<std::vector<QString>>{{QStringLiteral("unmatched")}});
    EXPECT_EQ(backend->Rows("SELECT count(*) FROM unmatched"), std::vector<std::string>{"3"});

    // Where nothing can show the tables, the box tells and asks nothing.
    DatabaseReceive told(SetupFor(), {"D"});
    // Without viewTables, the closing box is a plain message that asks nothing.
    told.context.viewTables = nullptr;
    EXPECT_EQ(told.Run(), 1);
    ASSERT_EQ(told.prompter.shown.size(), 1u);
    EXPECT_EQ(told.prompter.shown[0].kind, "message");
    EXPECT_EQ(told.prompter.shown[0].text, "Done : 1 records received.\nStored in " + name + ": 1 in unmatched.");
}

TEST_P(RecordDatabaseTest, ADatabaseThatCannotBeOpenedLeavesThePortAlone)
{
    RecordDatabase::Setup setup = SetupFor();
    // A database that does not exist, or a SQLite file in a missing folder, makes Open fail.
    if (backend->Postgres())
        setup.target.database = "no_such_database";
    else
        setup.target.path = "/no/such/folder/records.sqlite";
    DatabaseReceive r(setup, {"A"});
    // Run returns -2 and never opens the port, because the database is opened first. The box
    // starts with a fixed sentence and the target's name, followed by the driver's own text.
    EXPECT_EQ(r.Run(), -2);
    EXPECT_EQ(r.opened, 0);
    ASSERT_EQ(r.prompter.shown.size(), 1u);
    const std::string& text = r.prompter.shown[0].text;
    EXPECT_EQ(text.rfind("The database for the received data cannot be opened.\n" + setup.target.Name() + ": ", 0), 0u)
        << text;
    EXPECT_NE(text.find(backend->Postgres() ? "no_such_database\" does not exist" : "unable to open database file"),
              std::string::npos)
        << text;
}

// A record whose commit fails is not acknowledged; what was committed stays.
TEST_P(RecordDatabaseTest, ACommitThatFailsIsNotAcknowledged)
{
    DatabaseReceive r(SetupFor(), {"R1", "R2", "R3", "R4", "R5", "R6", "R7"});
    // The lock is taken at the fourth ACK, so R5 is the first record whose store meets it. Unlock
    // runs only after Run returns, so the lock is held for the rest of the transfer.
    r.onAck = [&](int acks) {
        if (acks == 4)
            backend->Lock("unmatched");
    };
    EXPECT_EQ(r.Run(), -2);
    backend->Unlock();
    // Four ACKs and four rows: the failed record got no ACK, and the committed ones stay.
    EXPECT_EQ(r.port.CountSent(kAckLine), 4);
    EXPECT_EQ(backend->Rows("SELECT " + RawHex() + " FROM unmatched ORDER BY seq"),
              (std::vector<std::string>{Hex("R1"), Hex("R2"), Hex("R3"), Hex("R4")}));
    const std::vector<std::string> texts = r.prompter.Texts();
    // Two boxes: first the failure with the driver's text, then the summary of what was kept.
    ASSERT_EQ(texts.size(), 2u);
    const std::string name = r.setup.target.Name();
    EXPECT_EQ(
        texts[0].rfind("A record could not be stored in the database: the terminal keeps it and those after it.\n" +
                           name + ": ",
                       0),
        0u)
        << texts[0];
    EXPECT_NE(texts[0].find(backend->Postgres() ? "lock timeout" : "database is locked"), std::string::npos)
        << texts[0];
    EXPECT_EQ(texts[1], "The 4 records received before the transfer stopped were kept in the database.\nStored in " +
                            name + ": 4 in unmatched.\nView the received data?");
}

// A line one form makes goes to that form's table, a column per field in its
// type; names from the project file and the prompts are quoted or made
// plain, never spliced; every other line goes to unmatched; the data window
// reads the lines back as they came.
TEST_P(RecordDatabaseTest, FormsGetTablesOfTheirFieldsWhateverTheirNames)
{
    // Only the two forms set up here produce layouts, as the size check below expects.
    Project project{};
    project.system.delimiter1 = ',';
    FormRecord& scan = project.forms[0];
    scan.recordAction = ActionSave;
    // The field names test cleaning and quoting: a trailing colon, quotes with SQL text, and
    // station, which clashes with a bookkeeping column and so becomes station 2 in the table.
    const std::pair<Byte, const char*> lines[] = {
        {TypeInteger, "Qty:"}, {TypeText, "It\"em; DROP x;--"}, {TypeText, "station"}};
    for (int j = 0; j < 3; ++j) {
        scan.dataType[j] = lines[j].first;
        SetText(scan.prompt[j], lines[j].second);
    }
    // These stamp settings add a single Date and time column to the form's table.
    scan.stampPosition = 2;
    scan.stampYear = scan.yearDigits = scan.stampMonth = scan.stampDay = 1;
    scan.stampHour = scan.stampMinute = scan.stampSecond = 1;
    FormRecord& count = project.forms[1];
    count.recordAction = ActionSave;
    count.dataType[0] = TypeInteger;
    SetText(count.prompt[0], "Count");
    count.dataType[1] = TypeReal;
    // A byte in the form's code page; the column gets the same name as UTF-8 text through the
    // codec.
    SetText(count.prompt[1], "\xE9t\xE9");  // non-ASCII in the code page
    const std::vector<RecordLayout> layouts = RecordLayoutsOf(project);
    ASSERT_EQ(layouts.size(), 2u);

    // 007 is stored as the integer 7. The stamp with month 13 cannot be a time, so that line is no
    // record of form 1. A line ending in NUL matches no form either.
    const std::string good = ComposeRecord(layouts[0], {"007", "a'b;\"c", "S"}, StampTime{2026, 3, 5, 14, 7, 9});
    const std::string badStamp = ComposeRecord(layouts[0], {"1", "x", ""}, StampTime{2026, 13, 45, 25, 7, 9});
    const std::string counted = ComposeRecord(layouts[1], {"12", "0.25"}, StampTime{});
    // seq numbers lines across the whole transfer, whatever table they land in: good is 1, counted
    // is 4, and unmatched holds 2, 3 and 5.
    const std::string stored[] = {good, "no form, no number", badStamp, counted, std::string("1,\0", 3)};
    RecordDatabase::Setup setup = SetupFor();
    // The project file name gives the table prefix stock_take_drop, followed by _form1 or _form2
    // for each form.
    setup.projectPath = "/x/Stock \"take\"; DROP.KPR";
    setup.layouts = layouts;
    RecordDatabase sink;
    ASSERT_TRUE(sink.Open(setup)) << sink.ErrorString();
    for (const std::string& line : stored)
        ASSERT_TRUE(sink.Store(line)) << sink.ErrorString();
    sink.Close();
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& c : sink.Counts())
        counts.emplace_back(c.table.toStdString(), c.records);
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, int>>{
                          {"unmatched", 3}, {"stock_take_drop_form1", 1}, {"stock_take_drop_form2", 1}}));

    EXPECT_EQ(backend->Rows("SELECT \"Qty\", \"It\"\"em; DROP x;--\", \"station 2\", \"Date and time\", station, seq "
                            "FROM stock_take_drop_form1 ORDER BY seq"),
              std::vector<std::string>{"7|a'b;\"c|S|2026-03-05 14:07:09|dock-1|1"});
    EXPECT_EQ(backend->Rows("SELECT \"Count\", \"\xC3\xA9t\xC3\xA9\", seq FROM stock_take_drop_form2"),
              std::vector<std::string>{"12|0.25|4"});
    // A stamp no clock gives (month 13) is no record of the form.
    EXPECT_EQ(backend->Rows("SELECT seq FROM unmatched ORDER BY seq"), (std::vector<std::string>{"2", "3", "5"}));

    std::string bytes;
    std::string error;
    // Reading back across unmatched and the form tables must give every line in its original
    // order, byte for byte, each ending in CRLF.
    ASSERT_TRUE(ReadStoredLines(setup.target, ProjectTables(setup.projectPath, layouts), bytes, error)) << error;
    std::string expected;
    for (const std::string& line : stored)
        expected += line + "\r\n";
    EXPECT_EQ(bytes, expected);
}

// Every test runs once per database, with the kind as the suffix of its name.
INSTANTIATE_TEST_SUITE_P(Databases, RecordDatabaseTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kestrin
