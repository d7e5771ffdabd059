/*
 * Tests the built-in text table and how TextCatalogue loads .lng files. A .lng file has a language
 * name on its first line, then lines of id=text. Each line fills the slot of its id, and LoadText
 * falls back to the built-in text for an empty slot and stores that text in the slot. The fixture
 * gives each test a temporary folder, in which WriteFile makes the language files.
 */
#include "text/TextCatalogue.h"
#include "tests/support/TestSupport.h"
#include "text/BuiltinTexts.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Checks the size of the table, its first and last ids, texts whose padding spaces are kept, and
// ids that have no text.
TEST(BuiltinTexts, HoldThe437TextsWithTheirBlanks)
{
    // The designer's own texts besides them: View Data's and Scan's labels,
    // the Edit sheet's discard question and the Security dialog's "Show password".
    EXPECT_EQ(BuiltinTexts().size(), 437u + 4);
    EXPECT_EQ(BuiltinTextOf(1112), "&View Data...");
    EXPECT_EQ(BuiltinTextOf(1113), "S&can...\tCtrl+B");
    EXPECT_EQ(BuiltinTextOf(1135), "Discard the changes on the Edit sheet?");
    EXPECT_EQ(BuiltinTextOf(1136), "&Show password");
    EXPECT_EQ(BuiltinTexts().front().id, 267);
    EXPECT_EQ(BuiltinTexts().back().id, 1763);
    EXPECT_EQ(BuiltinTextOf(1131), "Save current program ?");
    EXPECT_EQ(BuiltinTextOf(1213), "menu  ");
    EXPECT_EQ(BuiltinTextOf(921), " 1.No Prompt        ");
    EXPECT_EQ(BuiltinTextOf(1572), " 2 ");
    EXPECT_EQ(BuiltinTextOf(1699), "PCXT");
    EXPECT_EQ(BuiltinTextOf(1700), "IBM 5550");
    EXPECT_EQ(BuiltinTextOf(1381), "MOD 10  Double-Add-Double (next high)");
    // An id without a built-in text gives "", both below the first id and inside the range.
    EXPECT_EQ(BuiltinTextOf(1), "");
    EXPECT_EQ(BuiltinTextOf(1126), "");
}

TEST(TextCatalogue, WithoutLanguageGivesBuiltinTextsAndLeavesSlotsEmpty)
{
    TextCatalogue c;
    EXPECT_EQ(c.LoadText(1131, TextKind::Message), "Save current program ?");
    EXPECT_EQ(c.Slot(1131), "");
    // A TextKind value of 5 gives "" even for an id that has a built-in text.
    EXPECT_EQ(c.LoadText(1131, static_cast<TextKind>(5)), "");
}

class LanguageFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder() const { return dir.path().toStdString(); }
};

TEST_F(LanguageFiles, CrlfFileFillsSlotsExactly)
{
    // "1121=" gives an empty text. "7=a=b" is split at its first '=', so slot 7 holds "a=b".
    WriteFile(dir, "deutsch.lng", "Deutsch\r\n1131=Aktuelles Programm ?\r\n1101=&Neu\tStrg+N\r\n1121=\r\n7=a=b\r\n");
    TextCatalogue c;
    std::string name = "deutsch";
    ASSERT_TRUE(c.StartLanguage(folder(), name));
    // StartLanguage rewrites the name it is given to upper case.
    EXPECT_EQ(name, "DEUTSCH");  // left upper case, as the list names are
    EXPECT_EQ(c.Languages().at(0).name, "DEUTSCH");
    EXPECT_EQ(c.Slot(1131), "Aktuelles Programm ?");
    // "Aktuelles Programm ?" is 20 characters, so the CR of the line ending is not kept.
    EXPECT_EQ(c.Slot(1131).size(), 20u);
    EXPECT_EQ(c.Slot(1101), "&Neu\tStrg+N");
    EXPECT_EQ(c.Slot(7), "a=b");
    // An empty text empties the slot; LoadText then falls back and caches.
    EXPECT_EQ(c.Slot(1121), "");
    // The empty slot falls back to the built-in caption, and that text is then stored in the slot.
    EXPECT_EQ(c.LoadText(1121, TextKind::Caption), "Error");
    EXPECT_EQ(c.Slot(1121), "Error");
    EXPECT_EQ(c.LoadText(1131, TextKind::Message), "Aktuelles Programm ?");
}

TEST_F(LanguageFiles, LfOnlyFileKeepsEveryCharacter)
{
    // Lines ending in LF alone are read the same as CR LF lines.
    WriteFile(dir, "plain.lng", "Plain\n1131=Save it?\n1132=Done\n");
    TextCatalogue c;
    std::string name = "Plain";
    ASSERT_TRUE(c.StartLanguage(folder(), name));
    EXPECT_EQ(c.Slot(1131), "Save it?");
    EXPECT_EQ(c.Slot(1132), "Done");
}

TEST_F(LanguageFiles, MissingIdFallsBackToBuiltinAndIsCached)
{
    WriteFile(dir, "x.lng", "Xlang\r\n1132=Fertig\r\n");
    TextCatalogue c;
    std::string name = "XLANG";
    ASSERT_TRUE(c.StartLanguage(folder(), name));
    // An id the file does not name stays empty until LoadText fills it.
    EXPECT_EQ(c.Slot(1131), "");
    EXPECT_EQ(c.LoadText(1131, TextKind::Message), "Save current program ?");
    EXPECT_EQ(c.Slot(1131), "Save current program ?");
}

TEST_F(LanguageFiles, LimitsCutOrSkipWhatDoesNotFit)
{
    const std::string longText(100, 'x');
    // The 45-character name is cut to 40, and ids 1800 and 99999999 are skipped. The 100-character
    // text is cut to 80, and the line after it is still read.
    WriteFile(dir, "big.lng",
              std::string(45, 'N') + "\r\n1800=beyond\r\n99999999=far\r\n500=" + longText + "\r\n501=kept\r\n");
    TextCatalogue c;
    ASSERT_EQ(c.FindLanguages(folder()), 1);
    EXPECT_EQ(c.Languages()[0].name, std::string(40, 'N'));
    std::string name(40, 'N');
    ASSERT_TRUE(c.LoadLanguage(name));
    // Here finding, loading by name and making the language active are separate calls.
    c.SetLanguageActive(true);
    EXPECT_EQ(c.Slot(500), std::string(80, 'x'));
    EXPECT_EQ(c.Slot(501), "kept");
    EXPECT_EQ(c.Slot(1800), "");
    // LoadText returns the 80-character slot, not the built-in text.
    EXPECT_EQ(c.LoadText(500, TextKind::Terminal).size(), 80u);
}

TEST_F(LanguageFiles, TwentyFilesAreListedAndTheTwentyFirstIgnored)
{
    for (int i = 1; i <= 21; ++i) {
        // Two-digit names, "01" to "21", so the files list in number order, and the 20th listed is
        // "Language 20".
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        WriteFile(dir, "lang" + n + ".lng", "Language " + n + "\r\n1=Caption " + n + "\r\n");
    }
    TextCatalogue c;
    EXPECT_EQ(c.FindLanguages(folder()), 20);
    EXPECT_EQ(c.Languages().back().name, "Language 20");
    std::string name = "Language 21";
    // A language beyond the first twenty cannot be loaded.
    EXPECT_FALSE(c.LoadLanguage(name));
}

TEST_F(LanguageFiles, NoLanguageWhenNoFileOrEmptyName)
{
    TextCatalogue c;
    // An empty folder gives -1.
    EXPECT_EQ(c.FindLanguages(folder()), -1);
    WriteFile(dir, "a.lng", "\r\n1131=x\r\n");
    WriteFile(dir, "b.lng", "Bee\r\n1131=y\r\n");
    // a.lng comes first and has an empty name line, so the search gives -1 even though b.lng has a
    // name.
    EXPECT_EQ(c.FindLanguages(folder()), -1);  // the first file has no name
    std::string name = "Bee";
    EXPECT_FALSE(c.StartLanguage(folder(), name));
    EXPECT_FALSE(c.LanguageActive());
}

TEST_F(LanguageFiles, SwitchingLanguagesKeepsTextsTheSecondDoesNotName)
{
    // Only the first file sets 1131, so after the switch slot 1131 keeps its text from "One".
    WriteFile(dir, "one.lng", "One\r\n1131=first 1131\r\n1132=first 1132\r\n");
    WriteFile(dir, "two.lng", "Two\r\n1132=second 1132\r\n");
    TextCatalogue c;
    std::string name = "One";
    ASSERT_TRUE(c.StartLanguage(folder(), name));
    name = "Two";
    ASSERT_TRUE(c.LoadLanguage(name));
    EXPECT_EQ(c.Slot(1131), "first 1131");
    EXPECT_EQ(c.Slot(1132), "second 1132");
}

TEST_F(LanguageFiles, UnknownLanguageOrEmptyFileLoadsNothing)
{
    WriteFile(dir, "one.lng", "One\r\n1131=x\r\n");
    TextCatalogue c;
    std::string name = "Other";
    // An unknown name fills no slot, and LoadText still serves the built-in text.
    EXPECT_FALSE(c.StartLanguage(folder(), name));
    EXPECT_EQ(c.Slot(1131), "");
    EXPECT_EQ(c.LoadText(1131, TextKind::Message), "Save current program ?");
}

}  // namespace
