#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace kestrin {

// The one place where the model's 8-bit texts become QString and back:
// windows-1252 unless the language in use needs another code page.
class TextCodec {
public:
    TextCodec();

    // Picks the code page for a language name (upper-cased or not): Czech
    // languages use windows-1250, every other one windows-1252.
    void SelectForLanguage(std::string_view languageName);
    // Picks a code page by its name ("windows-1252", "windows-1250"); false,
    // and no change, for a code page the program does not use.
    bool SelectCodePage(std::string_view name);
    const char* CodePage() const { return codePage_; }

    QString ToQt(std::string_view bytes) const;
    // Characters the code page cannot hold become "?".
    std::string FromQt(const QString& text) const;

private:
    const char* codePage_;
};

// Whether a language name (as the settings keep it) names Czech: its upper
// case contains "CZECH" or the windows-1250 letters of "ČESK".
bool IsCzechLanguage(std::string_view languageName);

}  // namespace kestrin
