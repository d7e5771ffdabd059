// Receiving into databases end to end: `kestrin-tool receive --into` against
// the stand-in (a terminal that erases the records it saw acknowledged), with
// the receiver killed, the PostgreSQL server stopped, four stations at once,
// and an SQLite file that is full, read-only or locked.

#include "tests/support/PgCluster.h"
#include "tests/support/StandInProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <csignal>
#include <map>
#include <random>
#include <set>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {
namespace {

using test::PgCluster;
using test::SharedPgCluster;
using test::StandInProcess;

const QString kTool = QStringLiteral(KESTRIN_TOOL);

// Distinct records, so that each row says which record it is.
std::vector<std::string> MakeRecords(const std::string& prefix, int count)
{
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i)
        records.push_back(prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toStdString() + ",ABCDEFGH," +
                          std::to_string(i * 7));
    return records;
}

struct ToolRun {
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

class Receiver {
public:
    Receiver(const QTemporaryDir& folder, QStringList args) : folder_(folder.path())
    {
        process_.setProgram(kTool);
        process_.setArguments(QStringList{QStringLiteral("receive")} + args +
                              QStringList{QStringLiteral("--program-folder"), folder_});
    }
    // Runs the receiver as `user` (through runuser), as root may not.
    void AsUser(const QString& user)
    {
        process_.setArguments(QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), kTool} +
                              process_.arguments());
        process_.setProgram(QStringLiteral("runuser"));
    }
    // Files the receiver writes may grow to `bytes` at most: beyond, a
    // write fails as on a full disk.
    void LimitFileSize(rlim_t bytes)
    {
        process_.setChildProcessModifier([bytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    void SetEnvironment(const QString& name, const QString& value)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(name, value);
        process_.setProcessEnvironment(env);
    }
    void Start() { process_.start(); }
    // Whether the receiver has ended by itself.
    bool Finished() { return process_.waitForFinished(0); }
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    ToolRun Finish()
    {
        ToolRun run;
        if (!process_.waitForFinished(60000))
            ADD_FAILURE() << "the receiver did not finish";
        run.crashed = process_.exitStatus() != QProcess::NormalExit;
        run.exitCode = process_.exitCode();
        run.out = process_.readAllStandardOutput().toStdString();
        run.err = process_.readAllStandardError().toStdString();
        return run;
    }
    ToolRun Run()
    {
        Start();
        return Finish();
    }

private:
    QString folder_;
    QProcess process_;
};

bool Says(const ToolRun& run, const std::string& text)
{
    return run.out.find(text) != std::string::npos || run.err.find(text) != std::string::npos;
}

// Receives until the terminal has nothing left; false when it never ends.
bool ReceiveUntilEmpty(const QTemporaryDir& folder, const QStringList& args)
{
    for (int i = 0; i < 20; ++i) {
        const ToolRun run = Receiver(folder, args).Run();
        if (Says(run, "No data received!"))
            return true;
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    return false;
}

// One row of a received-records table.
struct Row {
    std::string raw;
    std::string transfer;
    int seq = 0;
    std::string station;
};

// What the records of the terminal became: each at least once; a record
// twice only as the last one of a transfer that was cut short and the first
// of the next (its ACK was lost with the receiver), at most `extraAllowed`
// such copies in all. Returns the copies beyond the first.
int ExpectEveryRecordStored(const std::vector<Row>& rows, const std::vector<std::string>& records, int extraAllowed)
{
    std::map<std::string, std::vector<const Row*>> byRaw;
    std::map<std::string, int> lastSeq;
    for (const Row& row : rows) {
        byRaw[row.raw].push_back(&row);
        lastSeq[row.transfer] = std::max(lastSeq[row.transfer], row.seq);
    }
    for (const std::string& record : records)
        EXPECT_TRUE(byRaw.count(record)) << "missing: " << record;
    EXPECT_EQ(byRaw.size(), records.size()) << "rows that no record of the terminal explains";
    int extra = 0;
    for (const auto& [raw, copies] : byRaw) {
        if (copies.size() < 2)
            continue;
        extra += static_cast<int>(copies.size()) - 1;
        std::set<std::string> transfers;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const Row& row = *copies[i];
            transfers.insert(row.transfer);
            // Stored again first thing in the next transfer, after it was
            // stored last in the one before.
            if (i + 1 < copies.size()) {
                EXPECT_EQ(row.seq, lastSeq[row.transfer]) << raw << " is not the last of transfer " << row.transfer;
            }
            if (i > 0) {
                EXPECT_EQ(row.seq, 1) << raw << " is not the first of transfer " << row.transfer;
            }
        }
        EXPECT_EQ(transfers.size(), copies.size()) << raw << " twice in one transfer";
    }
    EXPECT_LE(extra, extraAllowed);
    return extra;
}

std::vector<Row> SqliteRows(const QString& path, const QString& table = QStringLiteral("unmatched"))
{
    std::vector<Row> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(
            QStringLiteral("SELECT raw, transfer_id, seq, station FROM %1 ORDER BY received_at, seq").arg(table)))
            << query.lastError().text().toStdString();
        while (query.next())
            rows.push_back({query.value(0).toByteArray().toStdString(), query.value(1).toString().toStdString(),
                            query.value(2).toInt(), query.value(3).toString().toStdString()});
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return rows;
}

// How many transfers stored records so far; 0 before the first made the
// table (or the file).
int SqliteTransferCount(const QString& path)
{
    int count = 0;
    if (!QFileInfo::exists(path))
        return 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        // A receiver killed a moment ago leaves its log for the next to mend.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(DISTINCT transfer_id) FROM unmatched")) && query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

std::vector<Row> PostgresRows(const std::string& database)
{
    std::string text;
    EXPECT_TRUE(SharedPgCluster().Sql(database,
                                      "SELECT convert_from(raw, 'LATIN1'), transfer_id, seq, station FROM unmatched "
                                      "ORDER BY received_at, seq",
                                      text))
        << SharedPgCluster().Error();
    std::vector<Row> rows;
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('|'));
        rows.push_back(
            {f.value(0).toStdString(), f.value(1).toStdString(), f.value(2).toInt(), f.value(3).toStdString()});
    }
    return rows;
}

class DatabaseEndToEnd : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The stand-in with `records`, erasing what it saw acknowledged; paced
    // at the terminal's speed unless `paced` is false.
    std::unique_ptr<StandInProcess> StandIn(const std::vector<std::string>& records, const QString& link,
                                            bool paced = true)
    {
        QFile file(Path(link + QStringLiteral(".records")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const std::string& record : records)
            file.write(QByteArray::fromStdString(record + "\r\n"));
        file.close();
        QStringList args{QStringLiteral("--records"), file.fileName(), QStringLiteral("--erase-acknowledged"),
                         QStringLiteral("--link"), Path(link)};
        if (paced)
            args.append(QStringLiteral("--pace"));
        auto standIn = std::make_unique<StandInProcess>(kTool, args);
        EXPECT_FALSE(standIn->Path().empty()) << "the stand-in did not start";
        return standIn;
    }
    QStringList Into(const std::string& target, const QString& link, const QString& station = QStringLiteral("dock-1"))
    {
        return {QStringLiteral("--into"),    QString::fromStdString(target),
                QStringLiteral("--port"),    Path(link),
                QStringLiteral("--station"), station};
    }
    PgCluster& Postgres(const std::string& database)
    {
        PgCluster& cluster = SharedPgCluster();
        if (!cluster.Start())
            ADD_FAILURE() << "the test's PostgreSQL server does not start: " << cluster.Error();
        else if (!cluster.CreateDatabase(database))
            ADD_FAILURE() << cluster.Error();
        return cluster;
    }
};

// Killed at random moments (starting, connecting, between a commit and its
// ACK, ...) 50 times, then received until the terminal is empty: every record
// is stored, twice only where an ACK died with the receiver.
TEST_F(DatabaseEndToEnd, KilledFiftyTimesLosesNothing)
{
    const std::vector<std::string> records = MakeRecords("K", 1000);
    auto standIn = StandIn(records, QStringLiteral("tty"));
    const std::string target = "sqlite:" + Path(QStringLiteral("records.sqlite")).toStdString();
    unsigned seed = std::random_device{}();
    if (const char* given = std::getenv("KESTRIN_KILL_SEED"))
        seed = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("KESTRIN_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    const QString file = Path(QStringLiteral("records.sqlite"));
    // Every other kill comes in the first moments (starting, opening the
    // database, connecting); the others once the receiver has stored its
    // first record, however long its start took on a busy machine or under
    // the sanitizers, so that they cut transfers short.
    int transfersSeen = 0;
    int transfersCut = 0;
    constexpr int kKills = 50;
    for (int kill = 0; kill < kKills; ++kill) {
        Receiver receiver(dir, Into(target, QStringLiteral("tty")));
        receiver.Start();
        if (kill % 2 == 0) {
            QThread::msleep(static_cast<unsigned long>(std::uniform_int_distribution<int>(0, 80)(random)));
        } else {
            QElapsedTimer waited;
            waited.start();
            while (SqliteTransferCount(file) <= transfersSeen && !receiver.Finished() && waited.elapsed() < 15000)
                QThread::msleep(2);
            if (SqliteTransferCount(file) > transfersSeen)
                ++transfersCut;
            QThread::msleep(static_cast<unsigned long>(std::uniform_int_distribution<int>(0, 30)(random)));
        }
        receiver.Kill();
        transfersSeen = std::max(transfersSeen, SqliteTransferCount(file));
    }
    EXPECT_GE(transfersCut, kKills / 2 - 2) << "the receivers did not get going before they were killed";
    RecordProperty("cut", transfersCut);
    ASSERT_TRUE(ReceiveUntilEmpty(dir, Into(target, QStringLiteral("tty"))));
    const std::vector<Row> rows = SqliteRows(Path(QStringLiteral("records.sqlite")));
    const int extra = ExpectEveryRecordStored(rows, records, kKills);
    RecordProperty("twice", extra);
}

// The server goes away mid-transfer: the receive ends with a message that
// names the database, the terminal keeps what was not committed, and a
// second receive once the server is back stores it.
TEST_F(DatabaseEndToEnd, PostgresStoppedMidTransfer)
{
    const std::string database = "stopped";
    PgCluster& cluster = Postgres(database);
    ASSERT_TRUE(cluster.Running());
    const std::vector<std::string> records = MakeRecords("P", 400);
    auto standIn = StandIn(records, QStringLiteral("tty"));
    const std::string uri = cluster.SocketUri(database);

    Receiver receiver(dir, Into(uri, QStringLiteral("tty")));
    receiver.Start();
    QElapsedTimer waited;
    waited.start();
    int stored = 0;
    while (stored < 50 && waited.elapsed() < 30000) {
        const std::string count = cluster.Value(database, "SELECT count(*) FROM unmatched");
        stored = count == "?" ? 0 : std::stoi(count);
        QThread::msleep(20);
    }
    ASSERT_GE(stored, 50) << "the receive did not get going";
    ASSERT_TRUE(cluster.Stop("immediate")) << cluster.Error();
    const ToolRun stopped = receiver.Finish();
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(
        Says(stopped, "A record could not be stored in the database: the terminal keeps it and those after it."))
        << stopped.err;
    EXPECT_TRUE(Says(stopped, "postgresql://kestrin@/stopped?host=")) << stopped.err;

    ASSERT_TRUE(cluster.Start()) << cluster.Error();
    const std::vector<Row> before = PostgresRows(database);
    EXPECT_GE(before.size(), 50u);
    EXPECT_LT(before.size(), records.size());
    ASSERT_TRUE(ReceiveUntilEmpty(dir, Into(uri, QStringLiteral("tty"))));
    ExpectEveryRecordStored(PostgresRows(database), records, 1);
}

// Four stations receive at once into one database: every record exactly
// once, each station's records one transfer numbered from 1.
TEST_F(DatabaseEndToEnd, FourStationsAtOnceIntoOnePostgresDatabase)
{
    const std::string database = "site";
    PgCluster& cluster = Postgres(database);
    ASSERT_TRUE(cluster.Running());
    const std::string uri = cluster.SocketUri(database);
    std::vector<std::unique_ptr<StandInProcess>> standIns;
    std::vector<std::unique_ptr<Receiver>> receivers;
    std::vector<std::string> all;
    for (int s = 1; s <= 4; ++s) {
        const std::vector<std::string> records = MakeRecords("S" + std::to_string(s) + "-", 200);
        all.insert(all.end(), records.begin(), records.end());
        const QString link = QStringLiteral("tty%1").arg(s);
        standIns.push_back(StandIn(records, link));
        receivers.push_back(std::make_unique<Receiver>(dir, Into(uri, link, QStringLiteral("dock-%1").arg(s))));
    }
    for (auto& receiver : receivers)
        receiver->Start();
    for (auto& receiver : receivers) {
        const ToolRun run = receiver->Finish();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Says(run, "Done : 200 records received.")) << run.out << run.err;
    }
    const std::vector<Row> rows = PostgresRows(database);
    EXPECT_EQ(ExpectEveryRecordStored(rows, all, 0), 0);
    std::map<std::string, std::set<std::string>> transfers;
    std::map<std::string, std::set<int>> seqs;
    for (const Row& row : rows) {
        EXPECT_EQ(row.raw.substr(1, 1), row.station.substr(5, 1)) << row.raw << " at " << row.station;
        transfers[row.station].insert(row.transfer);
        seqs[row.station].insert(row.seq);
    }
    ASSERT_EQ(transfers.size(), 4u);
    for (const auto& [station, ids] : transfers) {
        EXPECT_EQ(ids.size(), 1u) << station;
        EXPECT_EQ(seqs[station].size(), 200u) << station;
        EXPECT_EQ(*seqs[station].begin(), 1);
        EXPECT_EQ(*seqs[station].rbegin(), 200);
    }
}

// The administrator's commands of the user guide's section on a site,
// psql's own commands included, as the guide gives them.
std::string GuideSiteSetup()
{
    QFile guide(QStringLiteral(KESTRIN_SOURCE_DIR "/docs/guide/databases.md"));
    EXPECT_TRUE(guide.open(QIODevice::ReadOnly)) << guide.fileName().toStdString();
    std::string script;
    bool found = false;
    for (const QByteArray& line : guide.readAll().split('\n')) {
        if (!found) {
            found = line.contains("As the server's administrator");
            continue;
        }
        if (line.startsWith("    "))
            script += line.mid(4).toStdString() + "\n";
        else if (!line.trimmed().isEmpty() && !script.empty())
            break;
    }
    EXPECT_FALSE(script.empty()) << "no administrator's commands in the guide";
    return script;
}

// The guide's set-up for a site, run as it stands: two stations log in
// over TCP with the passwords of their password file, the first makes the
// table, the second adds to it; neither reaches beyond its schema.
TEST_F(DatabaseEndToEnd, SiteRolesAsTheGuideSetsThemUp)
{
    PgCluster& cluster = Postgres("postgres");
    ASSERT_TRUE(cluster.Running());
    ASSERT_TRUE(cluster.Script("postgres", GuideSiteSetup())) << cluster.Error();

    const QString passwords = Path(QStringLiteral("pgpass"));
    {
        QFile file(passwords);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString port = QString::number(cluster.Port());
        file.write(QStringLiteral("127.0.0.1:%1:records:dock1:choose-one\n"
                                  "127.0.0.1:%1:records:dock2:choose-another\n")
                       .arg(port)
                       .toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    for (const char* station : {"dock1", "dock2"}) {
        const QString link = QStringLiteral("tty-") + QLatin1String(station);
        auto standIn = StandIn(MakeRecords(station, 20), link, false);
        Receiver receiver(dir, Into(cluster.TcpUri("records", station), link, QLatin1String(station)));
        receiver.SetEnvironment(QStringLiteral("PGPASSFILE"), passwords);
        const ToolRun run = receiver.Run();
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(Says(run, "Done : 20 records received.")) << run.out << run.err;
    }
    EXPECT_EQ(cluster.Value("records", "SELECT string_agg(tablename || ' ' || tableowner, ',') FROM pg_tables "
                                       "WHERE schemaname = 'kestrin'"),
              "unmatched kestrin_stations");
    EXPECT_EQ(cluster.Value("records", "SELECT string_agg(station || ' ' || n, ',' ORDER BY station) FROM "
                                       "(SELECT station, count(*) AS n FROM kestrin.unmatched GROUP BY station) s"),
              "dock1 20,dock2 20");
    // A station's role makes nothing outside its schema.
    std::string rows;
    EXPECT_FALSE(cluster.Sql("records", "SET ROLE dock1; CREATE TABLE public.elsewhere (x int)", rows));
}

// An SQLite file that cannot take a record: a message naming the file and
// SQLite's reason, nothing acknowledged lost; once it can, the rest comes.
TEST_F(DatabaseEndToEnd, SqliteFullReadOnlyOrLocked)
{
    enum class Fault { Full, ReadOnly, Locked };
    struct Case {
        const char* what;
        Fault fault;
        const char* reason;   // SQLite's words
        bool beforeTransfer;  // refused before any record
    };
    const Case cases[] = {
        {"full disk", Fault::Full, "disk", false},
        {"read-only file", Fault::ReadOnly, "readonly database", true},
        {"locked by another writer", Fault::Locked, "database is locked", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("records.sqlite"));
        const std::string target = "sqlite:" + file.toStdString();
        const std::vector<std::string> records = MakeRecords(c.what[0] == 'f'   ? "F"
                                                             : c.what[0] == 'r' ? "O"
                                                                                : "L",
                                                             300);
        auto standIn = StandIn(records, QStringLiteral("tty") + QString::fromLatin1(c.what).left(4));
        const QStringList args = Into(target, QStringLiteral("tty") + QString::fromLatin1(c.what).left(4));
        // The table is made first, by a receive of nothing.
        {
            auto empty = StandIn({}, QStringLiteral("empty"));
            EXPECT_TRUE(Says(Receiver(folder, Into(target, QStringLiteral("empty"))).Run(), "No data received!"));
        }

        Receiver receiver(folder, args);
        QString lockName;
        if (c.fault == Fault::Full) {
            receiver.LimitFileSize(static_cast<rlim_t>(QFileInfo(file).size() + 64 * 1024));
        } else if (c.fault == Fault::ReadOnly) {
            ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0444), 0);
            if (::geteuid() == 0) {
                // Root writes any file: the receiver runs as a user who
                // may read the database but not write it.
                ASSERT_EQ(::chmod(folder.path().toLocal8Bit().constData(), 0755), 0);
                ASSERT_EQ(::chmod(standIn->Path().c_str(), 0666), 0);
                receiver.AsUser(QStringLiteral("nobody"));
            }
        }
        receiver.Start();
        if (c.fault == Fault::Locked) {
            // Another writer takes the database once records flow, and holds it.
            QElapsedTimer waited;
            waited.start();
            while (SqliteRows(file).size() < 30 && waited.elapsed() < 30000)
                QThread::msleep(10);
            lockName = QStringLiteral("writer");
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery lock(db);
            ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << lock.lastError().text().toStdString();
        }
        const ToolRun failed = receiver.Finish();
        if (!lockName.isEmpty()) {
            QSqlDatabase::database(lockName).rollback();
            QSqlDatabase::database(lockName).close();
            QSqlDatabase::removeDatabase(lockName);
        }
        EXPECT_EQ(failed.exitCode, 1) << failed.out << failed.err;
        EXPECT_TRUE(Says(failed, file.toStdString() + ": ")) << failed.err;
        EXPECT_TRUE(Says(failed, c.reason)) << failed.err;
        EXPECT_TRUE(Says(failed, c.beforeTransfer ? "The database for the received data cannot be opened."
                                                  : "A record could not be stored in the database"))
            << failed.err;
        const std::size_t storedBefore = SqliteRows(file).size();
        if (c.beforeTransfer)
            EXPECT_EQ(storedBefore, 0u);
        else
            EXPECT_GT(storedBefore, 0u);
        EXPECT_LT(storedBefore, records.size());

        ::chmod(file.toLocal8Bit().constData(), 0644);
        ASSERT_TRUE(ReceiveUntilEmpty(folder, args));
        ExpectEveryRecordStored(SqliteRows(file), records, 1);
    }
}

}  // namespace
}  // namespace kestrin
