/*
 * These tests check FormWorkTable, which holds a working copy of a project's forms. Load takes the
 * copy. ShowForm, PickForm, SetFont and ChangeDataType edit the shown form. Commit writes the
 * forms back, settles derived values, sets the dirty flag and returns a count. WriteInto writes
 * the same result into another project but leaves both the working copy and the dirty flag alone.
 * Each test starts from a fresh project built from English default texts, and a test edits that
 * project before Load because the table only sees what Load copies.
 */
#include "editors/FormWorkTable.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace kestrin {
namespace {

// Every test gets a new project. dirty starts false, so a test can see that Commit sets it.
class FormWorkTableTest : public ::testing::Test {
protected:
    test::EnglishTexts texts;
    std::unique_ptr<Project> project = test::NewProject(texts.defaults);
    FormWorkTable work;
    bool dirty = false;
};

TEST_F(FormWorkTableTest, CommitCarriesTheFieldLengthOverExtensionLines)
{
    FormRecord& f = project->forms[2];
    f.dataType[1] = TypeText;
    SetText(f.prompt[1], "0123456789");
    f.maxLength[1] = 40;
    f.autoEnter[1] = 2;
    f.inputMark[1] = '_';
    f.dataType[2] = TypeExtension;
    f.dataType[3] = TypeExtension;
    f.dataType[4] = TypeInteger;
    f.maxLength[4] = 6;
    work.Load(*project);

    // The returned count is 7 when lookup file one is undefined and 8 when it is defined; see the
    // lookup-utility test below.
    const int utilityCount = work.Commit(*project, dirty);

    const FormRecord& c = project->forms[2];
    EXPECT_EQ(c.maxLength[1], 40);
    EXPECT_EQ(c.maxLength[2], 30);  // 40 - 20 + 10
    EXPECT_EQ(c.maxLength[3], 10);  // 30 - 20
    EXPECT_EQ(c.maxLength[4], 6);   // the chain stops at a line that is not an extension
    // Each extension line takes the head line's auto-enter and input mark, gets input source 2 and
    // loses its prompt.
    for (int j : {2, 3}) {
        EXPECT_EQ(c.autoEnter[j], 2) << j;
        EXPECT_EQ(c.inputMark[j], '_') << j;
        EXPECT_EQ(c.inputSource[j], 2) << j;
        EXPECT_EQ(c.prompt[j][0], 0) << j;
    }
    EXPECT_TRUE(dirty);
    EXPECT_EQ(utilityCount, 7);
}

TEST_F(FormWorkTableTest, CommitSettlesLengthsAndResetsNilLines)
{
    FormRecord& f = project->forms[0];
    f.dataType[0] = TypeInteger;
    f.minLength[0] = 50;
    f.maxLength[0] = 20;
    f.dataType[1] = TypeText;
    f.minLength[1] = 3;
    f.maxLength[1] = 9;
    f.dataType[2] = TypeNil;
    f.maxLength[2] = 5;
    f.autoEnter[2] = 0;
    f.inputMark[2] = '_';
    work.Load(*project);
    work.Commit(*project, dirty);

    const FormRecord& c = project->forms[0];
    EXPECT_EQ(c.minLength[0], 20);  // a minimum above the maximum is cut to it
    EXPECT_EQ(c.maxLength[0], 20);
    EXPECT_EQ(c.minLength[1], 3);
    EXPECT_EQ(c.maxLength[1], 9);
    EXPECT_EQ(c.maxLength[2], 80);  // a nil line gets the defaults of a new one
    EXPECT_EQ(c.autoEnter[2], 1);
    EXPECT_EQ(c.inputMark[2], 0);
}

// Lookup file one counts once it has a record length and at least one field. Setting fieldCount
// back to 0 removes the extra count, and Load runs again so the table sees that change.
TEST_F(FormWorkTableTest, CommitCountsTheLookupUtilityWhenLookupFileOneIsDefined)
{
    project->lookups[0].recordLength = 20;
    project->lookups[0].fieldCount = 2;
    work.Load(*project);
    EXPECT_EQ(work.Commit(*project, dirty), 8);

    project->lookups[0].fieldCount = 0;
    work.Load(*project);
    EXPECT_EQ(work.Commit(*project, dirty), 7);
}

// Font 1 allows 15 prompt characters (see promptLimit below). It also keeps only the first four
// lines.
TEST_F(FormWorkTableTest, CommitOfALargeFontFormDropsLinesFiveToEightAndCutsPrompts)
{
    FormRecord& f = project->forms[0];
    for (int j = 0; j < kLineCount; ++j) {
        f.dataType[j] = TypeText;
        SetText(f.prompt[j], "ABCDEFGHIJKLMNOPQRST");
    }
    work.Load(*project);
    work.ShowForm(0);
    // The working prompt stays 20 characters long after the font change; only Commit shortens it.
    work.SetFont(1);  // a font change does not re-cut what is stored

    EXPECT_EQ(TextOf(work.forms[0].prompt[0]).size(), 20u);
    work.Commit(*project, dirty);

    const FormRecord& c = project->forms[0];
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(TextOf(c.prompt[j]), "ABCDEFGHIJKLMNO") << j;
        EXPECT_EQ(c.dataType[j], TypeText) << j;
    }
    // Dropped lines must have their whole 21-byte prompt zeroed, not just a terminator written at
    // the start.
    const char empty[21] = {};
    for (int j = 4; j < kLineCount; ++j) {
        EXPECT_EQ(c.dataType[j], TypeNil) << j;
        EXPECT_EQ(std::memcmp(c.prompt[j], empty, sizeof empty), 0) << j;
    }
}

TEST_F(FormWorkTableTest, CommitDropsPropertiesALineCannotUse)
{
    FormRecord& f = project->forms[0];
    for (int j : {0, 1, 2}) {
        f.fixedLengthOn[j] = 1;
        f.fixedLength[j] = 9;
        f.prefixOn[j] = 1;
        SetText(f.prefixCode[j], "\x02");
    }
    f.dataType[0] = TypeLookup;  // "Save field data" off
    f.initialOn[0] = 0;
    f.dataType[1] = TypeLookup;  // saves its data
    f.initialOn[1] = 1;
    f.dataType[2] = TypeCounter;
    work.Load(*project);
    work.Commit(*project, dirty);

    const FormRecord& c = project->forms[0];
    // The four values are added so that one check proves all of them are zero.
    EXPECT_EQ(c.fixedLengthOn[0] + c.fixedLength[0] + c.prefixOn[0] + c.prefixCode[0][0], 0);
    EXPECT_EQ(c.fixedLengthOn[1], 1);
    EXPECT_EQ(c.fixedLength[1], 9);
    EXPECT_EQ(TextOf(c.prefixCode[1]), "\x02");
    EXPECT_EQ(c.fixedLengthOn[2] + c.fixedLength[2] + c.prefixOn[2] + c.prefixCode[2][0], 0);
}

// ShowForm fixes only the shown form in the working copy. Boolean lengths become 1, prompts are
// cut to the font's limit, a maximum of 95 drops to 80, and a text line's lookup field 11 becomes
// 3 while an integer line keeps 11.
TEST_F(FormWorkTableTest, ShowingAFormCorrectsStoredValuesAsTypedOnes)
{
    FormRecord& f = project->forms[1];
    f.font = 1;
    f.dataType[0] = TypeBoolean;
    f.minLength[0] = 0;
    f.maxLength[0] = 80;
    f.dataType[1] = TypeText;
    SetText(f.prompt[1], "ABCDEFGHIJKLMNOPQRST");
    f.maxLength[1] = 95;
    f.lookupField[1] = 11;
    f.dataType[2] = TypeInteger;
    f.lookupField[2] = 11;
    work.Load(*project);

    const FormWorkTable::FormView view = work.ShowForm(1);

    const FormRecord& w = work.forms[1];
    EXPECT_EQ(work.promptLimit, 15);
    EXPECT_EQ(w.minLength[0], 1);  // boolean lines store 1 ...
    EXPECT_EQ(w.maxLength[0], 1);
    // The view keeps the stored numbers as text, so the edits go on showing 0 and 80 after the
    // copy holds 1.
    EXPECT_EQ(view.lines[0].minText, "0");  // ... while the edits keep showing the numbers
    EXPECT_EQ(view.lines[0].maxText, "80");
    EXPECT_EQ(TextOf(w.prompt[1]), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(view.lines[1].prompt, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(w.maxLength[1], 80);
    EXPECT_EQ(view.lines[1].maxText, "80");
    EXPECT_EQ(w.lookupField[1], 3);
    // A text line offers 9 lookup items and an integer line offers 25, which is why 3 is valid for
    // text but 11 is not.
    EXPECT_EQ(view.lines[1].lookupItems.size(), 9u);
    EXPECT_EQ(w.lookupField[2], 11);
    EXPECT_EQ(view.lines[2].lookupItems.size(), 25u);
    EXPECT_EQ(view.lines[4].enabled, LineEnabling{});
    EXPECT_EQ(std::memcmp(&work.forms[0], &project->forms[0], sizeof(FormRecord)), 0);  // other forms untouched
}

TEST_F(FormWorkTableTest, PickingTheShownFormDoesNothing)
{
    work.Load(*project);
    work.ShowForm(0);
    // PickForm returns false for the form already shown and for 10. It returns true and moves
    // currentForm for any other form.
    EXPECT_FALSE(work.PickForm(0));
    EXPECT_FALSE(work.PickForm(10));
    ASSERT_TRUE(work.PickForm(3));
    EXPECT_EQ(work.currentForm, 3);
}

TEST_F(FormWorkTableTest, AnUnchangedTypeSelectionKeepsTheExtendedProperties)
{
    FormRecord& f = project->forms[0];
    f.dataType[0] = TypeLookup;
    f.initialOn[0] = 1;
    f.fixedLengthOn[0] = 1;
    f.fixedLength[0] = 8;
    f.dataType[1] = TypeFixed;
    f.prefixOn[1] = 1;
    work.Load(*project);
    work.ShowForm(0);

    // Choosing the same type returns an empty result and keeps the line's extended properties.
    EXPECT_FALSE(work.ChangeDataType(0, TypeLookup));
    EXPECT_FALSE(work.ChangeDataType(1, TypeFixed));
    EXPECT_EQ(work.forms[0].initialOn[0], 1);
    EXPECT_EQ(work.forms[0].fixedLength[0], 8);
    EXPECT_EQ(work.forms[0].prefixOn[1], 1);

    // A real type change returns the new line view and drops the prefix, which a text line cannot
    // use.
    const auto view = work.ChangeDataType(1, TypeText);
    ASSERT_TRUE(view);
    EXPECT_EQ(work.forms[0].dataType[1], TypeText);
    EXPECT_EQ(work.forms[0].prefixOn[1], 0);
    EXPECT_EQ(view->enabled, LineEnablingOf(TypeText, 1, 0));
}

// The preview's draft: what OK would write, with the project left unmarked
// and the working copy as it was (OK drops properties in the copy itself).
TEST_F(FormWorkTableTest, WriteIntoWritesWhatCommitWritesAndChangesNothingElse)
{
    FormRecord& f = project->forms[0];
    f.dataType[0] = TypeLookup;  // "Save field data" off: its fixed length goes
    f.fixedLengthOn[0] = 1;
    f.fixedLength[0] = 9;
    f.font = 1;
    f.dataType[1] = TypeText;
    SetText(f.prompt[1], "ABCDEFGHIJKLMNOPQRST");
    f.dataType[5] = TypeText;
    work.Load(*project);
    // These copies are taken before WriteInto runs, so the test can compare the table and the
    // project against them afterwards.
    const auto before = std::make_unique<FormWorkTable>(work);
    const auto draft = std::make_unique<Project>(*project);

    EXPECT_EQ(work.WriteInto(*draft), 7);
    // The working copy's form bytes must match the copy taken before WriteInto.
    EXPECT_EQ(std::memcmp(work.forms, before->forms, sizeof work.forms), 0);
    EXPECT_EQ(draft->forms[0].fixedLength[0], 0);
    EXPECT_EQ(TextOf(draft->forms[0].prompt[1]), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(draft->forms[0].dataType[5], TypeNil);

    work.Commit(*project, dirty);
    EXPECT_TRUE(dirty);
    // The whole Project is compared byte for byte, so WriteInto and Commit must agree on every
    // field.
    EXPECT_EQ(std::memcmp(project.get(), draft.get(), sizeof(Project)), 0);
}

}  // namespace
}  // namespace kestrin
