/*
 * Builds the readable text of a project's terminal settings: a "settings:" block with a line per
 * group, then a "prompts:" block. List-valued fields become the entry text the pages show through
 * Entry, which loads it from the catalogue and converts it with the codec. Security boxes,
 * function keys and wedge radio choices are named from local tables. The prompt block loads the
 * Startup page's rows into a PromptWorkTable and lists only the rows that differ from the font's
 * defaults.
 */
#include "tools/SettingsSummary.h"

#include "editors/LookupRules.h"
#include "editors/PromptWorkTable.h"
#include "editors/SettingsRules.h"
#include "editors/StartupWorkTable.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QStringList>

#include <vector>

namespace kestrin::tool {

namespace {

// The entry at `value` of a list as the pages fill it, or the number when
// the list has no such entry.
QString Entry(const std::vector<ListItem>& items, int value, TextCatalogue& catalogue, const TextCodec& codec)
{
    // A value outside the list is shown as its number: 12 on a list of 4 entries gives "12 (not a
    // choice of the list)".
    if (value < 0 || value >= static_cast<int>(items.size()))
        return QStringLiteral("%1 (not a choice of the list)").arg(value);
    const ListItem& item = items[static_cast<std::size_t>(value)];
    std::string text = catalogue.LoadText(item.textId, TextKind::ListEntry);
    // A nonzero number is appended to the loaded text, after a space only when the item is spaced:
    // text "X" with number 2 gives "X 2" or "X2".
    if (item.number != 0)
        text += (item.spaced ? " " : "") + std::to_string(item.number);
    return codec.ToQt(text);
}

QString Quoted(std::string_view text, const TextCodec& codec)
{
    return QLatin1Char('"') + codec.ToQt(text) + QLatin1Char('"');
}

// Indexed by box - kFirstSecurityBox in the loop below, so the security boxes from first to last
// may number at most these fifteen.
constexpr const char* kProtected[] = {
    "Settings",         "Edit Data",     "Delete Data",   "Set Date/Time",     "Load Application",
    "Load Lookup File", "Upload Port",   "Download Port", "Baud Rate",         "Backlight",
    "Data Deletion",    "Entry Options", "Key Click",     "Barcode Good Read", "Warning Beep",
};

}  // namespace

QString SettingsSummary(const Project& project, TextCatalogue& catalogue, const TextCodec& codec,
                        const TerminalTextDefaults& defaults)
{
    const SystemSettings& s = project.system;
    auto entry = [&](const std::vector<ListItem>& items, int value) { return Entry(items, value, catalogue, codec); };
    QString out = QStringLiteral("settings:\n");
    out += QStringLiteral("  upload port: %1").arg(entry(UploadPortItems(), s.uploadPort));
    if (s.uploadPort == kUploadViaModem)
        out += QStringLiteral(", phone ") + Quoted(TextOf(s.uploadPhone), codec);
    out += QStringLiteral("\n  download port: %1").arg(entry(DownloadPortItems(), s.downloadPort));
    if (s.downloadPort == kDownloadViaModem)
        out += QStringLiteral(", phone ") + Quoted(TextOf(s.downloadPhone), codec);
    out += QStringLiteral("\n  modem speed: %1\n  baud rate: %2\n")
               .arg(entry(SpeedItems(), s.modemSpeed), entry(SpeedItems(), s.baudRate));
    // backlightIdle counts tens of seconds: a stored 3 prints "off after 30 s idle".
    out += QStringLiteral("  backlight: %1, off after %2 s idle\n")
               .arg(entry(BacklightItems(), s.backlight))
               .arg(int(s.backlightIdle) * 10);
    out += QStringLiteral("  data deletion: %1\n").arg(entry(DataDeletionItems(), s.dataDeletion));
    out += QStringLiteral("  entry options: %1").arg(entry(EntryOptionItems(), s.entryOption));
    // The prompt's stay is shown only with an entry option other than 0; a promptStay of 0 waits
    // for a key, any other counts hundreds of milliseconds, so 5 prints 500 ms.
    if (s.entryOption != 0) {
        if (s.promptStay == 0)
            out += QStringLiteral(", Press any key to continue");
        else
            out += QStringLiteral(", the prompt stays %1 ms").arg(int(s.promptStay) * 100);
    }
    out += QStringLiteral("\n  key click: %1, good read: %2, warning: %3\n")
               .arg(entry(KeyClickItems(), s.keyClick), entry(BeepItems(), s.goodReadBeep),
                    entry(BeepItems(), s.warningBeep));

    QStringList guarded;
    // SecurityFlag is handed a copy of the settings, so the project's own settings are never its
    // argument.
    SystemSettings flags = s;
    for (int box = kFirstSecurityBox; box <= kLastSecurityBox; ++box)
        if (SecurityFlag(flags, box) != 0)
            guarded << QLatin1String(kProtected[box - kFirstSecurityBox]);
    const bool passwordSet = !TextOf(s.password).empty();
    out += QStringLiteral("  password: %1").arg(passwordSet ? QStringLiteral("set") : QStringLiteral("none"));
    out += guarded.isEmpty() ? QStringLiteral(", protects nothing\n")
                             : QStringLiteral(", protects %1\n").arg(guarded.join(QStringLiteral(", ")));

    QStringList keys;
    // Seven function keys, FN+1 to FN+7; a map entry of 0 is unmapped and left out, any other is
    // an index into the function-key list.
    for (int i = 0; i < 7; ++i)
        if (s.fnKeyMap[i] != 0)
            keys << QStringLiteral("FN+%1 %2").arg(i + 1).arg(entry(FunctionKeyItems(), s.fnKeyMap[i]));
    out += QStringLiteral("  function keys: %1").arg(s.fnKeysOn ? QStringLiteral("on") : QStringLiteral("off"));
    out += keys.isEmpty() ? QStringLiteral(", none mapped\n")
                          : QStringLiteral(", ") + keys.join(QStringLiteral(", ")) + QLatin1Char('\n');

    const WedgeSettings& w = project.wedge;
    const WedgeChoice choice = WedgeChoiceOf(w.wedgeFlags);
    static const char* const kDigits[] = {"Normal", "Lower position", "Upper position"};
    static const char* const kLockType[] = {"Normal", "Capital-lock keyboard", "Shift-lock keyboard"};
    static const char* const kCapsLock[] = {"Auto-detection", "Always locked", "Ignore case"};
    // A negative choice prints as "(none)"; any other indexes the three-name table it is given.
    auto radio = [](const char* const names[], int k) {
        return k >= 0 ? QLatin1String(names[k]) : QLatin1String("(none)");
    };
    // The first arg call fills %1 to %5 with strings; each later arg fills the lowest placeholder
    // left, so delay, time-out and the Return/Line-Feed text land in %6, %7 and %8. Bit 1 of
    // wedgeFlags adds the numeric-keypad note to the digits.
    out += QStringLiteral("  keyboard wedge: %1; digits %2%3, lock type %4, capital lock %5; "
                          "delay %6 ms, time-out %7 s%8\n")
               .arg(entry(KeyboardTypeItems(), w.keyboardType), radio(kDigits, choice.digits),
                    (w.wedgeFlags & 1) ? QStringLiteral(" from the numeric keypad") : QString(),
                    radio(kLockType, choice.lockType), radio(kCapsLock, choice.capsLock))
               .arg(w.interCharDelay)
               .arg(w.wedgeTimeout)
               .arg(w.addCrLf ? QStringLiteral(", Return / Line-Feed after each record") : QString());

    // The prompts as the Startup page lists them, against the defaults of the
    // project's font in the language in use.
    const bool large = s.largePrompts != 0;
    // The defaults get the project's calculator digit before the rows are loaded and compared, so
    // both sides are built from the same defaults.
    TerminalTextDefaults reference = defaults;
    reference.SetCalculatorDigit(CalculatorDigit(project));
    PromptWorkTable rows;
    rows.LoadFromProject(project, reference);
    out += QStringLiteral("prompts: %1 font\n").arg(large ? QStringLiteral("large") : QStringLiteral("small"));
    int changed = 0;
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        // How many rows a category shows depends on the font size; rows are numbered from 1 in the
        // output.
        for (int r = 0; r < RowsShownOf(c, large); ++r) {
            const std::string_view text = rows.Row(c, r);
            if (text == CategoryDefaultRow(reference, c, r, large))
                continue;
            // The heading is written once, before the first changed row.
            if (changed++ == 0)
                out += QStringLiteral("  changed from the defaults:\n");
            const std::string name =
                catalogue.LoadText(kPromptCategories[static_cast<std::size_t>(c)].nameTextId, TextKind::ListEntry);
            out += QStringLiteral("    %1row %2: %3\n").arg(codec.ToQt(name)).arg(r + 1).arg(Quoted(text, codec));
        }
    }
    if (changed == 0)
        out += QStringLiteral("  all as the defaults\n");
    return out;
}

}  // namespace kestrin::tool
