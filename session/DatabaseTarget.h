#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// A database that received records go to: an SQLite file ("sqlite:PATH") or
// a PostgreSQL server (a "postgresql://" connection URI). A password never
// comes with it: libpq takes it from ~/.pgpass, PGPASSFILE or PGPASSWORD,
// so it is neither kept in the settings nor shown in a message.
struct DatabaseTarget {
    enum class Kind { Sqlite, PostgreSql };
    Kind kind = Kind::Sqlite;

    std::string path;  // SQLite: the database file, made absolute

    // PostgreSQL, from the URI (empty or -1 where the URI leaves it to libpq).
    std::string user;
    std::string host;  // a name, an address, or a folder holding the server's socket
    int port = -1;
    std::string database;
    // libpq's own parameters from the URI's query, "name=value" each.
    std::vector<std::string> options;

    // How messages name it: the file's path, or the URI as given.
    std::string Name() const;
};

// Seconds libpq waits for a server that does not answer, unless the URI
// sets connect_timeout.
constexpr int kDefaultConnectTimeout = 10;

// Reads "sqlite:PATH" (PATH relative to the working folder) or
// "postgresql://[user@][host][:port][/database][?name=value&...]" (also
// "postgres://"; host may be "[address]", and a socket folder may come as
// ?host=/folder). False with `error` saying what is wrong; a URI that
// carries a password is refused, and `error` never repeats it.
bool ParseDatabaseTarget(std::string_view text, DatabaseTarget& target, std::string& error);

// `uri` without the password it may carry ("postgresql://user:secret@h/db"
// gives "postgresql://user@h/db"); anything else as it is.
std::string WithoutPassword(std::string_view uri);

}  // namespace kestrin
