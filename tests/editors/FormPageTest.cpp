// The Edit sheet and its Form page, driven by control number.

#include "editors/ui/FormPage.h"
#include "base/ScriptedPrompter.h"
#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/StampDialog.h"
#include "project/ProjectDefaults.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace kestrin;

namespace {

// A designer's state with a new project, and the sheet opened over it.
struct Fixture {
    Fixture()
    {
        // Text defaults are built from the catalogue and then the project is reset to a new one.
        // Tests that need a stored project change make it between this and Open.
        state->textDefaults.Build(state->catalogue);
        state->ResetProject();
    }
    void Open()
    {
        // The context binds the state and codec the sheet works on. Its utility count starts empty
        // and is filled only when OK commits.
        context = std::make_unique<EditSheetContext>(EditSheetContext{*state, codec, std::nullopt});
        // The prompter is attached before the sheet is built, so any question the sheet asks is
        // answered from prompter.answers.
        context->prompter = &prompter;
        sheet = std::make_unique<EditSheet>(*context);
        page = sheet->formPage();
        QVERIFY(page);
    }
    // Cancel, answering Yes when the sheet asks whether to discard changes.
    void Cancel()
    {
        prompter.answers = {Prompter::Answer::Yes};
        sheet->cancelButton()->click();
        // The answers are cleared after the click so that no later question can use them.
        prompter.answers.clear();
    }
    ControlPanel& controls() { return *page->panel(); }
    // Reads the page's working copy, which every edit changes at once, not state->project, which
    // only OK writes.
    const FormRecord& work(int form = 0) { return page->workTable().forms[form]; }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    TextCodec codec;
    ScriptedPrompter prompter;
    std::unique_ptr<EditSheetContext> context;
    std::unique_ptr<EditSheet> sheet;
    FormPage* page = nullptr;
};

// Joins every item text with "|" so one comparison checks the whole list.
QString ComboTexts(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts.join(QLatin1Char('|'));
}

}  // namespace

class FormPageTest : public QObject {
    Q_OBJECT
private slots:
    void captionNamesTheFile_data();
    void captionNamesTheFile();
    void listsShowTheirTexts();
    void typedValuesAreCorrected_data();
    void typedValuesAreCorrected();
    void lengthsFromKeysAndTheClipboard_data();
    void lengthsFromKeysAndTheClipboard();
    void showingAFormCorrectsStoredLengths();
    void enablingFollowsTypeAndFont_data();
    void enablingFollowsTypeAndFont();
    void typeChangeResetsAndFolds();
    void okCommitsWithTheExtensionChain();
    void largeFontCommitDropsHiddenLines();
    void cancelLeavesTheProjectUntouched();
    void runEditSheetReportsTheUtilityCount();
    void relabelsFromTheLanguage();
};

void FormPageTest::captionNamesTheFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    // An empty path and "Unknow" both count as a new file.
    QTest::newRow("new") << ""
                         << "Kestrin - [ New file ]";
    QTest::newRow("Unknow") << "Unknow"
                            << "Kestrin - [ New file ]";
    QTest::newRow("file") << "/home/ann/stock.KPR"
                          << "Kestrin - [ /home/ann/stock.KPR ]";
    // A 400-character path is cut so that the caption is 299 characters: the twelve-character
    // prefix plus 287 path characters, with no closing bracket.
    QTest::newRow("long") << QString(400, QLatin1Char('a')) << "Kestrin - [ " + QString(287, QLatin1Char('a'));
}

void FormPageTest::captionNamesTheFile()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    Fixture f;
    f.state->currentFilePath = path.toStdString();
    f.Open();
    QCOMPARE(f.sheet->windowTitle(), caption);
    QCOMPARE(f.sheet->tabs()->tabText(0), QStringLiteral("&Form"));
}

void FormPageTest::listsShowTheirTexts()
{
    Fixture f;
    f.Open();
    ControlPanel& c = f.controls();
    QCOMPARE(c.combo(451)->count(), 10);
    QCOMPARE(c.combo(451)->itemText(9), QStringLiteral("form  10"));
    QCOMPARE(ComboTexts(c.combo(452)), QStringLiteral("small|large"));
    QCOMPARE(c.combo(453)->count(), 21);
    QCOMPARE(c.combo(454)->itemText(0), QStringLiteral("main"));
    QCOMPARE(c.combo(454)->itemText(1), QStringLiteral("form  1"));
    QCOMPARE(c.combo(454)->itemText(20), QStringLiteral("menu  10"));
    QCOMPARE(ComboTexts(c.combo(455)), QStringLiteral("nil|1st lookup file|2nd lookup file|3rd lookup file"));
    QCOMPARE(c.combo(456)->itemText(3), QStringLiteral("pass down"));
    QCOMPARE(c.combo(456)->itemText(7), QStringLiteral("save & output screen"));
    QCOMPARE(c.combo(408)->count(), 15);
    QCOMPARE(c.combo(408)->itemText(14), QStringLiteral("alphameric"));
    QCOMPARE(ComboTexts(c.combo(418)), QStringLiteral("reader|keypad|both"));
    QCOMPARE(c.combo(421)->itemText(8), QStringLiteral("field 8"));
    // A new project's form 1: next target itself, both sources, 0..80.
    QCOMPARE(c.combo(454)->currentIndex(), 1);
    // Index 2 of combo 411 is "both" in combo 418's order of reader, keypad, both.
    QCOMPARE(c.combo(411)->currentIndex(), 2);
    QCOMPARE(c.edit(321)->text(), QStringLiteral("80"));
}

void FormPageTest::typedValuesAreCorrected_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("16th prompt character, large") << 1 << 1 << 301 << "ABCDEFGHIJKLMNOP"
                                                  << "ABCDEFGHIJKLMNO"
                                                  << "ABCDEFGHIJKLMNO";
    QTest::newRow("16 characters, small") << 0 << 1 << 301 << "ABCDEFGHIJKLMNOP"
                                          << "ABCDEFGHIJKLMNOP"
                                          << "ABCDEFGHIJKLMNOP";
    QTest::newRow("21st prompt character, small") << 0 << 1 << 301 << "ABCDEFGHIJKLMNOPQRSTU"
                                                  << "ABCDEFGHIJKLMNOPQRST"
                                                  << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("max 95") << 0 << 2 << 321 << "95"
                            << "80"
                            << "80";
    // Deleting the text leaves the edit empty but stores 0.
    QTest::newRow("max deleted") << 0 << 2 << 321 << ""
                                 << ""
                                 << "0";
    QTest::newRow("max letters") << 0 << 2 << 321 << "ab"
                                 << "0"
                                 << "0";
    QTest::newRow("min 12") << 0 << 2 << 311 << "12"
                            << "12"
                            << "12";
    QTest::newRow("min 81") << 1 << 1 << 311 << "81"
                            << "80"
                            << "80";
    // Boolean shows the clamped number on screen, yet the working copy holds 1.
    QTest::newRow("boolean max 95") << 0 << 6 << 321 << "95"
                                    << "80"
                                    << "1";
    QTest::newRow("boolean min 5") << 0 << 6 << 311 << "5"
                                   << "5"
                                   << "1";
}

void FormPageTest::typedValuesAreCorrected()
{
    QFETCH(int, font);
    QFETCH(int, type);
    QFETCH(int, control);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    Fixture f;
    f.Open();
    // The font is set before the type and the text, so the prompt is cut to the chosen font's
    // limit.
    f.controls().combo(452)->setCurrentIndex(font);
    f.controls().combo(401)->setCurrentIndex(type);
    f.controls().edit(control)->setText(typed);

    QCOMPARE(f.controls().edit(control)->text(), shown);
    const FormRecord& w = f.work();
    // The prompt is read as raw bytes and the lengths as numbers, all from the working copy.
    const QString value = control == 301   ? QString::fromLatin1(TextOf(w.prompt[0]).data(), TextOf(w.prompt[0]).size())
                          : control == 311 ? QString::number(w.minLength[0])
                                           : QString::number(w.maxLength[0]);
    QCOMPARE(value, stored);
}

void FormPageTest::lengthsFromKeysAndTheClipboard_data()
{
    QTest::addColumn<QString>("keys");     // typed into the empty edit
    QTest::addColumn<QString>("pasted");   // then pasted over all of it
    QTest::addColumn<bool>("byShortcut");  // Ctrl+V, else the edit's paste()
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");

    // Typed letters never reach the edit, while a paste containing any letter is replaced whole by
    // "0" ("12x" is not read as 12).
    QTest::newRow("typed letters are not taken") << "4a2"
                                                 << "" << false << "42" << 42;
    QTest::newRow("pasted letters show 0") << ""
                                           << "ab" << true << "0" << 0;
    QTest::newRow("pasted letters over a number") << "12"
                                                  << "ab" << false << "0" << 0;
    QTest::newRow("pasted mixture") << ""
                                    << "12x" << true << "0" << 0;
    QTest::newRow("pasted 95") << ""
                               << "95" << true << "80" << 80;
    QTest::newRow("pasted 7") << "3"
                              << "7" << false << "7" << 7;
}

void FormPageTest::lengthsFromKeysAndTheClipboard()
{
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(bool, byShortcut);
    QFETCH(QString, shown);
    QFETCH(int, stored);

    Fixture f;
    f.Open();
    f.controls().combo(401)->setCurrentIndex(TypeInteger);
    QLineEdit* max = f.controls().edit(321);
    // Cleared first because a new form's maximum already shows "80".
    max->clear();
    QTest::keyClicks(max, keys);
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        // Selecting all makes the paste replace the edit's text instead of inserting into it.
        max->selectAll();
        if (byShortcut)
            QTest::keyClick(max, Qt::Key_V, Qt::ControlModifier);
        else
            max->paste();
    }
    QCOMPARE(max->text(), shown);
    QCOMPARE(int(f.work().maxLength[0]), stored);
}

void FormPageTest::showingAFormCorrectsStoredLengths()
{
    Fixture f;
    // Stored in the project before Open: a boolean line with lengths 0 and 80 that the page must
    // correct.
    FormRecord& form = f.state->project.forms[2];
    form.dataType[0] = TypeBoolean;
    form.minLength[0] = 0;
    form.maxLength[0] = 80;
    f.Open();
    f.controls().combo(451)->setCurrentIndex(2);

    // The edits still show the stored 0 and 80, while the working copy now holds 1 for both and
    // the minimum edit is disabled.
    QCOMPARE(f.controls().edit(311)->text(), QStringLiteral("0"));
    QCOMPARE(f.controls().edit(321)->text(), QStringLiteral("80"));
    QVERIFY(!f.controls().edit(311)->isEnabled());
    QCOMPARE(f.work(2).minLength[0], Byte{1});
    QCOMPARE(f.work(2).maxLength[0], Byte{1});
    QCOMPARE(f.state->project.forms[2].minLength[0], Byte{0});  // only the working copy
}

void FormPageTest::enablingFollowsTypeAndFont_data()
{
    QTest::addColumn<bool>("throughLists");  // else stored in the project and shown by picking the form
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("type");
    // 1 per enabled control: data type, prompt, more, input source, lookup field, min, max
    QTest::addColumn<QString>("enabled");

    // Each row runs twice: once with type and font picked through the lists, and once stored in
    // form index 4 and shown by picking that form.
    for (bool lists : {false, true}) {
        const char* how = lists ? "lists: " : "shown: ";
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow((QByteArray(how) + name).constData()) << lists;
        };
        row("nil") << 0 << 0 << 0 << "1000000";
        row("text") << 0 << 1 << 1 << "1111111";
        row("boolean") << 0 << 2 << 6 << "1111100";
        row("lookup") << 0 << 0 << 7 << "1110100";
        row("fixed data") << 0 << 0 << 8 << "1110000";
        row("counter") << 0 << 3 << 10 << "1100000";
        row("extension") << 0 << 1 << 12 << "1000000";
        row("pause") << 0 << 0 << 13 << "1100000";
        row("alphameric line 8") << 0 << 7 << 14 << "1111111";
        row("alphameric line 4, large") << 1 << 3 << 14 << "1111111";
        row("text line 5, large") << 1 << 4 << 1 << "0000000";
        row("alphameric line 8, large") << 1 << 7 << 14 << "0000000";
    }
}

void FormPageTest::enablingFollowsTypeAndFont()
{
    QFETCH(bool, throughLists);
    QFETCH(int, font);
    QFETCH(int, line);
    QFETCH(int, type);
    QFETCH(QString, enabled);

    Fixture f;
    int form = 0;
    if (throughLists) {
        f.Open();
        f.controls().combo(401 + line)->setCurrentIndex(type);  // the small font first: lines 5-8 are open
        f.controls().combo(452)->setCurrentIndex(font);
    } else {
        // A form other than the first, so picking it in the form list changes which form is shown.
        form = 4;
        f.state->project.forms[form].font = static_cast<Byte>(font);
        f.state->project.forms[form].dataType[line] = static_cast<Byte>(type);
        f.Open();
        f.controls().combo(451)->setCurrentIndex(form);
    }
    QCOMPARE(f.work(form).dataType[line], Byte(type));
    QString actual;
    // Each control number is a base plus the line index, read in the order of the enabled column.
    for (int base : {401, 301, 201, 411, 421, 311, 321})
        actual += f.controls().control(base + line)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(actual, enabled);
}

void FormPageTest::typeChangeResetsAndFolds()
{
    Fixture f;
    FormRecord& form = f.state->project.forms[0];
    form.dataType[0] = TypeInteger;
    form.lookupField[0] = 11;  // "-field 3"
    form.dataType[1] = TypeText;
    form.fixedLengthOn[1] = 1;
    form.fixedLength[1] = 6;
    form.prefixOn[1] = 1;
    f.Open();
    ControlPanel& c = f.controls();
    QCOMPARE(c.combo(421)->currentText(), QStringLiteral("-field 3"));

    c.combo(401)->setCurrentIndex(TypeText);
    QCOMPARE(c.combo(421)->count(), 9);
    QCOMPARE(c.combo(421)->currentText(), QStringLiteral("field 3"));
    QCOMPARE(f.work().lookupField[0], Byte{3});
    // Back to integer, the list grows to 25 items again, but the folded value stays 3.
    c.combo(401)->setCurrentIndex(TypeInteger);
    QCOMPARE(c.combo(421)->count(), 25);
    QCOMPARE(c.combo(421)->itemText(9), QStringLiteral("-field 1"));
    QCOMPARE(c.combo(421)->itemText(24), QStringLiteral("+field 8"));
    QCOMPARE(c.combo(421)->currentText(), QStringLiteral("field 3"));

    c.combo(402)->setCurrentIndex(TypeInteger);  // text to integer keeps the properties
    QCOMPARE(f.work().fixedLength[1], Byte{6});
    QCOMPARE(f.work().prefixOn[1], Byte{1});
    c.combo(402)->setCurrentIndex(TypeFixed);  // to fixed data resets them
    QCOMPARE(f.work().fixedLengthOn[1], Byte{0});
    QCOMPARE(f.work().fixedLength[1], Byte{0});
    QCOMPARE(f.work().prefixOn[1], Byte{0});

    // Changing to fixed data cleared this box, so without setting it here the reset below would
    // have nothing to clear.
    f.page->workTable().forms[0].fixedLengthOn[1] = 1;  // as the properties dialog would set it
    c.combo(402)->setCurrentIndex(TypeText);            // fixed data to text resets them too
    QCOMPARE(f.work().fixedLengthOn[1], Byte{0});
}

void FormPageTest::okCommitsWithTheExtensionChain()
{
    Fixture f;
    f.Open();
    ControlPanel& c = f.controls();
    c.combo(402)->setCurrentIndex(TypeText);
    c.edit(302)->setText(QStringLiteral("0123456789"));
    c.edit(322)->setText(QStringLiteral("40"));
    c.combo(403)->setCurrentIndex(TypeExtension);
    c.combo(404)->setCurrentIndex(TypeExtension);
    // Index 3 of combo 456 is stored as recordAction 3.
    c.combo(456)->setCurrentIndex(3);
    // Nothing marks the project dirty before OK.
    QVERIFY(!f.state->projectDirty);

    f.sheet->okButton()->click();

    QCOMPARE(f.sheet->result(), int(QDialog::Accepted));
    const FormRecord& form = f.state->project.forms[0];
    QCOMPARE(form.recordAction, Byte{3});
    QCOMPARE(TextOf(form.prompt[1]), std::string_view("0123456789"));
    QCOMPARE(form.maxLength[1], Byte{40});
    QCOMPARE(form.maxLength[2], Byte{30});
    QCOMPARE(form.maxLength[3], Byte{10});
    QCOMPARE(form.autoEnter[3], form.autoEnter[1]);
    QVERIFY(f.state->projectDirty);
    // OK also reports a utility count of 7 through the context.
    QCOMPARE(f.context->utilityCount, std::optional<int>(7));
}

void FormPageTest::largeFontCommitDropsHiddenLines()
{
    Fixture f;
    FormRecord& form = f.state->project.forms[0];
    for (int j = 0; j < kLineCount; ++j) {
        form.dataType[j] = TypeText;
        SetText(form.prompt[j], "ABCDEFGHIJKLMNOPQRST");
    }
    f.Open();
    f.controls().combo(452)->setCurrentIndex(1);
    QCOMPARE(f.controls().edit(301)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));  // not re-cut yet
    f.sheet->okButton()->click();

    for (int j = 0; j < 4; ++j)
        QCOMPARE(TextOf(form.prompt[j]), std::string_view("ABCDEFGHIJKLMNO"));
    for (int j = 4; j < kLineCount; ++j) {
        QCOMPARE(form.dataType[j], Byte{TypeNil});
        QCOMPARE(form.prompt[j][0], '\0');
    }
}

void FormPageTest::cancelLeavesTheProjectUntouched()
{
    Fixture f;
    // A heap copy of the whole project, compared byte for byte after Cancel.
    const auto before = std::make_unique<Project>(f.state->project);
    f.Open();
    ControlPanel& c = f.controls();
    c.combo(401)->setCurrentIndex(TypeInteger);
    c.edit(301)->setText(QStringLiteral("Qty"));
    // These edits reach two forms of the working copy: form 0 above and form 3, which is shown
    // here.
    c.combo(451)->setCurrentIndex(3);
    c.combo(452)->setCurrentIndex(1);
    c.combo(402)->setCurrentIndex(TypeText);

    // The time stamp dialog's OK reaches only the working copy.
    bool dialogSeen = false;
    // A zero-delay timer runs inside the modal loop that button 210 starts. It finds the stamp
    // dialog as the active modal widget, turns the year off and accepts.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<StampDialog*>(QApplication::activeModalWidget());
        dialogSeen = dialog != nullptr;
        if (!dialog)
            return;
        dialog->combo(401)->setCurrentIndex(1);  // a stamp: its parts open
        dialog->check(102)->click();
        dialog->accept();
    });
    c.button(210)->click();
    QVERIFY(dialogSeen);
    // The accepted dialog turned form 3's year off in the working copy only.
    QCOMPARE(f.work(3).stampYear, Byte{0});

    f.Cancel();

    // After Cancel the project matches the copy byte for byte, stays clean and gets no utility
    // count.
    QCOMPARE(f.sheet->result(), int(QDialog::Rejected));
    QCOMPARE(std::memcmp(&f.state->project, before.get(), sizeof(Project)), 0);
    QVERIFY(!f.state->projectDirty);
    QVERIFY(!f.context->utilityCount);
}

void FormPageTest::runEditSheetReportsTheUtilityCount()
{
    Fixture f;
    // A first lookup file with record length 12 and two fields; with it, the count reported on OK
    // is 8.
    f.state->project.lookups[0].recordLength = 12;
    f.state->project.lookups[0].fieldCount = 2;
    int reported = -1;
    // The timer fires once the sheet's modal loop runs and clicks OK, so RunEditSheet calls the
    // callback and returns true.
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<EditSheet*>(QApplication::activeModalWidget());
        if (sheet)
            sheet->okButton()->click();
    });
    QVERIFY(RunEditSheet(nullptr, *f.state, f.codec, [&](int utilityCount) { reported = utilityCount; }));
    QCOMPARE(reported, 8);
    QVERIFY(f.state->projectDirty);

    QTimer::singleShot(0, [] {
        if (auto* sheet = qobject_cast<EditSheet*>(QApplication::activeModalWidget()))
            sheet->cancelButton()->click();
    });
    reported = -1;
    // Reset so that the check below sees only what the cancelled run did.
    f.state->projectDirty = false;
    // After Cancel, RunEditSheet returns false, never calls the callback and leaves the project
    // clean.
    QVERIFY(!RunEditSheet(nullptr, *f.state, f.codec, [&](int utilityCount) { reported = utilityCount; }));
    QCOMPARE(reported, -1);
    QVERIFY(!f.state->projectDirty);
}

void FormPageTest::relabelsFromTheLanguage()
{
    Fixture f;
    TextCatalogue& t = f.state->catalogue;
    // The slots and the language switch are set before Open, so the new sheet is built with them.
    t.SetSlot(2, "Formular");
    t.SetSlot(3, "Neue Datei");
    t.SetSlot(51, "Maske");
    t.SetSlot(52, "Nummer :");
    t.SetSlot(59, "Sprung");
    t.SetSlot(60, "Zeile");
    t.SetSlot(68, "mehr...");
    t.SetSlot(1331, "Text");
    t.SetLanguageActive(true);
    f.Open();

    // The caption joins the two slot texts in the same pattern as the English caption.
    QCOMPARE(f.sheet->windowTitle(), QStringLiteral("Formular - [ Neue Datei ]"));
    QCOMPARE(f.sheet->tabs()->tabText(0), QStringLiteral("Maske"));
    QCOMPARE(f.controls().Text(901), QStringLiteral("Nummer :"));
    QCOMPARE(f.controls().Text(211), QStringLiteral("Sprung"));
    QCOMPARE(f.controls().Text(907), QStringLiteral("Zeile"));
    QCOMPARE(f.controls().Text(208), QStringLiteral("mehr..."));
    QCOMPARE(f.controls().Text(210), QString());  // an empty slot empties the label
    // Item 1 takes its slot text, while item 2 has no slot and keeps its built-in text, unlike
    // label 210 above, which a slot emptied.
    QCOMPARE(f.controls().combo(401)->itemText(1), QStringLiteral("Text"));
    QCOMPARE(f.controls().combo(401)->itemText(2), QStringLiteral("integer"));  // built-in where the file is silent
}

QTEST_MAIN(FormPageTest)
#include "FormPageTest.moc"
