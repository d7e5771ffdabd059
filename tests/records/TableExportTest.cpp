/*
 * Checks the table exports: CSV text, JSON text and XLSX files, all built from one matched
 * RecordTable and a code-page TextCodec that turns line bytes into UTF-8. Each export takes a list
 * of form numbers; an empty list means every form, and a chosen form keeps its own columns plus
 * the lines no form made. CSV puts all forms side by side with one row per line, JSON writes one
 * object per line, and XLSX gives each form a sheet, followed by a Not matched sheet. The three
 * Write functions share one signature and report failure through the error string.
 */
#include "records/TableExport.h"

#include "base/FileIo.h"
#include "tests/records/RecordsFixture.h"
#include "tests/support/TestSupport.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace kestrin {
namespace {

// One line of each kind: form 1 with a quote and a code-page letter, form 2
// twice (a text of zeros, a number of zeros), and a line no form makes.
const std::string kData = "RECEIVING,5,BOLT \"M6\" \xe9,2026/03/05,14:30:59\r\n"
                          "COUNT,A1,0012\r\n"
                          "hello,\"world\"\x01\r\n"
                          "COUNT,007,0000\r\n";

class TableExportTest : public ::testing::Test {
protected:
    // Every test starts from the same rows, matched once on one thread.
    TableExportTest() : table(kData, RecordLayoutsOf(*test::ReceivingProject())) { table.MatchAll(1); }

    TextCodec codec;  // windows-1252
    RecordTable table;
    QTemporaryDir dir;
};

TEST_F(TableExportTest, CsvHasAHeaderTheFormsColumnsAndTheRawLine)
{
    // Names shared by two forms, as Qty and Item are, get a (form N) suffix, and the prompt's
    // colon is dropped. Texts are quoted with inner quotes doubled, numbers are bare, only
    // unmatched lines fill Raw, and the code-page letter arrives as UTF-8.
    EXPECT_EQ(TableCsv(table, codec),
              "\"Form\",\"RECEIVING\",\"Qty (form 1)\",\"Item (form 1)\",\"Date\",\"Time\",\"COUNT\",\"Item (form 2)\","
              "\"Qty (form 2)\",\"Raw\"\r\n"
              "1,\"RECEIVING\",5,\"BOLT \"\"M6\"\" \xc3\xa9\",2026-03-05,14:30:59,,,,\r\n"
              "2,,,,,,\"COUNT\",\"A1\",12,\r\n"
              ",,,,,,,,,\"hello,\"\"world\"\"\x01\"\r\n"
              "2,,,,,,\"COUNT\",\"007\",0,\r\n");
    // One form: its columns, under their own names, and the line no form made.
    EXPECT_EQ(TableCsv(table, codec, {2}), "\"Form\",\"COUNT\",\"Item\",\"Qty\",\"Raw\"\r\n"
                                           "2,\"COUNT\",\"A1\",12,\r\n"
                                           ",,,,\"hello,\"\"world\"\"\x01\"\r\n"
                                           "2,\"COUNT\",\"007\",0,\r\n");
}

TEST_F(TableExportTest, JsonHasAnObjectPerLine)
{
    const std::string json = TableJson(table, codec);
    EXPECT_EQ(json, "[\n"
                    "{\"form\":1,\"RECEIVING\":\"RECEIVING\",\"Qty\":5,\"Item\":\"BOLT \\\"M6\\\" "
                    "\xc3\xa9\",\"Date\":\"2026-03-05\","
                    "\"Time\":\"14:30:59\",\"raw\":\"RECEIVING,5,BOLT \\\"M6\\\" \xc3\xa9,2026/03/05,14:30:59\"},\n"
                    "{\"form\":2,\"COUNT\":\"COUNT\",\"Item\":\"A1\",\"Qty\":12,\"raw\":\"COUNT,A1,0012\"},\n"
                    "{\"form\":null,\"raw\":\"hello,\\\"world\\\"\\u0001\",\"note\":\"fits no form of the project\"},\n"
                    "{\"form\":2,\"COUNT\":\"COUNT\",\"Item\":\"007\",\"Qty\":0,\"raw\":\"COUNT,007,0000\"}\n"
                    "]\n");
    QJsonParseError error;
    // Parsing the text back proves it is valid JSON and that the letter decodes as é, not as its
    // raw byte.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.array().at(0).toObject().value(QStringLiteral("Item")).toString(), QStringLiteral("BOLT \"M6\" é"));
    EXPECT_EQ(doc.array().at(2).toObject().value(QStringLiteral("raw")).toString(),
              QStringLiteral("hello,\"world\"\x01"));

    // A table with no lines, never matched, still yields an empty array.
    const RecordTable empty("", RecordLayoutsOf(*test::ReceivingProject()));
    EXPECT_EQ(TableJson(empty, codec), "[]\n");
}

TEST_F(TableExportTest, XlsxHasASheetPerFormWithNumbersDatesAndTexts)
{
    const std::string path = dir.filePath(QStringLiteral("t.xlsx")).toStdString();
    std::string error;
    ASSERT_TRUE(WriteTableXlsx(table, codec, path, {}, &error)) << error;

    // The regex collects the sheet names in workbook order.
    const std::string workbook = test::Unzip(path, "xl/workbook.xml");
    const QRegularExpression sheetName(QStringLiteral("<sheet name=\"([^\"]*)\""));
    QStringList names;
    for (const auto& m : sheetName.globalMatch(QString::fromStdString(workbook)))
        names << m.captured(1);
    EXPECT_EQ(names, (QStringList{"Form 1", "Form 2", "Not matched"}));

    // Form 1: the quantity a number, the date and the time date cells,
    // the item a text.
    const std::string form1 = test::Unzip(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(form1.find("<c r=\"B2\"><v>5</v></c>"), std::string::npos) << form1;
    EXPECT_NE(form1.find("<t>BOLT \"M6\" \xc3\xa9</t>"), std::string::npos) << form1;
    // D2 holds the date as a day number, and style 2 shows it as a date. E2 holds the time as a
    // fraction of a day: 14:30:59 is 52259 / 86400, about 0.60485.
    EXPECT_NE(form1.find("<c r=\"D2\" s=\"2\"><v>46086</v></c>"), std::string::npos) << form1;
    const QRegularExpression time(QStringLiteral("<c r=\"E2\" s=\"3\"><v>([0-9.]+)</v></c>"));
    const auto timeCell = time.match(QString::fromStdString(form1));
    ASSERT_TRUE(timeCell.hasMatch()) << form1;
    EXPECT_NEAR(timeCell.captured(1).toDouble(), (14 * 3600 + 30 * 60 + 59) / 86400.0, 1e-9);
    EXPECT_NE(form1.find("<t>Qty</t>"), std::string::npos);  // one form per sheet: the plain name

    // Form 2: a text of zeros stays a text, the number is a number.
    const std::string form2 = test::Unzip(path, "xl/worksheets/sheet2.xml");
    // Row 3 is the second COUNT line: item 007 is an inline string, so its zeros stay, while
    // quantity 0000 becomes the number 0.
    EXPECT_NE(form2.find("<c r=\"B3\" t=\"inlineStr\"><is><t>007</t></is></c>"), std::string::npos) << form2;
    EXPECT_NE(form2.find("<c r=\"C3\"><v>0</v></c>"), std::string::npos) << form2;

    const std::string rest = test::Unzip(path, "xl/worksheets/sheet3.xml");
    EXPECT_NE(rest.find("<t>Raw</t>"), std::string::npos);
    // On the Not matched sheet column A holds the 1-based line number, 3 for the hello line.
    EXPECT_NE(rest.find("<c r=\"A2\"><v>3</v></c>"), std::string::npos) << rest;
    EXPECT_NE(rest.find("hello,"), std::string::npos) << rest;

    // With one form: its sheet and "Not matched".
    ASSERT_TRUE(WriteTableXlsx(table, codec, path, {2}, &error)) << error;
    // Writing the same path again with only form 2 leaves no Form 1 sheet.
    EXPECT_EQ(test::Unzip(path, "xl/workbook.xml").find("Form 1"), std::string::npos);
}

TEST_F(TableExportTest, AWriteThatFailsSaysWhy)
{
    const std::string folder = dir.path().toStdString();
    std::string error;
    // Each writer gets a path that is a folder and one under a missing folder; the second failure
    // gives the system's error text, and the folder survives.
    for (auto write : {&WriteTableCsv, &WriteTableJson, &WriteTableXlsx}) {
        error.clear();
        EXPECT_FALSE(write(table, codec, folder, {}, &error));  // a folder is not replaced
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(write(table, codec, folder + "/missing/t.out", {}, &error));
        EXPECT_EQ(error, "No such file or directory");
    }
    EXPECT_TRUE(IsFolder(folder));
}

}  // namespace
}  // namespace kestrin
