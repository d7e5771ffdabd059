#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace kestrin::test {

// A PostgreSQL server of the test's own: initdb into a temporary folder,
// then pg_ctl with its socket in that folder and a free port on 127.0.0.1.
// Run as root, the server runs as the unprivileged user "nobody" (through
// runuser), which owns the folder. Local socket connections need no
// password; over TCP the role "kestrin" has kPassword. Stopped and removed
// when it goes.
class PgCluster {
public:
    static constexpr char kUser[] = "kestrin";
    static constexpr char kPassword[] = "kestrin-test-secret";

    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // A setting for the server from its next start on ("fsync=off").
    void AddSetting(const std::string& setting) { settings_ += " -c " + setting; }
    // Makes the cluster on the first start. False with Error() saying why.
    bool Start();
    // "fast" disconnects the clients and shuts down cleanly; "immediate"
    // ends the server at once, as a crash does.
    bool Stop(const char* mode = "fast");
    bool Running() const { return running_; }
    const std::string& Error() const { return error_; }

    const std::string& SocketFolder() const { return socketFolder_; }
    int Port() const { return port_; }
    // A database of that name, made when missing.
    bool CreateDatabase(const std::string& name);
    // Connection URIs: through the socket, or over TCP (where a password is needed).
    std::string SocketUri(const std::string& database, const std::string& user = kUser) const;
    std::string TcpUri(const std::string& database, const std::string& user = kUser) const;

    // Runs `sql` through psql (an independent client) in `database`; the
    // rows come back one a line, columns joined by '|'. False with Error().
    bool Sql(const std::string& database, const std::string& sql, std::string& rows);
    // Runs a psql script (several statements, psql's own commands such as
    // \c) in `database`, stopping at the first error. False with Error().
    bool Script(const std::string& database, const std::string& script);
    // The first row's first column of a query, or "?" after an error.
    std::string Value(const std::string& database, const std::string& sql);

private:
    bool Run(const std::string& program, const QStringList& args, bool asServerUser, std::string* output = nullptr);
    // psql's options for `database` as the test's role, stopping at an error.
    QStringList PsqlArguments(const std::string& database) const;

    std::unique_ptr<QTemporaryDir> folder_;
    std::string binaries_;
    std::string dataFolder_;
    std::string socketFolder_;
    std::string logFile_;
    int port_ = 0;
    bool made_ = false;
    bool running_ = false;
    bool asNobody_ = false;
    std::string settings_;
    std::string error_;
};

// One cluster for all the tests of a program, started on first use.
PgCluster& SharedPgCluster();

}  // namespace kestrin::test
