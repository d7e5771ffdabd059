/*
 * Tests CheckProject, which lists the problems a project would cause on the terminal. One fault at
 * a time is planted into a project that otherwise checks clean, and the exact lines reported are
 * compared in order. The bundled sample must report nothing. A second test covers how
 * DownloadCheckQuestion turns the list into the question asked before sending.
 */
#include "check/ProjectCheck.h"
#include "project/ProjectFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrin;
using namespace kestrin::test;

namespace {

using Lines = std::vector<std::string>;

// Form 1 with one text line, running on its own: nothing to find.
std::unique_ptr<Project> CleanProject(const TerminalTextDefaults& defaults)
{
    auto p = NewProject(defaults);
    p->forms[0].dataType[0] = TypeText;
    SetText(p->forms[0].prompt[0], "Item");
    // A maximum of 10 lets the minimum-length case set 12 above it.
    p->forms[0].maxLength[0] = 10;
    return p;
}

void StartFromMenu(Project& p, std::initializer_list<std::pair<const char*, int>> items)
{
    // startFrom 1 makes the application start at menu 1, as the "start at an empty menu" case
    // reports.
    p.system.startFrom = 1;
    int i = 0;
    for (const auto& [name, target] : items) {
        SetText(p.menus[0].itemName[i], name);
        // Items fill from the first one in the order given. A target of 1 leads to form 1 and 5 to
        // form 5, as the case messages show.
        p.menus[0].itemTarget[i++] = static_cast<Byte>(target);
    }
}

// Lays the fields end to end with offsets counted from 1. For {5, 10} that gives offsets 1 and 6.
void DefineLookup(LookupRecord& l, std::initializer_list<int> lengths)
{
    l.fieldCount = static_cast<Byte>(lengths.size());
    int offset = 1;
    int k = 0;
    for (int length : lengths) {
        l.fieldOffset[k] = static_cast<Byte>(offset);
        l.fieldLength[k++] = static_cast<Byte>(length);
        offset += length;
    }
    // offset ends one past the last byte, so {5, 10} gives a record length of 15. For {200, 100}
    // it is 300, one less than the 301 the delimited-record case expects.
    l.recordLength = static_cast<Byte>(offset - 1);
}

TEST(ProjectCheckTest, FindsOneProblemPerPlantedFaultAndNothingInACleanProject)
{
    EnglishTexts texts;
    const struct {
        const char* name;
        std::function<void(Project&)> plant;
        Lines expected;
    } cases[] = {
        {"clean", [](Project&) {}, {}},
        {"a new project",
         [&](Project& p) { p = *NewProject(texts.defaults); },
         {"the application starts at form 1, which has no input line"}},
        {"start at an empty menu",
         [](Project& p) { p.system.startFrom = 1; },
         {"the application starts at menu 1, which has no items",
          "form 1 is never reached from where the application starts"}},
        {"menu item to an empty form",
         [](Project& p) {
             // Item 2 "Stock" leads to form 5, which has no input line.
             StartFromMenu(p, {{"Count", 1}, {"Stock", 5}});
         },
         {"menu 1 item 2 \"Stock\" leads to form 5, which has no input line"}},
        {"Next to an empty menu",
         [](Project& p) { p.forms[0].nextTarget = 13; },
         {"form 1 Next leads to menu 3, which has no items"}},
        {"Esc to an unknown target",
         [](Project& p) { p.forms[0].escTarget = 25; },
         {"form 1 Esc key leads to an unknown target (code 25)"}},
        {"FN key to an empty form",
         [](Project& p) { p.forms[0].branchTarget[1] = 4; },
         {"form 1 FN+2 leads to form 4, which has no input line"}},
        {"a form nothing leads to",
         [](Project& p) { p.forms[1].dataType[0] = TypeInteger; },
         {"form 2 is never reached from where the application starts"}},
        {"a hidden menu item",
         [](Project& p) {
             StartFromMenu(p, {{"Count", 1}, {"", 0}, {"Stock", 1}});
         },
         {"menu 1 item 3 \"Stock\" is never shown: a blank item above it takes its place"}},
        {"lookup field without a lookup file",
         [](Project& p) { p.forms[0].lookupField[0] = 3; },
         {"form 1 line 1 uses field 3 of a lookup file, but the form has none"}},
        {"lookup file not defined",
         [](Project& p) { p.forms[0].lookupFile = 2; },
         {"form 1 uses lookup file 2, which is not defined"}},
        {"lookup field beyond the fields",
         [](Project& p) {
             DefineLookup(p.lookups[0], {5, 10});
             p.forms[0].lookupFile = 1;
             p.forms[0].lookupField[0] = 19;  // "+field 3"
         },
         {"form 1 line 1 uses field 3 of lookup file 1, which has 2 fields"}},
        {"key field beyond the fields",
         [](Project& p) {
             DefineLookup(p.lookups[0], {5, 10});
             // The expected message reports this key as field 5, one more than the stored 4.
             p.lookups[0].keyField = 4;
         },
         {"lookup file 1 has field 5 as its key, but only 2 fields"}},
        {"minimum above maximum",
         [](Project& p) { p.forms[0].minLength[0] = 12; },
         {"form 1 line 1 asks for at least 12 characters but takes at most 10"}},
        {"pass down to a form without a pass-down line",
         [](Project& p) { p.forms[0].recordAction = 3; },
         {"form 1 passes its record down, but form 1, its Next, has no pass-down line"}},
        {"pass down to the main menu",
         [](Project& p) {
             p.forms[0].recordAction = 3;
             p.forms[0].nextTarget = 0;
         },
         {"form 1 passes its record down, but its Next leads to no form that shows it"}},
        {"delimited lookup record too long",
         [](Project& p) {
             DefineLookup(p.lookups[2], {200, 100});
             p.lookups[2].delimiter = ';';
         },
         {"lookup file 3 has delimited records of up to 301 bytes; a record holds at most 255"}},
        {"the same delimiter twice",
         [](Project& p) { p.system.delimiter2 = ','; },
         {"the first and the second data field delimiter are both \",\""}},
        {"large font with lines 5-8",
         [](Project& p) {
             p.forms[0].font = 1;
             p.forms[0].dataType[6] = TypeText;
         },
         {"form 1 uses the large font, so its lines 5 to 8 are dropped"}},
        {"extension without a field above",
         [](Project& p) { p.forms[0].dataType[2] = TypeExtension; },
         {"form 1 line 3 is an extension, but the line above has no input field to continue"}},
        {"unknown data type",
         [](Project& p) { p.forms[0].dataType[1] = 20; },
         {"form 1 line 2 has an unknown data type (code 20)"}},
    };
    // Every case starts from a new clean project, so only its own fault is present. The whole list
    // is compared, in order.
    for (const auto& c : cases) {
        auto p = CleanProject(texts.defaults);
        c.plant(*p);
        EXPECT_EQ(CheckProject(*p), c.expected) << c.name;
    }

    auto sample = NewProject(texts.defaults);
    // The sample must load and then check clean.
    ASSERT_TRUE(ReadProjectBytes(ReadAll(KESTRIN_SAMPLES "/warehouse.KPR"), *sample, texts.catalogue).ok());
    EXPECT_EQ(CheckProject(*sample), Lines{}) << "the sample";
}

TEST(ProjectCheckTest, TheDownloadQuestionListsTheFirstProblems)
{
    // One problem is named in the singular and listed in full.
    EXPECT_EQ(DownloadCheckQuestion({"form 1 Next leads to menu 3, which has no items"}),
              "The terminal will run into a problem with this application:\n\n"
              "- form 1 Next leads to menu 3, which has no items\n\nSend it anyway?");
    // With 14 problems, the heading gives the count, the first 12 are listed, "and 2 more"
    // follows, and problem 13 does not appear.
    Lines many;
    for (int i = 1; i <= 14; ++i)
        many.push_back("problem " + std::to_string(i));
    const std::string text = DownloadCheckQuestion(many);
    EXPECT_NE(text.find("into 14 problems"), std::string::npos);
    EXPECT_NE(text.find("- problem 12\n- and 2 more\n\nSend it anyway?"), std::string::npos);
    EXPECT_EQ(text.find("problem 13"), std::string::npos);
}

}  // namespace
