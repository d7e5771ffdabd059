#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// What a loaded text is for; the kind decides how long the text may be.
enum class TextKind {
    Caption = 1,    // message box captions, up to 127 characters
    Message = 2,    // message box texts, up to 127 characters
    ListEntry = 3,  // combo box and list entries, up to 127 characters
    Terminal = 4,   // terminal texts and single labels, up to 80 characters
};

// Numbered texts: the program's built-in table, overridden by the texts of a
// language file once one is loaded.
class TextCatalogue {
public:
    static constexpr int kSlotCount = 1800;
    static constexpr int kSlotTextMax = 80;
    static constexpr int kMaxLanguages = 20;
    static constexpr int kLanguageNameMax = 40;
    // Language files are small; anything larger is not a language file.
    static constexpr long long kLanguageFileMax = 1 << 20;

    struct LanguageFile {
        std::string path;
        std::string name;
    };

    // The text of `id` for `kind`. With a language active, an empty slot is
    // filled from the built-in table so later requests find it there.
    std::string LoadText(int id, TextKind kind);

    // Shorthand for the message box caption and text kinds.
    std::string Caption(int id) { return LoadText(id, TextKind::Caption); }
    std::string Message(int id) { return LoadText(id, TextKind::Message); }

    bool LanguageActive() const { return languageActive_; }
    void SetLanguageActive(bool active) { languageActive_ = active; }

    // Slot `id` as stored (empty when out of range or unset); used by the
    // places that label themselves from a language without a fallback.
    std::string_view Slot(int id) const;
    void SetSlot(int id, std::string_view text);

    // Lists the "*.lng" files of `folder` (at most 20, in name order) and
    // returns how many were taken, or -1 when there is none.
    int FindLanguages(const std::string& folder);
    // The same over several folders, as if their files lay in one: a file
    // name found in an earlier folder hides the same name in later ones.
    int FindLanguages(const std::vector<std::string>& folders);
    const std::vector<LanguageFile>& Languages() const { return languages_; }
    // Language files of the last FindLanguages that were not read, each as
    // its path and the system's reason (a FIFO or a device under a ".lng" name).
    const std::vector<std::pair<std::string, std::string>>& RefusedLanguageFiles() const { return refused_; }
    int LanguageCount() const { return languageCount_; }

    // Loads the language whose name matches `languageName` (case-insensitive)
    // into the slots. As the original did, both the list names and
    // `languageName` are left in upper case. Slots the file does not name keep
    // what they held. Returns whether a language was loaded.
    bool LoadLanguage(std::string& languageName);

    // FindLanguages followed by LoadLanguage, as at start-up; sets and
    // returns LanguageActive.
    bool StartLanguage(const std::string& folder, std::string& languageName);
    bool StartLanguage(const std::vector<std::string>& folders, std::string& languageName);

    // Loads a language file's text lines into the slots. Public for tests.
    void ParseLanguageText(std::string_view fileText);

private:
    bool languageActive_ = false;
    int languageCount_ = -1;
    std::vector<LanguageFile> languages_;
    std::vector<std::pair<std::string, std::string>> refused_;
    std::vector<std::array<char, kSlotTextMax + 1>> slots_ =
        std::vector<std::array<char, kSlotTextMax + 1>>(kSlotCount);
};

// The upper-case form of an 8-bit text (ASCII letters only, like the C
// library in the "C" locale).
std::string UpperCase(std::string_view text);

}  // namespace kestrin
