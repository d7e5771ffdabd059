/*
 * Derives table and column names for received records and hands RecordDatabase's work to an engine
 * from the link system, loaded on the first Open and kept. FormColumns turns a form's layout into
 * unique, length-limited columns followed by the bookkeeping ones. FormTableName, TableBaseName
 * and ProjectTables name the tables. Until an engine exists, the accessors answer from error_ or
 * from static empty values.
 */
#include "link/RecordDatabase.h"

#include "link/LinkSystem.h"
#include "text/TextCodec.h"

#include <set>

namespace kestrin {

namespace {

// The limit counts UTF-8 bytes, so FitIdentifier measures the encoded name, not its characters.
constexpr qsizetype kIdentifierMax = 63;  // PostgreSQL's limit, in bytes

// `name` cut so that `suffix` after it fits the identifier limit.
QString FitIdentifier(const QString& name, const QString& suffix = {})
{
    QString fitted = name;
    // Characters are cut from the end of `name` one at a time, and the suffix itself is never cut.
    // For example, a 70-character ASCII name with suffix " 2" keeps 61 characters.
    while (!fitted.isEmpty() && (fitted + suffix).toUtf8().size() > kIdentifierMax)
        fitted.chop(1);
    return fitted + suffix;
}

QString Decoded(std::string_view bytes, const TextCodec* codec)
{
    // Used when no code page is given.
    static const TextCodec plain;
    return (codec ? *codec : plain).ToQt(bytes);
}

}  // namespace

std::vector<SqlColumn> FormColumns(const RecordLayout& layout, const TextCodec* codec)
{
    std::vector<SqlColumn> columns;
    // Names are compared in lower case, and the set starts with the bookkeeping names, so a field
    // named "Seq" becomes "Seq 2".
    std::set<QString> taken;
    for (const SqlColumn& column : BookkeepingColumns())
        taken.insert(column.name.toLower());
    for (const RecordField& field : layout.fields) {
        QString name = Decoded(field.name, codec);
        // Control characters (below 0x20, and DEL) become blanks.
        for (QChar& c : name)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char(' ');
        QString unique = FitIdentifier(name);
        // Each candidate is fitted again from the whole name, so " 2", " 3" and so on stay on even
        // when the name is at the limit.
        for (int n = 2; taken.count(unique.toLower()) != 0; ++n)
            unique = FitIdentifier(name, QStringLiteral(" %1").arg(n));
        taken.insert(unique.toLower());
        // Date and time parts are tested before IsStamp, and any stamp wins over a number type.
        SqlColumnType type = SqlColumnType::Text;
        if (field.stamp == StampPart::Date)
            type = SqlColumnType::Date;
        else if (field.stamp == StampPart::Time)
            type = SqlColumnType::Time;
        else if (field.IsStamp())
            type = SqlColumnType::Timestamp;
        else if (field.type == ColumnType::Number)
            type = SqlColumnType::Number;
        columns.push_back({unique, type});
    }
    for (const SqlColumn& column : BookkeepingColumns())
        columns.push_back(column);
    return columns;
}

QString FormTableName(std::string_view projectPath, int form)
{
    return QString::fromStdString(TableBaseName(projectPath)) + QStringLiteral("_form%1").arg(form);
}

const std::vector<SqlColumn>& BookkeepingColumns()
{
    static const std::vector<SqlColumn> columns = {
        {QStringLiteral("received_at"), SqlColumnType::Timestamp},
        {QStringLiteral("station"), SqlColumnType::Text},
        {QStringLiteral("transfer_id"), SqlColumnType::Text},
        {QStringLiteral("seq"), SqlColumnType::Integer},
        {QStringLiteral("raw"), SqlColumnType::Bytes},
    };
    return columns;
}

std::string TableBaseName(std::string_view projectPath)
{
    std::string_view name = projectPath;
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // The dot > 0 test keeps a name such as ".rc" whole instead of leaving it empty.
    if (const auto dot = name.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    std::string base;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z')
            base += static_cast<char>(u - 'A' + 'a');
        else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            base += c;
        else if (!base.empty() && base.back() != '_')
            base += '_';
    }
    if (base.size() > 40)
        base.resize(40);
    // This runs after the cut to 40, which can leave a trailing '_'. For example, "3 sites.prj"
    // gives "3_sites" and then "project_3_sites".
    while (!base.empty() && base.back() == '_')
        base.pop_back();
    if (base.empty())
        return "project";
    if (base.front() >= '0' && base.front() <= '9')
        base = "project_" + base;
    return base;
}

QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

RecordDatabase::RecordDatabase() = default;

RecordDatabase::~RecordDatabase()
{
    Close();
}

bool RecordDatabase::Open(const Setup& setup)
{
    // Any earlier connection is closed first. When the link system cannot be loaded, engine_ stays
    // empty and error_ holds why, so the next Open tries again. Once loaded, the engine is reused
    // and reports its own errors.
    Close();
    setup_ = setup;
    error_.clear();
    if (!engine_) {
        LinkSystem* system = LoadLinkSystem(error_);
        if (!system)
            return false;
        engine_ = system->NewRecordDatabase();
    }
    return engine_->Open(setup);
}

bool RecordDatabase::Store(std::string_view data)
{
    if (!engine_) {
        error_ = "the database is not open";
        return false;
    }
    return engine_->Store(data);
}

void RecordDatabase::Close()
{
    if (engine_)
        engine_->Close();
}

const std::string& RecordDatabase::ErrorString() const
{
    return engine_ ? engine_->ErrorString() : error_;
}

const QString& RecordDatabase::TransferId() const
{
    static const QString none;
    return engine_ ? engine_->TransferId() : none;
}

const QString& RecordDatabase::Station() const
{
    static const QString none;
    return engine_ ? engine_->Station() : none;
}

std::vector<RecordDatabase::TableCount> RecordDatabase::Counts() const
{
    return engine_ ? engine_->Counts() : std::vector<TableCount>();
}

const std::vector<std::string>& RecordDatabase::Notes() const
{
    static const std::vector<std::string> none;
    return engine_ ? engine_->Notes() : none;
}

bool TestDatabase(const DatabaseTarget& target, std::string& report)
{
    LinkSystem* system = LoadLinkSystem(report);
    return system && system->TestDatabase(target, report);
}

std::vector<QString> ProjectTables(std::string_view projectPath, const std::vector<RecordLayout>& layouts)
{
    std::vector<QString> tables;
    for (const RecordLayout& layout : layouts)
        tables.push_back(FitIdentifier(FormTableName(projectPath, layout.form)));
    tables.push_back(QString::fromLatin1(kUnmatchedTable));
    return tables;
}

bool ReadStoredLines(const DatabaseTarget& target, const std::vector<QString>& tables, std::string& bytes,
                     std::string& error)
{
    bytes.clear();
    LinkSystem* system = LoadLinkSystem(error);
    if (!system) {
        // Only a load failure gets the database's name put in front here.
        error = target.Name() + ": " + error;
        return false;
    }
    return system->ReadStoredLines(target, tables, bytes, error);
}

}  // namespace kestrin
