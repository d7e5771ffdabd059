/*
 * Converts a project's byte blocks to a JSON document and back, following the field and array
 * tables of json::ProjectLayout(). Writing compares the stored project with a new project's bytes
 * and emits only the fields that differ (or are marked always), plus the format, the code page
 * and, when it is not the usual zero run, the file trailer. Reading parses the document, then
 * DocumentScan rejects duplicate keys and raw control bytes that the Qt parser accepts. It checks
 * the format and code page, then fills a staged copy that starts from the new project's bytes. The
 * caller's content is replaced only when every check passes; any problem comes back as a located
 * message, and an empty string means success.
 */
#include "project/ProjectJson.h"

#include "project/CharacterCodeNames.h"
#include "project/ProjectJsonFields.h"
#include "text/TextCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

namespace kestrin {

namespace {

using json::ArrayLayout;
using json::Field;
using json::Kind;
using json::ObjectLayout;

// Root keys that are not layout fields; ReadObject gets them as extras so that CheckKeys lets them
// through.
constexpr char kFormatKey[] = "format";
constexpr char kCodePageKey[] = "codePage";
constexpr char kTrailerKey[] = "fileTrailer";

// Passes the size explicitly, so the view needs no terminating NUL.
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string S(const QString& s)
{
    return s.toStdString();
}

// The bit position of the mask's lowest set bit, e.g. mask 0x30 gives 4.
int Shift(const Field& f)
{
    return std::countr_zero(static_cast<unsigned>(f.mask));
}

// The largest value the mask's bits can hold, e.g. mask 0x30 gives 0x30 >> 4 = 3.
int Largest(const Field& f)
{
    return f.mask >> Shift(f);
}

// Byte kinds live in the masked bits of a single byte, so only at[0] is read.
int ValueAt(const Field& f, const Byte* at)
{
    return (at[0] & f.mask) >> Shift(f);
}

// Keeps the bits outside the mask and drops value bits that do not fit: with mask 0x30 a value of
// 5 stores (5 << 4) & 0x30 = 0x10, i.e. 1. Callers check the range first.
void SetValue(const Field& f, Byte* at, int value)
{
    at[0] = static_cast<Byte>((at[0] & ~f.mask) | ((value << Shift(f)) & f.mask));
}

bool IsByteKind(Kind kind)
{
    return kind == Kind::Number || kind == Kind::Flag || kind == Kind::Choice || kind == Kind::Code;
}

// Byte kinds take one byte; the others take width times rows bytes.
int Span(const Field& f)
{
    return IsByteKind(f.kind) ? 1 : f.width * f.rows;
}

// Byte kinds compare only their masked bits, so a change to another field sharing the byte does
// not count as a difference.
bool SameValue(const Field& f, const Byte* a, const Byte* b)
{
    if (IsByteKind(f.kind))
        return ValueAt(f, a) == ValueAt(f, b);
    return std::memcmp(a, b, static_cast<std::size_t>(Span(f))) == 0;
}

// Where the fields of one object lie: a record starts at `base`; element
// `index` of a column lies `index` widths after each field's own offset.
struct Place {
    // The offset where the record, or the whole column group, starts.
    int base = 0;
    int index = 0;
    // True when each field of an element is a column of `index`-th entries rather than part of a
    // contiguous record.
    bool column = false;
};

// Example: base 100, field offset 10, span 3, column element 2 gives 100 + 10 + 2 * 3 = 116.
int Address(const Field& f, const Place& p)
{
    return p.base + f.offset + (p.column ? p.index * Span(f) : 0);
}

// A positive recordSize means contiguous records, e.g. offset 50, recordSize 20, j = 3 gives base
// + 110; otherwise every element shares the base and is told apart by its index.
Place ElementPlace(const ArrayLayout& a, const Place& parent, int j)
{
    if (a.recordSize > 0)
        return {parent.base + a.offset + j * a.recordSize, 0, false};
    return {parent.base + a.offset, j, true};
}

// ---- values as the document writes them ----

QString HexOf(const Byte* bytes, std::size_t count)
{
    // Upper-case two-digit pairs separated by blanks, e.g. {0x00, 0x4F} gives "00 4F"; a count of
    // zero gives an empty string.
    QString hex;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            hex += QLatin1Char(' ');
        hex += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

// Drops trailing zero bytes; a field that is all zeros has length 0.
std::size_t UsedLength(const Byte* bytes, std::size_t count)
{
    while (count > 0 && bytes[count - 1] == 0)
        --count;
    return count;
}

// The text up to its NUL; bytes behind the NUL follow it (after a U+0000)
// when any is not zero; a field without a NUL ends in a U+0000.
QString TextValue(const Byte* at, int width, const TextCodec& codec, bool fills = false)
{
    const char* chars = reinterpret_cast<const char*>(at);
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t end = 0;
    while (end < w && at[end] != 0)
        ++end;
    // With no NUL, a filling field gives all `width` characters; any other field appends U+0000 as
    // a marker, which ReadText recognises so that it can store the field again without a NUL.
    if (end == w)
        return fills ? codec.ToQt({chars, w}) : codec.ToQt({chars, w}) + QChar(0);
    // Ends at the later of the NUL and the last nonzero byte, so for width 6 and "AB\0\0X\0" the
    // result keeps 5 bytes, with "X" behind the NULs.
    return codec.ToQt({chars, std::max(end, UsedLength(at, w))});
}

// Zero is "NUL", named codes go by name, and the rest by their decimal number.
QString CodeToken(Byte code)
{
    if (code == 0)
        return QStringLiteral("NUL");
    const std::string_view name = CharacterCodeName(code);
    return name.empty() ? QString::number(code) : Q(name);
}

std::optional<Byte> CodeOfToken(const QString& token)
{
    if (token == QLatin1String("NUL"))
        return Byte{0};
    if (const auto code = CharacterCodeByName(S(token)))
        return code;
    // The codes without a name (29..31) go by their number.
    bool number = false;
    const int n = token.toInt(&number);
    // A number is taken only for a code with no name, so each named code has one spelling; 0 is
    // accepted only as "NUL".
    if (number && n > 0 && n < 256 && CharacterCodeName(static_cast<Byte>(n)).empty())
        return static_cast<Byte>(n);
    return std::nullopt;
}

QJsonValue FieldValue(const Field& f, const Byte* at, const TextCodec& codec)
{
    switch (f.kind) {
    case Kind::Number: return ValueAt(f, at);
    case Kind::Flag: {
        const int v = ValueAt(f, at);
        // Values 0 and 1 become booleans; larger values from multi-bit masks stay numbers so they
        // survive a round trip.
        return v <= 1 ? QJsonValue(v == 1) : QJsonValue(v);
    }
    case Kind::Choice: {
        const int v = ValueAt(f, at);
        // Writes the name when the value indexes a non-empty name; otherwise writes the plain
        // number, which ReadField also accepts.
        if (v < static_cast<int>(f.names->size()) && !(*f.names)[static_cast<std::size_t>(v)].empty())
            return Q((*f.names)[static_cast<std::size_t>(v)]);
        return v;
    }
    // In a single-code field a zero byte is written "none", and ReadField maps "none" back to 0.
    case Kind::Code: return at[0] == 0 ? QStringLiteral("none") : CodeToken(at[0]);
    case Kind::Codes: {
        QStringList tokens;
        // Stops at the last nonzero byte; zeros before it are written as "NUL".
        for (std::size_t i = 0; i < UsedLength(at, static_cast<std::size_t>(f.width)); ++i)
            tokens << CodeToken(at[i]);
        return tokens.join(QLatin1Char(' '));
    }
    case Kind::Text: return TextValue(at, f.width, codec, f.fills);
    case Kind::TextRows: {
        QJsonArray rows;
        for (int r = 0; r < f.rows; ++r)
            rows.append(TextValue(at + r * f.width, f.width, codec));
        return rows;
    }
    // Trailing zeros are left out; ReadHex zero-fills the rest of the field.
    case Kind::Hex: return HexOf(at, UsedLength(at, static_cast<std::size_t>(f.width)));
    }
    return {};
}

// A dotted key such as "a.b" nests objects. The child is copied out, extended and put back,
// because QJsonObject::value returns a copy; siblings already in the child are kept.
void Insert(QJsonObject& object, std::string_view key, const QJsonValue& value)
{
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos) {
        object.insert(Q(key), value);
        return;
    }
    const QString head = Q(key.substr(0, dot));
    QJsonObject child = object.value(head).toObject();
    Insert(child, key.substr(dot + 1), value);
    object.insert(head, child);
}

// `fresh` holds the new project's bytes at the same layout, so a field equal there is omitted
// unless it is marked always.
QJsonObject WriteObject(const ObjectLayout& layout, const Place& place, const Byte* project, const Byte* fresh,
                        const TextCodec& codec)
{
    QJsonObject object;
    for (const Field& f : layout.fields) {
        const int at = Address(f, place);
        if (!f.always && SameValue(f, project + at, fresh + at))
            continue;
        Insert(object, f.key, FieldValue(f, project + at, codec));
    }
    for (const ArrayLayout& a : layout.arrays) {
        QJsonArray elements;
        qsizetype used = 0;
        for (int j = 0; j < a.count; ++j) {
            // An element with no differences becomes an empty object, which stays in the array as
            // a placeholder so that later entries keep their positions.
            const QJsonObject element = WriteObject(a.element, ElementPlace(a, place, j), project, fresh, codec);
            elements.append(element);
            if (!element.isEmpty())
                used = j + 1;
        }
        // Trailing empty elements are dropped: with count 5 and only element 1 differing, the
        // array is [{}, {...}].
        while (elements.size() > used)
            elements.removeLast();
        // An array with no differing element is left out entirely.
        if (used > 0)
            object.insert(Q(a.key), elements);
    }
    return object;
}

// ---- values as the document gives them ----

// The path of an object in the document and the same place in words.
struct Trail {
    std::string path;   // "forms[1].lines[2]"
    std::string where;  // "form 2 line 3"
};

// Example: path "forms[1]", key "title", where "form 2" gives "forms[1].title (form 2): " followed
// by the problem.
std::string Located(const Trail& trail, const std::string& key, const std::string& problem)
{
    std::string text = trail.path.empty() ? key : trail.path + "." + key;
    if (!trail.where.empty())
        text += " (" + trail.where + ")";
    return text + ": " + problem;
}

std::string JsonText(const QJsonValue& v)
{
    if (v.isString()) {
        // As the document writes it: escapes stand for control characters, so
        // a message holds no NUL to be cut at.
        const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        // The compact form of a one-element array is ["..."]; cutting the first and last
        // characters leaves the quoted, escaped string.
        return S(QString::fromUtf8(array.mid(1, array.size() - 2)));
    }
    if (v.isDouble())
        return S(QString::number(v.toDouble(), 'g', 15));
    if (v.isBool())
        return v.toBool() ? "true" : "false";
    if (v.isNull())
        return "null";
    return v.isArray() ? "an array" : "an object";
}

std::string ReadNumber(const Field& f, const QJsonValue& v, Byte* at)
{
    const double d = v.toDouble();
    // Rejects non-numbers, fractions, negatives and values above the mask's largest, e.g. 16 for
    // mask 0x0F.
    if (!v.isDouble() || d != std::floor(d) || d < 0 || d > Largest(f))
        return JsonText(v) + " is not a whole number from 0 to " + std::to_string(Largest(f));
    SetValue(f, at, static_cast<int>(d));
    return {};
}

// An exact match wins first; otherwise a case-insensitive match is taken only when exactly one
// name matches.
std::optional<int> MatchName(const json::Names& names, const QString& given)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && Q(names[i]) == given)
            return static_cast<int>(i);
    std::optional<int> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() || Q(names[i]).compare(given, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            return std::nullopt;  // "abcd/abcd" and "ABCD/ABCD" differ only in case
        found = static_cast<int>(i);
    }
    return found;
}

// The non-empty names, each quoted and separated by commas.
std::string ChoiceList(const json::Names& names)
{
    std::string list;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    return list;
}

std::string ReadText(const QString& given, int width, Byte* at, const TextCodec& codec, bool fills = false)
{
    std::string bytes = codec.FromQt(given);
    // When the text does not survive a round trip through the code page, this finds the first
    // character that cannot be written, keeping a surrogate pair together, so the message can name
    // it.
    if (codec.ToQt(bytes) != given) {
        for (qsizetype i = 0; i < given.size(); ++i) {
            const qsizetype n = given.at(i).isHighSurrogate() && i + 1 < given.size() ? 2 : 1;
            const QString one = given.mid(i, n);
            if (codec.ToQt(codec.FromQt(one)) != one)
                return "\"" + S(one) + "\" cannot be written in " + codec.CodePage();
            i += n - 1;
        }
    }
    const std::size_t w = static_cast<std::size_t>(width);
    // The position of the first NUL in the encoded bytes, or their size when there is none.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    // A filling field may use every byte; any other field needs room for its NUL.
    const std::size_t holds = fills ? w : w - 1;
    // Text carrying TextValue's U+0000 marker: for width 8, "ABCDEFGH" followed by U+0000 encodes
    // to 9 bytes with end 8, so the NUL is dropped and all 8 bytes are stored.
    if (end == w && bytes.size() == w + 1)
        bytes.pop_back();  // a full field without its NUL, as some files hold
    else if (end > holds)
        return "the text is " + std::to_string(end) + " characters long; the field holds " + std::to_string(holds);
    else if (bytes.size() > w)
        return "the text and the bytes behind it take " + std::to_string(bytes.size()) + " bytes; the field has " +
               std::to_string(w);
    // Zero-filled first, so a shorter text leaves no old bytes behind.
    std::memset(at, 0, w);
    std::memcpy(at, bytes.data(), bytes.size());
    return {};
}

// The bytes of hex pairs ("00 4F"), blanks between them allowed.
std::optional<QByteArray> HexBytes(const QString& given)
{
    QString digits = given;
    // Blanks are removed first; the pattern then needs an even count of hex digits. An empty
    // string matches and gives no bytes.
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression pairs(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    if (!pairs.match(digits).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

// Fewer bytes than the width are allowed; the rest of the field becomes zero.
std::string ReadHex(const QString& given, std::size_t width, Byte* at)
{
    const auto bytes = HexBytes(given);
    if (!bytes)
        return JsonText(given) + " is not a row of hex byte values (\"00 4F\")";
    if (static_cast<std::size_t>(bytes->size()) > width)
        return "it holds " + std::to_string(bytes->size()) + " bytes; the field has " + std::to_string(width);
    std::memset(at, 0, width);
    std::memcpy(at, bytes->constData(), static_cast<std::size_t>(bytes->size()));
    return {};
}

std::string ReadCodes(const QString& given, std::size_t width, Byte* at)
{
    const QStringList tokens = given.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The count is checked before anything is written. An unknown token returns after earlier
    // codes are already stored; ProjectFromJson discards its staged project on any problem.
    if (static_cast<std::size_t>(tokens.size()) > width)
        return "it holds " + std::to_string(tokens.size()) + " character codes; the field takes " +
               std::to_string(width);
    std::memset(at, 0, width);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const auto code = CodeOfToken(tokens.at(i));
        if (!code)
            return "\"" + S(tokens.at(i)) + "\" is not the name of a character code (\"Enter\", \"F1\", \"A\", \"SP\")";
        at[i] = *code;
    }
    return {};
}

// Dispatches on the field's kind and returns an empty string on success. Flag, Choice and Code
// also take a plain number, since FieldValue can write one.
std::string ReadField(const Field& f, const QJsonValue& v, Byte* at, const TextCodec& codec)
{
    const std::string range = "a number from 0 to " + std::to_string(Largest(f));
    switch (f.kind) {
    case Kind::Number: return ReadNumber(f, v, at);
    case Kind::Flag:
        if (v.isBool()) {
            SetValue(f, at, v.toBool() ? 1 : 0);
            return {};
        }
        if (v.isDouble())
            return ReadNumber(f, v, at);
        return JsonText(v) + " is neither true, false nor " + range;
    case Kind::Choice:
        if (v.isString()) {
            const auto value = MatchName(*f.names, v.toString());
            // A name whose index lies above the mask's largest value cannot be stored in the
            // field's bits.
            if (!value || *value > Largest(f))
                return "unknown value " + JsonText(v) + "; it takes " + ChoiceList(*f.names) + " or " + range;
            SetValue(f, at, *value);
            return {};
        }
        if (v.isDouble())
            return ReadNumber(f, v, at);
        return JsonText(v) + " is neither a name nor " + range;
    case Kind::Code:
        if (v.isString()) {
            const QString token = v.toString().trimmed();
            // "none" gives 0; "NUL" also gives 0, through CodeOfToken.
            const auto code = token == QLatin1String("none") ? std::optional<Byte>(0) : CodeOfToken(token);
            if (!code)
                return JsonText(v) + " is not the name of a character code (\"none\", \",\", \"HT\", \"SP\")";
            at[0] = *code;
            return {};
        }
        if (v.isDouble())
            return ReadNumber(f, v, at);
        return JsonText(v) + " is neither a character code's name nor " + range;
    case Kind::Codes:
        if (!v.isString())
            return JsonText(v) + " is not a text of character code names";
        return ReadCodes(v.toString(), static_cast<std::size_t>(f.width), at);
    case Kind::Text:
        if (!v.isString())
            return JsonText(v) + " is not a text";
        return ReadText(v.toString(), f.width, at, codec, f.fills);
    case Kind::TextRows: {
        if (!v.isArray())
            return JsonText(v) + " is not an array of texts";
        const QJsonArray rows = v.toArray();
        // Fewer rows than the group holds leave the remaining rows as they already are in the
        // project bytes.
        if (rows.size() > f.rows)
            return "it holds " + std::to_string(rows.size()) + " rows; the group has " + std::to_string(f.rows);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (!rows.at(r).isString())
                return "row " + std::to_string(r + 1) + ": " + JsonText(rows.at(r)) + " is not a text";
            const std::string problem = ReadText(rows.at(r).toString(), f.width, at + r * f.width, codec);
            if (!problem.empty())
                return "row " + std::to_string(r + 1) + ": " + problem;
        }
        return {};
    }
    case Kind::Hex:
        if (!v.isString())
            return JsonText(v) + " is not a text of hex byte values";
        return ReadHex(v.toString(), static_cast<std::size_t>(f.width), at);
    }
    return {};
}

// Follows dotted keys through nested objects; a missing key at any level gives nullopt, so
// ReadObject leaves that field unchanged.
std::optional<QJsonValue> Lookup(const QJsonObject& object, std::string_view key)
{
    const std::size_t dot = key.find('.');
    const QString head = Q(key.substr(0, dot));
    if (!object.contains(head))
        return std::nullopt;
    if (dot == std::string_view::npos)
        return object.value(head);
    return Lookup(object.value(head).toObject(), key.substr(dot + 1));
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    // True only when `s` is strictly longer than the prefix.
    return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Every key of the object (and of its nested objects) must name a field.
std::string CheckKeys(const ObjectLayout& layout, const QJsonObject& object, const std::string& prefix,
                      const Trail& trail, const std::vector<std::string>& extra)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = S(it.key());
        const std::string full = prefix.empty() ? key : prefix + "." + key;
        // Extras are skipped only at the object's own top level.
        if (prefix.empty() && std::find(extra.begin(), extra.end(), key) != extra.end())
            continue;
        const auto named = [&](const auto& list) {
            return std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.key == full; });
        };
        // Array keys are matched only at the top level, since they are never reached through a
        // dotted prefix.
        if (named(layout.fields) || (prefix.empty() && named(layout.arrays)))
            continue;
        // A key that begins some dotted field key, such as "colors" for a field "colors.back",
        // must be an object whose own keys are then checked under the full path.
        const bool parent = std::any_of(layout.fields.begin(), layout.fields.end(),
                                        [&](const Field& f) { return StartsWith(f.key, full + "."); });
        if (!parent)
            return Located(trail, full, "unknown field");
        if (!it.value().isObject())
            return Located(trail, full, JsonText(it.value()) + " is not an object");
        const std::string problem = CheckKeys(layout, it.value().toObject(), full, trail, extra);
        if (!problem.empty())
            return problem;
    }
    return {};
}

std::string ReadObject(const ObjectLayout& layout, const Place& place, const QJsonObject& object, Byte* project,
                       const TextCodec& codec, const Trail& trail, const std::vector<std::string>& extra = {})
{
    // Unknown keys are refused before any byte is written. Fields that are absent keep what the
    // project bytes already hold.
    std::string problem = CheckKeys(layout, object, {}, trail, extra);
    if (!problem.empty())
        return problem;
    for (const Field& f : layout.fields) {
        const auto value = Lookup(object, f.key);
        if (!value)
            continue;
        problem = ReadField(f, *value, project + Address(f, place), codec);
        if (!problem.empty())
            return Located(trail, f.key, problem);
    }
    for (const ArrayLayout& a : layout.arrays) {
        const QString key = Q(a.key);
        if (!object.contains(key))
            continue;
        if (!object.value(key).isArray())
            return Located(trail, a.key, JsonText(object.value(key)) + " is not an array");
        const QJsonArray elements = object.value(key).toArray();
        if (elements.size() > a.count)
            return Located(trail, a.key,
                           "it holds " + std::to_string(elements.size()) + " entries; there are " +
                               std::to_string(a.count));
        for (int j = 0; j < static_cast<int>(elements.size()); ++j) {
            const std::string item = a.key + "[" + std::to_string(j) + "]";
            if (!elements.at(j).isObject())
                return Located(trail, item, JsonText(elements.at(j)) + " is not an object");
            // Example: an empty trail, key "forms", label "form" and j = 1 give path "forms[1]"
            // and where "form 2".
            const Trail inner{trail.path.empty() ? item : trail.path + "." + item,
                              (trail.where.empty() ? "" : trail.where + " ") + a.label + " " + std::to_string(j + 1)};
            problem =
                ReadObject(a.element, ElementPlace(a, place, j), elements.at(j).toObject(), project, codec, inner);
            if (!problem.empty())
                return problem;
        }
    }
    return {};
}

// "line L, column C" of byte `offset` of the document.
std::string PlaceOf(QByteArrayView document, qsizetype offset)
{
    int line = 1;
    int column = 1;
    const qsizetype end = std::min<qsizetype>(offset, document.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (document[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ParseProblem(QByteArrayView document, const QJsonParseError& error)
{
    return PlaceOf(document, error.offset) + ": " + S(error.errorString());
}

// What QJsonDocument lets through: a key given twice in one object (it
// keeps the last) and a control byte written raw inside a string. Walks a
// document that parses, keeping the JSON path of where it is.
class DocumentScan {
public:
    explicit DocumentScan(QByteArrayView document) : doc_(document) {}

    // Scans the document once from its start; only the first problem is kept, and every loop stops
    // as soon as one is set.
    std::string Problem()
    {
        Value("");
        return problem_;
    }

private:
    void Blanks()
    {
        while (at_ < doc_.size() && (doc_[at_] == ' ' || doc_[at_] == '\t' || doc_[at_] == '\n' || doc_[at_] == '\r'))
            ++at_;
    }

    // A string from its opening quote; its text with the escapes as written.
    std::string String()
    {
        std::string text;
        // Skips the opening quote.
        ++at_;
        while (at_ < doc_.size() && problem_.empty()) {
            const char c = doc_[at_];
            if (c == '"') {
                ++at_;
                return text;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
                problem_ = PlaceOf(doc_, at_) + ": the byte " + code +
                           " stands raw inside a string; write it as \\u00" + std::string(code + 2);
                return text;
            }
            text += c;
            // The character after a backslash is copied as well, so an escaped quote does not end
            // the string.
            if (c == '\\' && at_ + 1 < doc_.size())
                text += doc_[++at_];
            ++at_;
        }
        return text;
    }

    void Value(const std::string& path)
    {
        Blanks();
        if (at_ >= doc_.size() || !problem_.empty())
            return;
        const char c = doc_[at_];
        if (c == '"') {
            String();
        } else if (c == '{') {
            Object(path);
        } else if (c == '[') {
            ++at_;
            // Each element gets its index in the path so that a duplicate key inside it can be
            // located.
            for (int i = 0; problem_.empty(); ++i) {
                Blanks();
                if (at_ < doc_.size() && doc_[at_] == ']')
                    break;
                Value(path + "[" + std::to_string(i) + "]");
                Blanks();
                if (at_ >= doc_.size() || doc_[at_] != ',')
                    break;
                ++at_;
            }
            // Steps past the closing bracket.
            ++at_;
        } else {
            // Numbers, true, false and null are skipped up to the next delimiter; the Qt parser
            // has already checked them.
            while (at_ < doc_.size() && !std::strchr(",]} \t\r\n", doc_[at_]))
                ++at_;
        }
    }

    void Object(const std::string& path)
    {
        ++at_;
        std::set<std::string> keys;
        while (problem_.empty()) {
            Blanks();
            if (at_ >= doc_.size() || doc_[at_] != '"')
                break;
            const std::string key = String();
            const std::string inner = path.empty() ? key : path + "." + key;
            if (problem_.empty() && !keys.insert(key).second)
                problem_ = inner + ": the key \"" + key + "\" is given a second time in the same object";
            Blanks();
            // Skipped without a check, which relies on the document having already parsed.
            ++at_;  // the colon
            Value(inner);
            Blanks();
            if (at_ >= doc_.size() || doc_[at_] != ',')
                break;
            ++at_;
        }
        // Steps past the closing brace.
        ++at_;
    }

    QByteArrayView doc_;
    qsizetype at_ = 0;
    std::string problem_;
};

}  // namespace

QByteArray ProjectToJson(const ProjectFileContent& content, const Project& newProject, const TextCodec& codec)
{
    // Only fields that differ from the new project's bytes are written, so an unchanged project
    // gives little more than the root keys.
    QJsonObject root = WriteObject(json::ProjectLayout(), {}, content.project.Bytes(), newProject.Bytes(), codec);
    root.insert(QLatin1String(kFormatKey), QLatin1String(kProjectJsonFormat));
    root.insert(QLatin1String(kCodePageKey), QLatin1String(codec.CodePage()));
    // The trailer is written only when it differs from the default run of kFileTrailerSize zero
    // bytes.
    if (content.trailer != std::string(kFileTrailerSize, '\0'))
        root.insert(QLatin1String(kTrailerKey),
                    HexOf(reinterpret_cast<const Byte*>(content.trailer.data()), content.trailer.size()));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::string ProjectFromJson(QByteArrayView document, const Project& newProject, const TextCodec& codec,
                            ProjectFileContent& content)
{
    // Dropped before parsing, since a byte order mark is not valid JSON.
    if (document.startsWith("\xEF\xBB\xBF"))
        document = document.sliced(3);  // the byte order mark some editors put first
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return ParseProblem(document, error);
    // Runs after parsing because QJsonDocument accepts a key given twice, keeping the last, and a
    // raw control byte in a string.
    if (const std::string problem = DocumentScan(document).Problem(); !problem.empty())
        return problem;
    if (!parsed.isObject())
        return "the document is not a JSON object ({ ... })";
    const QJsonObject root = parsed.object();

    // An absent format key is accepted; a present one must match exactly.
    if (root.contains(QLatin1String(kFormatKey)) &&
        root.value(QLatin1String(kFormatKey)).toString() != QLatin1String(kProjectJsonFormat))
        return std::string(kFormatKey) + ": " + JsonText(root.value(QLatin1String(kFormatKey))) +
               " is not this program's project document (\"" + kProjectJsonFormat + "\")";

    // A copy, so that selecting the document's code page leaves the caller's codec unchanged.
    TextCodec textCodec = codec;
    if (root.contains(QLatin1String(kCodePageKey)) &&
        !textCodec.SelectCodePage(S(root.value(QLatin1String(kCodePageKey)).toString())))
        return std::string(kCodePageKey) + ": " + JsonText(root.value(QLatin1String(kCodePageKey))) +
               " is not a code page of this program (\"windows-1252\", \"windows-1250\")";

    auto staged = std::make_unique<ProjectFileContent>();
    // Starts from the new project, so every field the document leaves out takes the new project's
    // value.
    staged->project = newProject;
    // Without the key, the staged content keeps the default zero trailer; an empty string gives an
    // empty trailer.
    if (root.contains(QLatin1String(kTrailerKey))) {
        const QJsonValue trailer = root.value(QLatin1String(kTrailerKey));
        const auto bytes = trailer.isString() ? HexBytes(trailer.toString()) : std::nullopt;
        if (!bytes)
            return std::string(kTrailerKey) + ": " + JsonText(trailer) + " is not a row of hex byte values";
        if (static_cast<std::size_t>(bytes->size()) > kMaxFileTrailer)
            return std::string(kTrailerKey) + ": it holds " + std::to_string(bytes->size()) +
                   " bytes; a project file ends at most " + std::to_string(kMaxFileTrailer) + " bytes after its blocks";
        staged->trailer.assign(bytes->constData(), static_cast<std::size_t>(bytes->size()));
    }

    // Checks and reads every layout field into the staged bytes, with the three root keys allowed
    // as extras.
    const std::string problem = ReadObject(json::ProjectLayout(), {}, root, staged->project.Bytes(), textCodec, {},
                                           {kFormatKey, kCodePageKey, kTrailerKey});
    if (!problem.empty())
        return problem;
    // Checked after reading, so a versionTag given in the document must still equal kVersionTag.
    if (std::memcmp(staged->project.versionTag, kVersionTag, sizeof staged->project.versionTag) != 0)
        return std::string("versionTag: a project file of this program carries \"") + kVersionTag + "\"";
    // The caller's content changes only here, after every check has passed.
    content = *staged;
    return {};
}

}  // namespace kestrin
