#include "session/DatabaseTarget.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace kestrin {

namespace {

constexpr std::string_view kSqlite = "sqlite:";
// Both schemes are taken alike.
constexpr std::array<std::string_view, 2> kPostgres = {"postgresql://", "postgres://"};

// libpq's parameters that a URI may set; a password is not among them.
constexpr std::array<std::string_view, 17> kParameters = {
    "host",
    "hostaddr",
    "port",
    "dbname",
    "user",
    "passfile",
    "connect_timeout",
    "application_name",
    "options",
    "sslmode",
    "sslrootcert",
    "sslcert",
    "sslkey",
    "sslcrl",
    "target_session_attrs",
    "keepalives",
    "keepalives_idle",
};

constexpr char kPasswordRefused[] =
    "a password does not go into the connection: put it into ~/.pgpass (or PGPASSFILE, or PGPASSWORD)";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character is no hex digit.
    return -1;
}

bool PercentDecode(std::string_view in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // A % needs two more characters: "%4" at the end fails, while "%41" gives 'A'.
        if (i + 2 >= in.size())
            return false;
        const int high = HexDigit(in[i + 1]);
        const int low = HexDigit(in[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // A value that decodes to a NUL byte, such as "%00", is refused.
    return out.find('\0') == std::string::npos;
}

bool ParsePort(std::string_view text, int& port)
{
    // At most five digits keeps stoi from overflowing; the range check then refuses 0 and 65536.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535;
}

// A value as libpq's connection string quotes it. Qt turns every ';' of its
// connect options into a blank, so a value may hold none.
bool QuoteOption(std::string_view name, std::string_view value, std::string& option)
{
    if (value.find(';') != std::string_view::npos)
        return false;
    // With name sslmode and value a'b this gives sslmode='a\'b'; backslashes are escaped the same
    // way.
    option = std::string(name) + "='";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            option += '\\';
        option += c;
    }
    option += '\'';
    return true;
}

bool ParseSqlite(std::string_view rest, DatabaseTarget& target, std::string& error)
{
    if (rest.starts_with("//"))
        rest.remove_prefix(2);  // sqlite:///folder/file
    if (rest.empty()) {
        error = "sqlite: needs the path of the database file";
        return false;
    }
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(std::string(rest)), failed);
    target.kind = DatabaseTarget::Kind::Sqlite;
    // When absolute fails, the path is kept as written; otherwise "." and ".." parts are resolved
    // by text alone, without looking at the disk.
    target.path = failed ? std::string(rest) : full.lexically_normal().native();
    return true;
}

bool ParsePostgres(std::string_view text, std::string_view rest, DatabaseTarget& target, std::string& error)
{
    target.kind = DatabaseTarget::Kind::PostgreSql;
    std::string_view query;
    // The query is cut off first, so a '/' or '@' inside it is not read as part of the host or the
    // path.
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    std::string_view authority = rest;
    std::string_view path;
    // Everything after the first '/' is the database name.
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        authority = rest.substr(0, slash);
        path = rest.substr(slash + 1);
    }
    // The last '@' ends the user part.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
        // Any ':' in the user part means a password, even an empty one, and is refused.
        if (userInfo.find(':') != std::string_view::npos) {
            error = kPasswordRefused;
            return false;
        }
        if (!PercentDecode(userInfo, target.user)) {
            error = "the user name in " + WithoutPassword(text) + " is not well written";
            return false;
        }
    }
    std::string_view hostText = authority;
    std::string_view portText;
    // A bracketed host, as for IPv6 addresses, may hold ':' itself: [::1]:5433 gives host ::1 and
    // port 5433.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "an address in [ ] lacks its ]";
            return false;
        }
        hostText = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                error = "the host is not well written";
                return false;
            }
            portText = after.substr(1);
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        // Otherwise the last ':' splits off the port: h:5433 gives host h and port 5433.
        hostText = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    }
    if (hostText.find(',') != std::string_view::npos) {
        error = "one host, please: a list of hosts is not taken";
        return false;
    }
    if (!PercentDecode(hostText, target.host) || !PercentDecode(path, target.database)) {
        error = "the host or the database name is not well written";
        return false;
    }
    // An empty port leaves target.port as it was.
    if (!portText.empty() && !ParsePort(portText, target.port)) {
        error = "the port is a number from 1 to 65535";
        return false;
    }

    bool timeoutGiven = false;
    // Items are split at '&', and empty items such as the one in "a=1&&b=2" are skipped.
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty())
            continue;
        const auto eq = item.find('=');
        std::string name;
        std::string value;
        if (eq == std::string_view::npos || !PercentDecode(item.substr(0, eq), name) ||
            !PercentDecode(item.substr(eq + 1), value)) {
            error = "a parameter is not written name=value";
            return false;
        }
        if (name == "password") {
            error = kPasswordRefused;
            return false;
        }
        // Names are checked after decoding, against the list above.
        if (std::find(kParameters.begin(), kParameters.end(), name) == kParameters.end()) {
            error = "libpq knows no parameter " + name + " (or it is not taken here)";
            return false;
        }
        // Parameters are read after the authority, so host, port, dbname and user given here
        // replace what the authority set.
        if (name == "host") {
            target.host = value;
        } else if (name == "port") {
            if (!ParsePort(value, target.port)) {
                error = "the port is a number from 1 to 65535";
                return false;
            }
        } else if (name == "dbname") {
            target.database = value;
        } else if (name == "user") {
            target.user = value;
        } else {
            std::string option;
            if (!QuoteOption(name, value, option)) {
                error = "the value of " + name + " may not hold a ;";
                return false;
            }
            // Other parameters become option strings in the order given.
            target.options.push_back(option);
            timeoutGiven = timeoutGiven || name == "connect_timeout";
        }
    }
    // kDefaultConnectTimeout applies only when no connect_timeout was given.
    if (!timeoutGiven)
        target.options.push_back("connect_timeout='" + std::to_string(kDefaultConnectTimeout) + "'");
    return true;
}

}  // namespace

std::string DatabaseTarget::Name() const
{
    if (kind == Kind::Sqlite)
        return path;
    std::string name = "postgresql://";
    if (!user.empty())
        name += user + "@";
    // A host holding '/' would be read back as part of the path, so it is written as a host=
    // parameter after the database instead.
    if (host.find('/') != std::string::npos) {
        name += "/" + database + "?host=" + host;
        if (port > 0)
            name += "&port=" + std::to_string(port);
        return name;
    }
    name += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port > 0)
        name += ":" + std::to_string(port);
    return name + "/" + database;
}

bool ParseDatabaseTarget(std::string_view text, DatabaseTarget& target, std::string& error)
{
    // Reset first, so a failed parse leaves no fields from an earlier target.
    target = DatabaseTarget();
    error.clear();
    // Blanks and tabs around the text are ignored.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.starts_with(kSqlite))
        return ParseSqlite(text.substr(kSqlite.size()), target, error);
    for (std::string_view scheme : kPostgres)
        if (text.starts_with(scheme))
            return ParsePostgres(text, text.substr(scheme.size()), target, error);
    error = "a database is sqlite:PATH or postgresql://...";
    return false;
}

std::string WithoutPassword(std::string_view uri)
{
    std::size_t start = std::string_view::npos;
    for (std::string_view scheme : kPostgres)
        if (uri.starts_with(scheme))
            start = scheme.size();
    // Texts of any other scheme, sqlite: among them, come back unchanged.
    if (start == std::string_view::npos)
        return std::string(uri);
    // The authority ends at the first '/' or '?' after the scheme, or at the end.
    const std::size_t end = std::min(uri.find_first_of("/?", start), uri.size());
    const std::string_view authority = uri.substr(start, end - start);
    const auto at = authority.rfind('@');
    std::string out(uri.substr(0, start));
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        // Only what comes before the first ':' of the user part is kept, then the '@' and the host
        // follow.
        out += userInfo.substr(0, userInfo.find(':'));
        out += authority.substr(at);
    } else {
        out += authority;
    }
    // A password among the parameters goes too.
    std::string_view rest = uri.substr(end);
    const auto q = rest.find('?');
    out += rest.substr(0, q);
    if (q == std::string_view::npos)
        return out;
    std::string_view query = rest.substr(q + 1);
    std::string kept;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.starts_with("password=") || item.empty())
            continue;
        kept += kept.empty() ? "" : "&";
        kept += item;
    }
    if (!kept.empty())
        out += "?" + kept;
    return out;
}

}  // namespace kestrin
