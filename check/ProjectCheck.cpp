#include "check/ProjectCheck.h"

#include "editors/LookupRules.h"
#include "project/CharacterCodeNames.h"
#include "simulator/ProjectPreparation.h"

#include <deque>

namespace kestrin {

namespace {

// CheckLine reports any data type above this code as unknown and skips that line's other checks.
constexpr int kLastType = TypeAlphameric;

std::string N(int n)
{
    return std::to_string(n);
}

// Names are 1-based for the user: index 0 is form 1.
std::string FormName(int index)
{
    return "form " + N(index + 1);
}

std::string MenuName(int index)
{
    return "menu " + N(index + 1);
}

// Any nonzero font byte counts as the large font.
bool Large(Byte font)
{
    return font != 0;
}

int Width(Byte font)
{
    return Large(font) ? 15 : 20;
}

// The data type the terminal gets: a large-font form loses lines 5-8.
int TypeOf(const FormRecord& f, int j)
{
    return Large(f.font) && j >= 4 ? int{TypeNil} : int{f.dataType[j]};
}

// A form with no line of these types is one the terminal never gets past, so CheckReach follows no
// target from it.
bool TakesInput(int type)
{
    return (type >= TypeText && type <= TypeBoolean) || type == TypePause;
}

bool HasInputLine(const FormRecord& f)
{
    for (int j = 0; j < kLineCount; ++j)
        if (TakesInput(TypeOf(f, j)))
            return true;
    return false;
}

// A form counts as in use when any of its lines, as the terminal gets them, has a type; only those
// forms are checked and walked.
bool HasLines(const FormRecord& f)
{
    for (int j = 0; j < kLineCount; ++j)
        if (TypeOf(f, j) != TypeNil)
            return true;
    return false;
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// An item counts as named when its text read with the line width has a byte above 32, so an item
// of only spaces or control bytes is blank.
bool Named(const char* item, std::size_t width)
{
    for (char c : TextOf(item, width))
        if (static_cast<Byte>(c) > 32)
            return true;
    return false;
}

class Checker {
public:
    explicit Checker(const Project& p) : p_(p) {}

    // problems_ is moved out at the end, so a second Run on the same Checker cannot rely on
    // starting from an empty list.
    std::vector<std::string> Run()
    {
        CheckStart();
        for (int n = 0; n < kFormCount; ++n)
            if (HasLines(p_.forms[n]))
                CheckForm(n);
        for (int n = 0; n < kMenuCount; ++n)
            if (CountMenuItems(p_.menus[n]) > 0)
                CheckMenu(n);
        CheckReach();
        for (int n = 0; n < kLookupCount; ++n)
            CheckLookup(n);
        CheckDelimiters();
        return std::move(problems_);
    }

private:
    void Add(std::string problem) { problems_.push_back(std::move(problem)); }

    // Whether target `t` opens something that runs; says what is wrong if not.
    void CheckTarget(const std::string& from, int t)
    {
        // Form codes run from kTargetFirstForm up to kTargetFirstMenu, menu codes for kMenuCount
        // after that; any other code except kTargetMain is reported as unknown.
        if (t == kTargetMain)
            return;
        if (t >= kTargetFirstForm && t < kTargetFirstMenu) {
            if (!HasInputLine(p_.forms[t - kTargetFirstForm]))
                Add(from + " leads to " + FormName(t - kTargetFirstForm) + ", which has no input line");
        } else if (t >= kTargetFirstMenu && t < kTargetFirstMenu + kMenuCount) {
            if (CountMenuItems(p_.menus[t - kTargetFirstMenu]) == 0)
                Add(from + " leads to " + MenuName(t - kTargetFirstMenu) + ", which has no items");
        } else {
            Add(from + " leads to an unknown target (code " + N(t) + ")");
        }
    }

    void CheckStart()
    {
        // A startFrom of 0 means form 1 and 1 means menu 1; a larger value is reported as unknown.
        const int start = p_.system.startFrom;
        if (start == 0 && !HasInputLine(p_.forms[0]))
            Add("the application starts at form 1, which has no input line");
        else if (start == 1 && CountMenuItems(p_.menus[0]) == 0)
            Add("the application starts at menu 1, which has no items");
        else if (start > 1)
            Add("the application starts at an unknown place (code " + N(start) + ")");
    }

    void CheckForm(int n)
    {
        const FormRecord& f = p_.forms[n];
        const std::string form = FormName(n);
        CheckTarget(form + " Esc key", f.escTarget);
        CheckTarget(form + " Next", f.nextTarget);
        // A branch code above kFormCount is reported here, 0 means no branch, and any other code
        // goes through CheckTarget.
        for (int k = 0; k < 4; ++k) {
            const int b = f.branchTarget[k];
            const std::string from = form + " FN+" + N(k + 1);
            if (b > kFormCount)
                Add(from + " leads to an unknown target (code " + N(b) + ")");
            else if (b != 0)
                CheckTarget(from, b);
        }
        // Record actions 0 to 7 are known; 1 and 2 update a lookup file, so they need one, and 3
        // passes the record down.
        if (f.recordAction > 7)
            Add(form + " has an unknown record action (code " + N(f.recordAction) + ")");
        if ((f.recordAction == 1 || f.recordAction == 2) && f.lookupFile == 0)
            Add(form + " updates a lookup file, but it has none");
        // Lookup codes are 1-based with 0 for none; a code past kLookupCount is reported alone, so
        // lookups is never indexed with it.
        if (f.lookupFile > kLookupCount)
            Add(form + " uses an unknown lookup file (code " + N(f.lookupFile) + ")");
        else if (f.lookupFile != 0 && !LookupDefined(p_.lookups[f.lookupFile - 1]))
            Add(form + " uses lookup file " + N(f.lookupFile) + ", which is not defined");
        if (f.recordAction == 3)
            CheckPassDown(n);
        // Reads raw dataType because TypeOf already hides these lines; one message per form,
        // however many lines are dropped.
        if (Large(f.font))
            for (int j = 4; j < kLineCount; ++j)
                if (f.dataType[j] != TypeNil) {
                    Add(form + " uses the large font, so its lines 5 to 8 are dropped");
                    break;
                }
        for (int j = 0; j < kLineCount; ++j)
            CheckLine(n, j);
    }

    void CheckPassDown(int n)
    {
        const FormRecord& f = p_.forms[n];
        const std::string start = FormName(n) + " passes its record down, but ";
        const int t = f.nextTarget;
        // Passing down needs Next to lead to a form, and that form to have a TypePassDown line
        // among the lines it keeps.
        if (t < kTargetFirstForm || t >= kTargetFirstMenu) {
            Add(start + "its Next leads to no form that shows it");
            return;
        }
        const FormRecord& next = p_.forms[t - kTargetFirstForm];
        for (int j = 0; j < kLineCount; ++j)
            if (TypeOf(next, j) == TypePassDown)
                return;
        Add(start + FormName(t - kTargetFirstForm) + ", its Next, has no pass-down line");
    }

    void CheckLine(int n, int j)
    {
        const FormRecord& f = p_.forms[n];
        const int t = TypeOf(f, j);
        if (t == TypeNil)
            return;
        const std::string line = FormName(n) + " line " + N(j + 1);
        if (t > kLastType) {
            Add(line + " has an unknown data type (code " + N(t) + ")");
            return;
        }
        const std::string_view prompt = TextOf(f.prompt[j]);
        // Extension lines are exempt; a 17-byte prompt passes in the 20-character font but is
        // reported in the large font's 15.
        if (t != TypeExtension && prompt.size() > static_cast<std::size_t>(Width(f.font)))
            Add(line + " prompt " + Quoted(prompt) + " is longer than the " + N(Width(f.font)) +
                " characters a line shows");
        if (t >= TypeText && t <= TypeBoolean) {
            if (f.maxLength[j] == 0)
                Add(line + " takes no characters: its maximum length is 0");
            else if (f.minLength[j] > f.maxLength[j])
                Add(line + " asks for at least " + N(f.minLength[j]) + " characters but takes at most " +
                    N(f.maxLength[j]));
        }
        if (t == TypeExtension) {
            const int above = j == 0 ? TypeNil : TypeOf(f, j - 1);
            if (!(above >= TypeText && above <= TypeBoolean) && above != TypeExtension)
                Add(line + " is an extension, but the line above has no input field to continue");
        }
        CheckLookupField(n, j, t);
    }

    void CheckLookupField(int n, int j, int type)
    {
        const FormRecord& f = p_.forms[n];
        const std::string line = FormName(n) + " line " + N(j + 1);
        // The image builder clears the lookup field of every other type.
        const int v = (type >= TypeText && type <= TypeLookup) || type == TypeAlphameric ? f.lookupField[j] : 0;
        if (v == 0) {
            if (type == TypeLookup)
                Add(line + " is a lookup line without a lookup field");
            return;
        }
        // Codes 1 to 24 wrap every 8 onto fields 1 to 8: code 11 gives (10 % 8) + 1 = field 3.
        if (v > 24) {
            Add(line + " uses an unknown lookup field (code " + N(v) + ")");
            return;
        }
        const int field = (v - 1) % 8 + 1;
        if (f.lookupFile == 0) {
            Add(line + " uses field " + N(field) + " of a lookup file, but the form has none");
            return;
        }
        if (f.lookupFile > kLookupCount || !LookupDefined(p_.lookups[f.lookupFile - 1]))
            return;  // said once for the form
        // Field 3 of a file with 2 fields is reported, with the singular only for a count of 1.
        const int count = p_.lookups[f.lookupFile - 1].fieldCount;
        if (field > count)
            Add(line + " uses field " + N(field) + " of lookup file " + N(f.lookupFile) + ", which has " + N(count) +
                (count == 1 ? " field" : " fields"));
    }

    void CheckMenu(int n)
    {
        const MenuRecord& m = p_.menus[n];
        const std::string menu = MenuName(n);
        const std::size_t width = static_cast<std::size_t>(Width(m.font));
        CheckTarget(menu + " Esc key", m.escTarget);
        // The caption's length matters only while the caption is switched on.
        if (m.captionOn != 0 && TextOf(m.caption).size() > width)
            Add(menu + " caption " + Quoted(TextOf(m.caption)) + " is longer than the " + N(Width(m.font)) +
                " characters a line shows");
        // The menu shows its first `count` items, one for each named item.
        const int count = CountMenuItems(m);
        // Items before count have their targets checked; a named item at or after count is
        // reported as hidden; an over-long name is reported either way.
        for (int i = 0; i < kItemCount; ++i) {
            const std::string item = menu + " item " + N(i + 1);
            const bool named = Named(m.itemName[i], width);
            if (i < count)
                CheckTarget(named ? item + " " + Quoted(TextOf(m.itemName[i])) : item, m.itemTarget[i]);
            else if (named)
                Add(item + " " + Quoted(TextOf(m.itemName[i])) +
                    " is never shown: a blank item above it takes its place");
            if (named && TextOf(m.itemName[i]).size() > width)
                Add(item + " " + Quoted(TextOf(m.itemName[i])) + " is longer than the " + N(Width(m.font)) +
                    " characters a line shows");
        }
    }

    // Forms and menus in use that nothing leads to from the start.
    void CheckReach()
    {
        // Indexed by target code; visit skips kTargetMain, any lower code and codes past the last
        // menu, and marks each target once, so the walk ends.
        bool reached[kTargetFirstMenu + kMenuCount] = {};
        std::deque<int> next;
        const auto visit = [&](int t) {
            if (t > kTargetMain && t < kTargetFirstMenu + kMenuCount && !reached[t]) {
                reached[t] = true;
                next.push_back(t);
            }
        };
        // A start code above 1 reaches nothing, so every form and menu in use is then reported as
        // unreached.
        if (p_.system.startFrom <= 1)
            visit(p_.system.startFrom == 0 ? kTargetFirstForm : kTargetFirstMenu);
        while (!next.empty()) {
            const int t = next.front();
            next.pop_front();
            if (t < kTargetFirstMenu) {
                const FormRecord& f = p_.forms[t - kTargetFirstForm];
                if (!HasInputLine(f))
                    continue;  // the terminal never gets past it
                // Branch codes above kFormCount are not followed, matching CheckForm, which
                // reports them as unknown.
                visit(f.escTarget);
                visit(f.nextTarget);
                for (Byte b : f.branchTarget)
                    if (b <= kFormCount)
                        visit(b);
            } else {
                const MenuRecord& m = p_.menus[t - kTargetFirstMenu];
                visit(m.escTarget);
                // Only the first CountMenuItems items are shown, so only they lead anywhere.
                for (int i = 0; i < CountMenuItems(m); ++i)
                    visit(m.itemTarget[i]);
            }
        }
        for (int n = 0; n < kFormCount; ++n)
            if (HasLines(p_.forms[n]) && !reached[kTargetFirstForm + n])
                Add(FormName(n) + " is never reached from where the application starts");
        for (int n = 0; n < kMenuCount; ++n)
            if (CountMenuItems(p_.menus[n]) > 0 && !reached[kTargetFirstMenu + n])
                Add(MenuName(n) + " is never reached from where the application starts");
    }

    void CheckLookup(int n)
    {
        const LookupRecord& l = p_.lookups[n];
        const std::string lookup = "lookup file " + N(n + 1);
        // A lookup file with no fields is taken as unused and not checked.
        if (l.fieldCount == 0)
            return;
        if (l.fieldCount > 8) {
            Add(lookup + " has an unknown number of fields (" + N(l.fieldCount) + ")");
            return;
        }
        // keyField is 0-based, so the message adds 1 to name the field as the user counts it.
        if (KeyFieldOutside(l))
            Add(lookup + " has field " + N(l.keyField + 1) + " as its key, but only " + N(l.fieldCount) +
                (l.fieldCount == 1 ? " field" : " fields"));
        // Delimited records are checked by total length and delimiter only; the fixed-length
        // checks below apply only when the delimiter is 0.
        if (l.delimiter != 0) {
            const int length = DelimitedRecordLength(l);
            if (length > kLookupRecordLimit)
                Add(lookup + " has delimited records of up to " + N(length) + " bytes; a record holds at most " +
                    N(kLookupRecordLimit));
            // Code 13 is carriage return, the byte that Enter produces.
            if (l.delimiter == 13)
                Add(lookup + " has Enter as its delimiter, which ends every line of a lookup file");
            return;
        }
        if (l.recordLength == 0) {
            Add(lookup + " has fields but a member length of 0");
            return;
        }
        // Offsets are 1-based: offset 5 with length 4 covers bytes 5 to 8 and fits a member length
        // of 8; offset 0 is always outside.
        for (int k = 0; k < l.fieldCount; ++k) {
            const int first = l.fieldOffset[k];
            const int last = first + l.fieldLength[k] - 1;
            if (first == 0 || last > l.recordLength)
                Add(lookup + " field " + N(k + 1) + " (offset " + N(first) + ", length " + N(l.fieldLength[k]) +
                    ") does not lie within the member length " + N(l.recordLength));
        }
    }

    void CheckDelimiters()
    {
        const SystemSettings& s = p_.system;
        const auto name = [](Byte code) { return Quoted(CharacterCodeName(code)); };
        // Two equal nonzero delimiters are reported, and so is a second delimiter set without a
        // first.
        if (s.delimiter1 != 0 && s.delimiter1 == s.delimiter2)
            Add("the first and the second data field delimiter are both " + name(s.delimiter1));
        else if (s.delimiter1 == 0 && s.delimiter2 != 0)
            Add("the second data field delimiter " + name(s.delimiter2) + " is not used without a first one");
    }

    const Project& p_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> CheckProject(const Project& project)
{
    return Checker(project).Run();
}

std::string DownloadCheckQuestion(const std::vector<std::string>& problems)
{
    // At most 12 problems are listed: with 15, the first 12 are listed followed by a line saying 3
    // more.
    constexpr std::size_t kShown = 12;
    // The singular opening is used only for exactly one problem.
    std::string text = problems.size() == 1 ? "The terminal will run into a problem with this application:\n"
                                            : "The terminal will run into " + N(static_cast<int>(problems.size())) +
                                                  " problems with this application:\n";
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
        text += "\n- " + problems[i];
    if (problems.size() > kShown)
        text += "\n- and " + N(static_cast<int>(problems.size() - kShown)) + " more";
    return text + "\n\nSend it anyway?";
}

}  // namespace kestrin
