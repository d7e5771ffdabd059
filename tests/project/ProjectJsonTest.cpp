/*
 * Checks the JSON form of a project. ProjectToJson followed by ProjectFromJson must give back
 * every byte of any file. The document names values by meaning and leaves out what equals a new
 * project, a field left out takes the new project's value, and a wrong value is refused with a
 * message naming its path. The fixture's new project is the baseline for both directions, and its
 * TextCodec turns stored bytes into text under a chosen code page. Files are first read as stored,
 * so an old layout version is kept rather than updated.
 */
#include "project/ProjectJson.h"
#include "tests/support/TestSupport.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <random>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// fresh is the baseline each export compares against and each import starts from. The codec is a
// member so that a test can switch its code page between round trips.
class ProjectJsonTest : public ::testing::Test {
protected:
    EnglishTexts texts;
    std::unique_ptr<Project> fresh = NewProject(texts.defaults);
    TextCodec codec;

    std::string Export(const ProjectFileContent& content) const
    {
        return ProjectToJson(content, *fresh, codec).toStdString();
    }

    // Reads a document into a content that starts as something else, so a
    // refusal that changed it would show.
    std::string Import(const std::string& document, ProjectFileContent& content) const
    {
        // An empty returned string means the document was taken; any other string is the message
        // describing the problem.
        return ProjectFromJson(QByteArrayView(document.data(), static_cast<qsizetype>(document.size())), *fresh, codec,
                               content);
    }

    // The file bytes after export and import.
    std::string RoundTrip(const std::string& file)
    {
        auto content = std::make_unique<ProjectFileContent>();
        content->project = *fresh;
        const auto read = ReadProjectBytesAsStored(file, *content, texts.catalogue);
        EXPECT_TRUE(read.ok());
        const std::string document = Export(*content);
        auto back = std::make_unique<ProjectFileContent>();
        const std::string problem = Import(document, *back);
        EXPECT_EQ(problem, "");
        return ProjectFileBytes(*back);
    }

    // Exports p in an otherwise default content and parses the text back, so that tests can look
    // at its keys and values.
    QJsonObject Parsed(const Project& p) const
    {
        auto content = std::make_unique<ProjectFileContent>();
        content->project = p;
        return QJsonDocument::fromJson(QByteArray::fromStdString(Export(*content))).object();
    }
};

// The offset of the first byte that differs, or -1 (a whole file in a
// failure message says nothing).
long FirstDifference(const std::string& a, const std::string& b)
{
    // Both ends are given, so a shorter string differs where it ends: "abc" against "abcd" gives
    // 3.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : static_cast<long>(ia - a.begin());
}

// Random bytes as long as the blocks plus the trailer, with the version tag written over the start
// so the file is read as the current layout. A fixed seed gives the same file on every run.
std::string RandomFile(unsigned seed, std::size_t trailer)
{
    std::mt19937 random(seed);
    std::string bytes(static_cast<std::size_t>(kProjectBlocksSize) + trailer, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    bytes.replace(0, sizeof kVersionTag, kVersionTag, sizeof kVersionTag);
    return bytes;
}

// Every file must survive export and import byte for byte. The set covers a new project, a saved
// sample, texts with bytes behind NULs or with no NUL at all, meaningless bits, codes and flags no
// list names, a layout 1 version, and random bytes. Trailers of 0, 100, 102 and 333 bytes are
// tried.
TEST_F(ProjectJsonTest, ExportThenImportGivesBackEveryByte)
{
    auto behind = NewProject(texts.defaults);
    SetText(behind->forms[1].prompt[2], "ABCDEFGHIJKLMNOPQRST");
    SetText(behind->forms[1].prompt[2], "QTY");                              // "EFGH..." stays behind the NUL
    std::memcpy(behind->menus[4].itemName[9], "NO END AT ALL HERE!!!", 21);  // a text without its NUL
    std::memcpy(behind->forms[0].prefixCode[0], "\x0F\0\x1D\x80", 4);        // F1, NUL, 29, 128
    behind->headerReserve[1] = 0x34;
    behind->barcode[8] = 0x5A;  // bits with no meaning
    behind->forms[9].lineSpare[7][49] = 1;
    behind->forms[3].dataType[2] = 99;  // a code no list names
    behind->forms[3].initialOn[2] = 7;  // a flag that is neither 0 nor 1
    behind->lookups[2].reserved[50] = 7;
    behind->system.layoutVersion = 1;  // kept as stored, not updated
    behind->system.reserved3[12] = 0xEE;
    behind->SetPromptText(1, 2, "\x81\x8D\xFF");  // bytes windows-1252 leaves undefined

    std::string odd = ProjectFileBytes(*behind);
    const struct {
        const char* name;
        std::string file;
    } files[] = {
        {"new project", ProjectFileBytes(*fresh)},
        {"sample", ReadAll(KESTRIN_SAMPLES "/warehouse.KPR")},
        {"bytes behind NULs and spare bytes", odd},
        {"without the trailer", odd.substr(0, kProjectBlocksSize)},
        {"with a longer trailer", odd + "\x01\x02"},
        {"random bytes", RandomFile(1, 100)},
        {"random bytes, random trailer", RandomFile(2, 333)},
    };
    // The sample must be a full-size file: 18842 block bytes and the 100-byte trailer.
    ASSERT_EQ(files[1].file.size(), 18942u);
    for (const auto& f : files)
        EXPECT_EQ(FirstDifference(RoundTrip(f.file), f.file), -1) << f.name;

    // Under another code page the same random file must still round-trip, so the mapping from
    // bytes to text loses nothing there either.
    codec.SelectCodePage("windows-1250");
    EXPECT_EQ(FirstDifference(RoundTrip(files[5].file), files[5].file), -1) << "windows-1250";
}

TEST_F(ProjectJsonTest, DocumentNamesFieldsByMeaningAndLeavesOutWhatANewProjectHas)
{
    const QJsonObject empty = Parsed(*fresh);
    EXPECT_EQ(empty.keys(), (QStringList{"codePage", "format", "promptGroups", "system"}));
    EXPECT_EQ(empty["system"].toObject().keys(), QStringList{"sysMenuRow"});
    EXPECT_EQ(empty["promptGroups"].toObject()["Main menu"].toArray().first().toString(), "1.Collect data ");

    auto p = NewProject(texts.defaults);
    FormRecord& f = p->forms[1];
    f.dataType[0] = TypeInteger;
    // 0xE9 is é in windows-1252, so the prompt is exported as "Qtyé".
    SetText(f.prompt[0], "Qty\xE9");
    f.maxLength[0] = 5;
    // The bytes 0x0F, 'A' and 0x1B are exported as the names "F1 A ESC", separated by spaces.
    std::memcpy(f.prefixCode[0],
                "\x0F"
                "A\x1B",
                3);
    f.lookupField[0] = 11;
    // nextTarget 12 is exported as "menu 2", and itemTarget 2 below as "form 2".
    f.nextTarget = 12;
    SetText(f.prompt[2], "ABCDEF");
    // "AB" written over "ABCDEF" leaves "DEF" behind the NUL. The export keeps it as "AB", a NUL
    // character and "DEF", and drops the NULs after it.
    SetText(f.prompt[2], "AB");
    std::memcpy(f.leadingCode[0], "ABCDEF", 6);  // six characters fill it, without a NUL
    SetText(f.leadingCode[1], "XYZ");
    p->menus[0].itemTarget[1] = 2;
    // 9 is the tab character, exported by its name "HT".
    p->system.delimiter2 = 9;
    p->barcode[2] |= 0x20;       // MSI on
    p->wedge.wedgeFlags = 0x04;  // shift-lock keyboard
    const QJsonObject doc = Parsed(*p);
    const QJsonObject form = doc["forms"].toArray().at(1).toObject();
    EXPECT_TRUE(doc["forms"].toArray().at(0).toObject().isEmpty());
    EXPECT_EQ(form.keys(), (QStringList{"lines", "nextTarget"}));
    EXPECT_EQ(form["nextTarget"].toString(), "menu 2");
    const QJsonObject line = form["lines"].toArray().at(0).toObject();
    EXPECT_EQ(line.keys(),
              (QStringList{"dataType", "leadingCode", "lookupField", "maxLength", "prefixCode", "prompt"}));
    EXPECT_EQ(line["leadingCode"].toString(), "ABCDEF");
    EXPECT_EQ(form["lines"].toArray().at(1).toObject()["leadingCode"].toString(), "XYZ");
    EXPECT_EQ(line["dataType"].toString(), "integer");
    EXPECT_EQ(line["prompt"].toString(), QString::fromUtf8("Qty\u00E9"));
    EXPECT_EQ(line["maxLength"].toInt(), 5);
    EXPECT_EQ(line["prefixCode"].toString(), "F1 A ESC");
    EXPECT_EQ(line["lookupField"].toString(), "-field 3");
    EXPECT_EQ(form["lines"].toArray().at(2).toObject()["prompt"].toString(), QString("AB") + QChar(0) + "DEF");
    EXPECT_EQ(form["lines"].toArray().size(), 3);  // lines 4-8 are as new
    EXPECT_EQ(doc["menus"].toArray().at(0)["items"].toArray().at(1)["itemTarget"].toString(), "form 2");
    EXPECT_EQ(doc["system"]["delimiter2"].toString(), "HT");
    // Of barcode only the "enabled" group appears; setting 0x20 in barcode[2] shows there as MSI
    // true.
    EXPECT_EQ(doc["barcode"].toObject().keys(), QStringList{"enabled"});
    EXPECT_EQ(doc["barcode"]["enabled"].toObject()["MSI"].toBool(), true);
    EXPECT_EQ(doc["wedge"]["wedgeFlags"]["lockType"].toString(), "Shift-lock keyboard");
}

// The document begins with a UTF-8 byte order mark, which the import accepts. Every field it gives
// is set, and everything else must equal NewProject's bytes.
TEST_F(ProjectJsonTest, AFieldLeftOutTakesTheNewProjectValue)
{
    auto content = std::make_unique<ProjectFileContent>();
    ASSERT_EQ(Import("\xEF\xBB\xBF"
                     R"({"forms": [{}, {"escTarget": "MENU 1",
                          "lines": [{}, {"dataType": "text", "prompt": "Item", "prefixCode": "Enter SP",
                                         "leadingCode": "ABCDEF"}]}],
                         "system": {"startFrom": "menu 1", "delimiter1": "none"},
                         "barcode": {"enabled": {"Code 39": false}}})",
                     *content),
              "");
    auto expected = NewProject(texts.defaults);
    // escTarget counts forms first, so "MENU 1" in capitals is stored as 11, while startFrom
    // stores "menu 1" as 1.
    expected->forms[1].escTarget = 11;
    expected->forms[1].dataType[1] = TypeText;
    SetText(expected->forms[1].prompt[1], "Item");
    // "Enter SP" becomes the two bytes 0x0D and a space.
    std::memcpy(expected->forms[1].prefixCode[1], "\x0D ", 2);
    std::memcpy(expected->forms[1].leadingCode[1], "ABCDEF", 6);
    expected->system.startFrom = 1;
    expected->system.delimiter1 = 0;
    // Turning "Code 39" off clears bit 7 of barcode[0].
    expected->barcode[0] &= 0x7F;
    EXPECT_EQ(Bytes(content->project), Bytes(*expected));
    // With no trailer in the document, the content gets 100 NUL trailer bytes.
    EXPECT_EQ(content->trailer, std::string(100, '\0'));
}

TEST_F(ProjectJsonTest, AWrongValueIsRefusedWithItsFieldAndPath)
{
    // The limits met here: prompts hold 20 characters, leading codes 6, and prefix codes 10 codes.
    // Byte fields take whole numbers from 0 to 255, and industrial25 maxLength 0 to 127. There are
    // 10 forms and 4 rows in "Main menu", and a key given twice in one object is refused.
    const struct {
        const char* document;
        const char* message;
    } cases[] = {
        {R"({"forms": [{}, {"lines": [{}, {}, {"dataType": "integr"}]}]})",
         R"(forms[1].lines[2].dataType (form 2 line 3): unknown value "integr"; it takes "nil", "text", "integer")"},
        {R"({"forms": [{"lines": [{"prompt": "123456789012345678901"}]}]})",
         "forms[0].lines[0].prompt (form 1 line 1): the text is 21 characters long; the field holds 20"},
        {R"({"forms": [{"lines": [{"leadingCode": "ABCDEFG"}]}]})",
         "forms[0].lines[0].leadingCode (form 1 line 1): the text is 7 characters long; the field holds 6"},
        {R"({"forms": [{"lines": [{"maxLength": 300}]}]})",
         "forms[0].lines[0].maxLength (form 1 line 1): 300 is not a whole number from 0 to 255"},
        {R"({"forms": [{"lines": [{"minLength": 2.5}]}]})",
         "forms[0].lines[0].minLength (form 1 line 1): 2.5 is not a whole number from 0 to 255"},
        {R"({"menus": [{"items": [{"itemTarget": "form 11"}]}]})",
         R"(menus[0].items[0].itemTarget (menu 1 item 1): unknown value "form 11")"},
        {R"({"forms": [{"lines": [{"maxLenght": 5}]}]})", "forms[0].lines[0].maxLenght (form 1 line 1): unknown field"},
        {R"({"barcode": {"code39": {"fullAscii": "yes"}}})",
         R"(barcode.code39.fullAscii: "yes" is neither true, false nor a number from 0 to 1)"},
        {R"({"barcode": {"industrial25": {"maxLength": 128}}})",
         "barcode.industrial25.maxLength: 128 is not a whole number from 0 to 127"},
        {R"({"forms": [{"lines": [{"suffixCode": "Entr"}]}]})",
         R"(forms[0].lines[0].suffixCode (form 1 line 1): "Entr" is not the name of a character code)"},
        {R"({"forms": [{"lines": [{"prefixCode": "A B C D E F G H I J K"}]}]})",
         "forms[0].lines[0].prefixCode (form 1 line 1): it holds 11 character codes; the field takes 10"},
        {R"({"menus": [{"caption": "Ĉapo"}]})", R"(menus[0].caption (menu 1): "Ĉ" cannot be written in windows-1252)"},
        {R"({"forms": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]})", "forms: it holds 11 entries; there are 10"},
        {R"({"forms": {"1": {}}})", "forms: an object is not an array"},
        {R"({"promptGroups": {"Main menu": ["a", "b", "c", "d", "e"]}})",
         "promptGroups.Main menu: it holds 5 rows; the group has 4"},
        {R"({"lookups": [{"reserved": "0G"}]})",
         R"(lookups[0].reserved (lookup 1): "0G" is not a row of hex byte values)"},
        {R"({"versionTag": "Vexa-2.00"})", R"(versionTag: a project file of this program carries "Vexa-1.00")"},
        {R"({"codePage": "utf-8"})", R"(codePage: "utf-8" is not a code page of this program)"},
        {R"({"format": "something else"})", R"(format: "something else" is not this program's project document)"},
        {"{\n  \"forms\": [,]\n}", "line 2, column 14: "},
        {"[1, 2]", "the document is not a JSON object"},
        {R"({"forms": [{}, {"lines": [{}, {"prompt": "a", "maxLength": 3, "prompt": "b"}]}]})",
         R"(forms[1].lines[1].prompt: the key "prompt" is given a second time in the same object)"},
        {R"({"menus": [], "menus": [{}]})", R"(menus: the key "menus" is given a second time)"},
        {"{\"menus\": [{\"caption\": \"a\x01"
         "b\"}]}",
         R"(line 1, column 26: the byte 0x01 stands raw inside a string)"},
        {R"({"codePage": "a\u0000b"})", "codePage: \"a\\u0000b\" is not a code page"},
    };
    for (const auto& c : cases) {
        auto content = std::make_unique<ProjectFileContent>();
        // A trailer set beforehand must still read "kept" afterwards, showing that a refusal did
        // not overwrite it.
        content->trailer = "kept";
        const std::string problem = Import(c.document, *content);
        // A NUL inside a value, as in the last case, must appear escaped, never as a raw NUL in
        // the message.
        EXPECT_EQ(problem.find('\0'), std::string::npos) << c.document << ": a message holds no NUL";
        EXPECT_EQ(problem.substr(0, std::string(c.message).size()), c.message) << c.document;
        EXPECT_EQ(content->trailer, "kept") << c.document;
    }
}

}  // namespace
