/*
 * Runs a PostgreSQL server of the test's own and lets tests talk to it through psql. Start makes
 * the cluster only on its first success: it finds initdb and pg_ctl, fills a temporary folder with
 * a password file, runs initdb there and picks a port. Every later Start only launches pg_ctl
 * again with the same folder and port. Every outside program (initdb, pg_ctl, psql) goes through
 * Run, which puts its failure in error_. Sql, Script and Value reach the server over the socket in
 * that folder, and the destructor stops a server that is still running before folder_ is removed.
 */
#include "tests/support/PgCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrin::test {

namespace {

// The account Run uses, through runuser, for initdb and pg_ctl when the tests run as root.
constexpr char kServerUser[] = "nobody";

// The folder of initdb and pg_ctl: Debian keeps them per version under
// /usr/lib/postgresql; elsewhere they are on the PATH.
std::string FindBinaries()
{
    namespace fs = std::filesystem;
    // With the error_code overloads, a missing /usr/lib/postgresql gives an empty loop instead of
    // an exception, so the search falls through to the PATH.
    std::error_code error;
    std::vector<std::pair<int, std::string>> found;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb", error) && fs::exists(bin / "pg_ctl", error))
            found.emplace_back(std::atoi(entry.path().filename().c_str()), bin.string());
    }
    if (!found.empty())
        return std::max_element(found.begin(), found.end())->second;
    // On the PATH only initdb is looked up; pg_ctl is expected in the same folder. An empty result
    // makes Start fail.
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? std::string() : QFileInfo(initdb).absolutePath().toStdString();
}

int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

}  // namespace

PgCluster::PgCluster() = default;

// Immediate mode ends the server at once. The destructor body runs before folder_ is destroyed, so
// the server stops before its folder is removed.
PgCluster::~PgCluster()
{
    if (running_)
        Stop("immediate");
}

// When asServerUser is set and the tests run as root, the program runs as "runuser -u nobody --
// path args…". Standard output is handed back; standard error only reaches error_ on failure.
bool PgCluster::Run(const std::string& program, const QStringList& args, bool asServerUser, std::string* output)
{
    QProcess process;
    const QString path = QString::fromStdString(binaries_ + "/" + program);
    if (asServerUser && asNobody_) {
        process.setProgram(QStringLiteral("runuser"));
        process.setArguments(
            QStringList{QStringLiteral("-u"), QString::fromLatin1(kServerUser), QStringLiteral("--"), path} + args);
    } else {
        process.setProgram(path);
        process.setArguments(args);
    }
    // folder_ exists only after Start has made it, so Start must come first.
    process.setWorkingDirectory(folder_->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL=C keeps the tools' messages in one language. Removing PGPASSWORD keeps a password set
    // by the caller's environment from reaching the programs.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("PGPASSWORD"));
    process.setProcessEnvironment(env);
    process.start();
    if (!process.waitForStarted(10000)) {
        error_ = process.program().toStdString() + " does not start: " + process.errorString().toStdString();
        return false;
    }
    process.waitForFinished(120000);
    const std::string out = process.readAllStandardOutput().toStdString();
    if (output)
        *output = out;
    // A crash and a nonzero exit code both count as failure; error_ then holds standard error
    // followed by standard output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = program + " failed: " + process.readAllStandardError().toStdString() + out;
        return false;
    }
    return true;
}

bool PgCluster::Start()
{
    if (running_)
        return true;
    // made_ turns true only after initdb succeeds, so a failure earlier than that makes the next
    // Start build again from the beginning.
    if (!made_) {
        binaries_ = FindBinaries();
        if (binaries_.empty()) {
            error_ = "PostgreSQL's initdb and pg_ctl are not installed (Debian: apt-get install postgresql)";
            return false;
        }
        // QTemporaryDir replaces the XXXXXX with random characters and removes the folder when it
        // is destroyed.
        folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestrin-pg-XXXXXX"));
        if (!folder_->isValid()) {
            error_ = "no temporary folder: " + folder_->errorString().toStdString();
            return false;
        }
        const std::string top = folder_->path().toStdString();
        dataFolder_ = top + "/data";
        socketFolder_ = top;
        logFile_ = top + "/server.log";
        const std::string passwordFile = top + "/password";
        {
            QFile file(QString::fromStdString(passwordFile));
            // initdb reads this file through --pwfile and gives its text to the role kUser as the
            // password needed over TCP.
            if (!file.open(QIODevice::WriteOnly) || file.write(kPassword) < 0) {
                error_ = "cannot write " + passwordFile;
                return false;
            }
        }
        // PostgreSQL refuses to run as root: the folder goes to an
        // unprivileged user, who runs initdb and the server.
        asNobody_ = ::geteuid() == 0;
        if (asNobody_) {
            const passwd* user = ::getpwnam(kServerUser);
            if (!user) {
                error_ = std::string("run as root, the server needs the user ") + kServerUser + ", which is missing";
                return false;
            }
            // The unprivileged user must own the top folder so that initdb can make the data
            // folder in it, and must own the password file so that it can read it.
            for (const std::string& path : {top, passwordFile}) {
                if (::chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) {
                    error_ = "cannot give " + path + " to " + kServerUser;
                    return false;
                }
            }
        }
        // Local socket logins are trusted, TCP logins need scram-sha-256; UTF8 and the C locale
        // keep sorting and text the same on every machine.
        if (!Run("initdb",
                 {QStringLiteral("-D"), QString::fromStdString(dataFolder_), QStringLiteral("-U"),
                  QString::fromLatin1(kUser), QStringLiteral("--pwfile"), QString::fromStdString(passwordFile),
                  QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                  QStringLiteral("--no-sync")},
                 true))
            return false;
        made_ = true;
        // The port is picked once and kept for every restart, so URIs made earlier stay valid.
        port_ = FreePort();
        if (port_ == 0) {
            error_ = "no free port on 127.0.0.1";
            return false;
        }
    }
    // settings_ is appended last, each part as " -c x". After AddSetting("fsync=off") the options
    // end "-c fsync=on -c fsync=off", and the later value takes effect.
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k '%2' -c shared_buffers=16MB "
                                           "-c max_connections=40 -c fsync=on%3")
                                .arg(port_)
                                .arg(QString::fromStdString(socketFolder_))
                                .arg(QString::fromStdString(settings_));
    // -w waits up to the 60 seconds of -t for the server to accept connections; when it does not,
    // the server log is added to error_.
    if (!Run("pg_ctl",
             {QStringLiteral("-D"), QString::fromStdString(dataFolder_), QStringLiteral("-l"),
              QString::fromStdString(logFile_), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
              QStringLiteral("-o"), options, QStringLiteral("start")},
             true)) {
        QFile log(QString::fromStdString(logFile_));
        if (log.open(QIODevice::ReadOnly))
            error_ += "\nserver log:\n" + log.readAll().toStdString();
        return false;
    }
    running_ = true;
    return true;
}

bool PgCluster::Stop(const char* mode)
{
    if (!running_)
        return true;
    // running_ stays true when pg_ctl fails, so the destructor tries again to stop the server.
    const bool ok = Run("pg_ctl",
                        {QStringLiteral("-D"), QString::fromStdString(dataFolder_), QStringLiteral("-m"),
                         QString::fromLatin1(mode), QStringLiteral("-w"), QStringLiteral("stop")},
                        true);
    running_ = !ok;
    return ok;
}

bool PgCluster::CreateDatabase(const std::string& name)
{
    std::string rows;
    // Only an absent database is created: a database "app" that exists gives rows "1", and the
    // function returns true without a CREATE.
    if (!Sql("postgres", "SELECT 1 FROM pg_database WHERE datname = '" + name + "'", rows))
        return false;
    return !rows.empty() || Sql("postgres", "CREATE DATABASE \"" + name + "\"", rows);
}

std::string PgCluster::SocketUri(const std::string& database, const std::string& user) const
{
    return "postgresql://" + user + "@/" + database + "?host=" + socketFolder_ + "&port=" + std::to_string(port_);
}

std::string PgCluster::TcpUri(const std::string& database, const std::string& user) const
{
    return "postgresql://" + user + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

QStringList PgCluster::PsqlArguments(const std::string& database) const
{
    // -X skips the user's psqlrc, and ON_ERROR_STOP=1 makes an SQL error end psql with a nonzero
    // code, which Run reports as failure.
    return {QStringLiteral("-X"), QStringLiteral("-q"),
            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-h"), QString::fromStdString(socketFolder_),
            QStringLiteral("-p"), QString::number(port_),
            QStringLiteral("-U"), QString::fromLatin1(kUser),
            QStringLiteral("-d"), QString::fromStdString(database)};
}

bool PgCluster::Sql(const std::string& database, const std::string& sql, std::string& rows)
{
    // -A (unaligned) and -t (rows only) make "SELECT 1, 2" print "1|2". The trailing newline is
    // trimmed below.
    if (!Run("psql",
             PsqlArguments(database) + QStringList{QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"),
                                                   QString::fromStdString(sql)},
             false, &rows))
        return false;
    while (!rows.empty() && rows.back() == '\n')
        rows.pop_back();
    return true;
}

bool PgCluster::Script(const std::string& database, const std::string& script)
{
    // Each call overwrites the same script.sql in the cluster's folder.
    const QString path = folder_->filePath(QStringLiteral("script.sql"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script.data(), script.size()) < 0) {
        error_ = "cannot write " + path.toStdString();
        return false;
    }
    file.close();
    return Run("psql", PsqlArguments(database) + QStringList{QStringLiteral("-f"), path}, false);
}

std::string PgCluster::Value(const std::string& database, const std::string& sql)
{
    std::string rows;
    if (!Sql(database, sql, rows))
        return "?";
    // With a single row, find gives npos and substr returns the whole text; an empty result gives
    // "".
    return rows.substr(0, rows.find('\n'));
}

PgCluster& SharedPgCluster()
{
    // Made on the first call and destroyed at program exit, and its destructor stops a running
    // server then.
    static PgCluster cluster;
    return cluster;
}

}  // namespace kestrin::test
