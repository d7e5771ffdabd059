/*
 * Builds the plain-text report that `info` prints about a loaded project. The report starts with
 * the layout that was read and the system settings, then lists used forms with their lines and
 * switched-on properties, used menus with their named items, and lookups with their fields, and
 * ends with the barcode summary. Most names come from the text catalogue by fixed ids and pass
 * through the codec. Stored values outside a known range are printed as plain numbers. Unused
 * forms, menus and lookups are skipped, and each section prints its header once or "none".
 */
#include "tools/ProjectSummary.h"

#include "tools/BarcodeSummary.h"

#include "editors/FieldProperties.h"
#include "editors/LookupRules.h"
#include "project/CharacterCodeNames.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QStringList>

namespace kestrin::tool {

namespace {

QString Quoted(std::string_view text, const TextCodec& codec)
{
    // The text is wrapped as it is; any quote characters inside it are not escaped.
    return QLatin1Char('"') + codec.ToQt(text) + QLatin1Char('"');
}

QString ListText(int id, TextCatalogue& catalogue, const TextCodec& codec)
{
    // Every catalogue lookup in this file goes through here as a ListEntry text.
    return codec.ToQt(catalogue.LoadText(id, TextKind::ListEntry));
}

QString DataTypeName(int type, TextCatalogue& catalogue, const TextCodec& codec)
{
    // Type 0 maps to 1211 and types 1..14 map to 1331..1344, so type 3 uses 1333; any other value
    // prints as "type N".
    if (type == 0)
        return ListText(1211, catalogue, codec);
    if (type >= 1 && type <= 14)
        return ListText(1330 + type, catalogue, codec);
    return QStringLiteral("type %1").arg(type);
}

QString LookupFieldName(int value, TextCatalogue& catalogue, const TextCodec& codec)
{
    // Three banks of eight values each. For example, 10 falls in the second bank and prints text
    // 1362 followed by "2"; values outside 1..24 print as a bare number.
    if (value >= 1 && value <= 8)
        return ListText(1361, catalogue, codec) + QString::number(value);
    if (value >= 9 && value <= 16)
        return ListText(1362, catalogue, codec) + QString::number(value - 8);
    if (value >= 17 && value <= 24)
        return ListText(1363, catalogue, codec) + QString::number(value - 16);
    return QString::number(value);
}

QString FontName(int font, TextCatalogue& catalogue, const TextCodec& codec)
{
    // Font 0 uses text 1215, and any other value uses 1216.
    return ListText(font == 0 ? 1215 : 1216, catalogue, codec);
}

// A list text by the stored value, or the value itself outside the list.
QString ValueText(int value, int firstId, int count, TextCatalogue& catalogue, const TextCodec& codec)
{
    // For example, alignment 2 with firstId 1371 and count 4 uses text 1373, while 4 or a negative
    // value prints as "4".
    if (value >= 0 && value < count)
        return ListText(firstId + value, catalogue, codec);
    return QString::number(value);
}

QString CodesText(const char (&codes)[kCodeListBytes], const TextCodec& codec)
{
    const std::string names = CharacterCodeNameText(codes, kCodeListBytes);
    // The fallback text starts with a space because callers append it directly after their label.
    return names.empty() ? QStringLiteral(" none") : codec.ToQt(names);
}

// The properties of the "Properties" dialogs that a line of type 1..8 or
// 14 uses, as far as they are switched on.
QStringList LineProperties(const FormRecord& f, int j, TextCatalogue& catalogue, const TextCodec& codec)
{
    QStringList out;
    const Byte t = f.dataType[j];
    // Lines of any other type get no property list at all.
    if (!((t >= TypeText && t <= TypeFixed) || t == TypeAlphameric))
        return out;
    const bool lookup = t == TypeLookup;
    // On a lookup line, initialOn means the line saves its field data, so the same flag is read
    // here with a different meaning from the one below.
    if (lookup && f.initialOn[j] != 0)
        out << QStringLiteral("saves field data");
    if (f.fixedLengthOn[j] != 0)
        out << QStringLiteral("fixed length %1 %2")
                   .arg(f.fixedLength[j])
                   .arg(ValueText(f.alignment[j], 1371, 4, catalogue, codec));
    // An initial value is reported only for lines that are neither lookup nor fixed.
    if (!lookup && t != TypeFixed && f.initialOn[j] != 0)
        out << QStringLiteral("initial value ") + Quoted(TextOf(f.initialValue[j]), codec);
    if (f.prefixOn[j] != 0)
        out << QStringLiteral("prefix codes") + CodesText(f.prefixCode[j], codec);
    if (f.suffixOn[j] != 0)
        out << QStringLiteral("suffix codes") + CodesText(f.suffixCode[j], codec);
    // Lookup lines stop after the prefix and suffix codes, so their input mark, decimals and
    // barcode options are never reported.
    if (lookup)
        return out;
    if (t != TypeFixed && f.inputMark[j] != 0)
        out << QStringLiteral("input mark ") + Quoted(std::string(1, static_cast<char>(f.inputMark[j])), codec);
    if (t == TypeReal && f.decimals[j] != 0)
        out << QStringLiteral("%1 decimals").arg(f.decimals[j]);
    if (f.partialOn[j] != 0)
        out << QStringLiteral("partial barcode from %1, up to %2").arg(f.partialStart[j]).arg(f.partialLength[j]);
    if (f.leadingOn[j] != 0)
        out << QStringLiteral("leading code ") + Quoted(LeadingCodeOf(f, j), codec);
    // A stored 0 means off and 1 is the first list entry, hence the minus one. For example, 3 uses
    // text 1383.
    if (f.checkDigit[j] != 0)
        out << QStringLiteral("check digit ") + ValueText(f.checkDigit[j] - 1, 1381, 8, catalogue, codec);
    if (f.autoEnter[j] != 1)  // Scan+ENTER is what a new project has
        out << QStringLiteral("auto ENTER ") + ValueText(f.autoEnter[j], 1401, 3, catalogue, codec);
    return out;
}

// A form counts as used when at least one of its lines has a non-zero data type.
bool FormUsed(const FormRecord& f)
{
    for (Byte t : f.dataType)
        if (t != 0)
            return true;
    return false;
}

bool MenuUsed(const MenuRecord& m)
{
    // The caption counts whenever it is switched on and non-empty. Item names count only if they
    // hold a byte above 32, so names made only of spaces or control characters are treated as
    // empty.
    if (m.captionOn && !TextOf(m.caption).empty())
        return true;
    for (const auto& item : m.itemName)
        for (char c : TextOf(item))
            if (static_cast<unsigned char>(c) > 32)
                return true;
    return false;
}

QString DelimiterName(Byte d)
{
    // Only bytes 33..126 are shown as a character, so 59 prints "';' (59)" and a space prints just
    // "32".
    if (d == 0)
        return QStringLiteral("none");
    if (d > 32 && d < 127)
        return QStringLiteral("'%1' (%2)").arg(QChar(d)).arg(d);
    return QString::number(d);
}

}  // namespace

QString TargetName(int target, TextCatalogue& catalogue, const TextCodec& codec)
{
    // Target 0 uses text 1212, 1..10 use 1214 plus the number, and 11..20 use 1213 plus the number
    // minus ten, so 13 prints text 1213 followed by "3".
    if (target == 0)
        return ListText(1212, catalogue, codec);
    if (target >= 1 && target <= 10)
        return ListText(1214, catalogue, codec) + QString::number(target);
    if (target >= 11 && target <= 20)
        return ListText(1213, catalogue, codec) + QString::number(target - 10);
    return QStringLiteral("target %1").arg(target);
}

QString ProjectSummary(const Project& project, const ProjectReadResult& read, TextCatalogue& catalogue,
                       const TextCodec& codec)
{
    QString out;
    // The switch has no default, so a layout value outside these three adds no layout line.
    switch (read.layout) {
    case ProjectReadResult::Layout::Current:
        out += QStringLiteral("layout: current (%1)\n").arg(QLatin1String(kVersionTag));
        break;
    case ProjectReadResult::Layout::CurrentUpdated:
        out += QStringLiteral("layout: current (%1), updated to layout 2\n").arg(QLatin1String(kVersionTag));
        break;
    case ProjectReadResult::Layout::Older:
        out += QStringLiteral("layout: older (%1), converted\n").arg(QString::fromStdString(read.olderTag));
        break;
    }
    const SystemSettings& sys = project.system;
    out += QStringLiteral("starts from: %1\n")
               .arg(sys.startFrom == 0 ? QStringLiteral("form 1") : QStringLiteral("menu 1"));
    out +=
        QStringLiteral("field delimiters: %1, %2\n").arg(DelimiterName(sys.delimiter1), DelimiterName(sys.delimiter2));
    out += QStringLiteral("data files: %1\n")
               .arg(sys.separateFiles ? QStringLiteral("one per form") : QStringLiteral("one for all forms"));

    int forms = 0;
    for (int n = 0; n < kFormCount; ++n) {
        const FormRecord& f = project.forms[n];
        if (!FormUsed(f))
            continue;
        // The post-increment prints the header only before the first used form; the same counter
        // later decides whether "forms: none" is printed.
        if (forms++ == 0)
            out += QStringLiteral("forms:\n");
        // recordAction 0..7 maps to 1311..1318. lookupFile 0 reuses text 1211, and 1..3 map to
        // 1191..1193.
        out += QStringLiteral("  form %1: %2 font, Esc %3, Next %4, record %5, lookup %6\n")
                   .arg(n + 1)
                   .arg(FontName(f.font, catalogue, codec), TargetName(f.escTarget, catalogue, codec),
                        TargetName(f.nextTarget, catalogue, codec),
                        f.recordAction <= 7 ? ListText(1311 + f.recordAction, catalogue, codec)
                                            : QString::number(f.recordAction),
                        f.lookupFile == 0 ? ListText(1211, catalogue, codec)
                                          : (f.lookupFile <= 3 ? ListText(1190 + f.lookupFile, catalogue, codec)
                                                               : QString::number(f.lookupFile)));
        for (int j = 0; j < kLineCount; ++j) {
            const Byte t = f.dataType[j];
            if (t == 0)
                continue;
            QString line = QStringLiteral("    line %1: %2").arg(j + 1).arg(DataTypeName(t, catalogue, codec));
            if (!TextOf(f.prompt[j]).empty())
                line += QLatin1Char(' ') + Quoted(TextOf(f.prompt[j]), codec);
            // The length range is shown only for types 1..6, 12 and 14.
            if ((t >= 1 && t <= 6) || t == 12 || t == 14)
                line += QStringLiteral(", length %1..%2").arg(f.minLength[j]).arg(f.maxLength[j]);
            // A lookupField of 0 means the line has no lookup field, so nothing is added.
            if (f.lookupField[j] != 0)
                line += QStringLiteral(", ") + LookupFieldName(f.lookupField[j], catalogue, codec);
            out += line + QLatin1Char('\n');
            const QStringList properties = LineProperties(f, j, catalogue, codec);
            // The switched-on properties go on a second, deeper-indented line, separated by
            // commas.
            if (!properties.isEmpty())
                out += QStringLiteral("      ") + properties.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
    }
    if (forms == 0)
        out += QStringLiteral("forms: none\n");

    int menus = 0;
    for (int n = 0; n < kMenuCount; ++n) {
        const MenuRecord& m = project.menus[n];
        if (!MenuUsed(m))
            continue;
        if (menus++ == 0)
            out += QStringLiteral("menus:\n");
        out += QStringLiteral("  menu %1: %2 font, Esc %3")
                   .arg(n + 1)
                   .arg(FontName(m.font, catalogue, codec), TargetName(m.escTarget, catalogue, codec));
        if (m.captionOn)
            out += QStringLiteral(", caption ") + Quoted(TextOf(m.caption), codec);
        out += QLatin1Char('\n');
        QStringList saves;
        if (m.saveCaption)
            saves << QStringLiteral("caption");
        if (m.saveSelectedItem)
            saves << QStringLiteral("selected item");
        // The pass-down flag is reported only when at least one save flag is on.
        if (!saves.isEmpty())
            out +=
                QStringLiteral("    saves %1%2\n")
                    .arg(saves.join(QStringLiteral(" and ")), m.passDown ? QStringLiteral(", passed down") : QString());
        for (int i = 0; i < kItemCount; ++i) {
            const std::string_view name = TextOf(m.itemName[i]);
            bool named = false;
            // This uses the same rule as MenuUsed: an item is listed only if its name holds a byte
            // above 32.
            for (char c : name)
                named = named || static_cast<unsigned char>(c) > 32;
            if (!named)
                continue;
            out += QStringLiteral("    item %1: %2 -> %3\n")
                       .arg(i + 1)
                       .arg(Quoted(name, codec), TargetName(m.itemTarget[i], catalogue, codec));
        }
    }
    if (menus == 0)
        out += QStringLiteral("menus: none\n");

    int lookups = 0;
    for (int n = 0; n < kLookupCount; ++n) {
        const LookupRecord& l = project.lookups[n];
        // A lookup is skipped only when both its record length and its field count are zero.
        if (l.recordLength == 0 && l.fieldCount == 0)
            continue;
        if (lookups++ == 0)
            out += QStringLiteral("lookups:\n");
        // keyField is stored zero-based and printed one-based. A lookup that LookupDefined rejects
        // is still listed, with ", not defined" appended.
        out += QStringLiteral("  lookup %1: record length %2, %3 fields, key field %4, delimiter %5%6\n")
                   .arg(n + 1)
                   .arg(l.recordLength)
                   .arg(l.fieldCount)
                   .arg(l.keyField + 1)
                   .arg(l.delimiter == 0 ? QStringLiteral("none (fixed fields)") : DelimiterName(l.delimiter),
                        LookupDefined(l) ? QString() : QStringLiteral(", not defined"));
        // The loop bound comes from FieldsOf(l), not directly from fieldCount.
        for (int k = 0; k < FieldsOf(l); ++k) {
            out += QStringLiteral("    field %1: ").arg(k + 1);
            // Without a delimiter the fields sit at fixed offsets. With a delimiter, fieldLength
            // is only the most characters a field may hold.
            if (l.delimiter == 0)
                out += QStringLiteral("offset %1, length %2").arg(l.fieldOffset[k]).arg(l.fieldLength[k]);
            else
                out += QStringLiteral("up to %1 characters").arg(l.fieldLength[k]);
            // The key marker compares the zero-based index k with the zero-based keyField.
            out += k == l.keyField ? QStringLiteral(" (key)\n") : QStringLiteral("\n");
        }
        // noMatchAction 0..5 maps to 1451..1456, and badFormatAction 0..2 maps to 1441..1443.
        out += QStringLiteral("    no match: %1; wrong format: %2; %3%4\n")
                   .arg(l.noMatchAction <= 5 ? ListText(1451 + l.noMatchAction, catalogue, codec)
                                             : QString::number(l.noMatchAction),
                        l.badFormatAction <= 2 ? ListText(1441 + l.badFormatAction, catalogue, codec)
                                               : QString::number(l.badFormatAction),
                        l.uploadable ? QStringLiteral("can be uploaded") : QStringLiteral("not uploaded"),
                        l.readOnce ? QStringLiteral(", read once") : QString());
    }
    if (lookups == 0)
        out += QStringLiteral("lookups: none\n");
    // The barcode section is always appended last, after the lookups.
    out += BarcodeSummary(project, catalogue, codec);
    return out;
}

}  // namespace kestrin::tool
