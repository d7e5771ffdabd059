// While the Edit sheet is open the terminal picture previews the form or
// menu being edited. What the picture says after each key in the sheet is
// what the simulator shows once the sheet's OK committed it and Collect
// data reached that screen; Cancel gives the picture back to the run (on
// its main menu, where the Edit command always leaves it), and the preview
// never touches the project.

#include "DesignerFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FieldPropertiesDialog.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/LookupPage.h"
#include "editors/ui/MenuPage.h"
#include "editors/ui/StartupPage.h"
#include "shell/CommandIds.h"
#include "shell/ui/FaceAccessible.h"
#include "tests/support/Retype.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

using namespace kestrin;
using kestrin::test::Designer;
using kestrin::test::Retype;

namespace {

constexpr int kFormTab = 0;
constexpr int kMenuTab = 1;
constexpr int kLookupTab = 2;
constexpr int kBarcodeTab = 3;
constexpr int kStartupTab = 5;

QAccessibleTextInterface* DisplayText(const Designer& d)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&d.Face());
    return face ? face->child(FaceAccessible::kDisplayIndex)->textInterface() : nullptr;
}

// What the picture's display says to assistive tools.
QString Shown(const Designer& d)
{
    QAccessibleTextInterface* text = DisplayText(d);
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

int CursorAt(const Designer& d)
{
    QAccessibleTextInterface* text = DisplayText(d);
    return text ? text->cursorPosition() : -1;
}

// Runs `act` in the Edit sheet that Edit opens; the sheet is cancelled when
// `act` leaves it open (a failed check inside).
template <typename Act> bool InSheet(Designer& d, Act act)
{
    bool ran = false;
    test::OnNextDialog<EditSheet>([&](EditSheet* sheet) {
        const auto close = qScopeGuard([sheet] {
            if (sheet->isVisible())
                sheet->reject();
        });
        act(sheet);
        ran = true;
    });
    // Cancel drops what was changed: Yes to the sheet's question.
    d.prompter.answers = {Prompter::Answer::Yes};
    d.window->OnCommand(command::kEdit);
    d.prompter.answers.clear();
    return ran;
}

// Lets the sheet's queued preview run.
void Settle()
{
    QCoreApplication::processEvents();
}

// Edit `id` of the Form or Menu page, shown.
QLineEdit* EditOn(EditSheet* sheet, int tab, int id)
{
    sheet->tabs()->setCurrentIndex(tab);
    if (tab == kMenuTab)
        return qobject_cast<MenuPage*>(sheet->page(tab))->edit(id);
    return sheet->formPage()->edit(id);
}

// The picture after each letter typed into an edit of the sheet, which is
// then cancelled.
struct Typed {
    QStringList shown;
    QList<int> cursors;
    QList<int> highlights;
    bool untouched = true;  // the project stayed as it was, not marked changed
};

Typed TypeLetterByLetter(Designer& d, int tab, int id, const QString& text)
{
    Typed typed;
    const auto committed = std::make_unique<Project>(d.state.project);
    const bool ran = InSheet(d, [&](EditSheet* sheet) {
        QLineEdit* edit = EditOn(sheet, tab, id);
        edit->setFocus();
        for (const QChar letter : text) {
            QTest::keyClick(edit, letter.toLatin1());
            Settle();
            typed.shown << Shown(d);
            typed.cursors << CursorAt(d);
            typed.highlights << d.Face().Displayed().Screen().highlightLine;
            typed.untouched =
                typed.untouched && test::Bytes(d.state.project) == test::Bytes(*committed) && !d.state.projectDirty;
        }
        sheet->cancelButton()->click();
    });
    typed.untouched =
        ran && typed.untouched && test::Bytes(d.state.project) == test::Bytes(*committed) && !d.state.projectDirty;
    return typed;
}

// OK with `text` in the edit, then Collect data on the main menu.
bool CommitAndCollect(Designer& d, int tab, int id, const QString& text)
{
    const bool ran = InSheet(d, [&](EditSheet* sheet) {
        Retype(EditOn(sheet, tab, id), text);
        sheet->okButton()->click();
    });
    if (!ran || d.State() != SimState::MainMenu)
        return false;
    d.Click(1);
    return true;
}

}  // namespace

class LivePreviewTest : public QObject {
    Q_OBJECT

private slots:
    void promptTypedLetterByLetter();
    void menuItemTypedLetterByLetter();
    void formSwitchedToTheLargeFont();
    void cursorFollowsTheLineWithTheFocus();
    void boxesAndDialogsChangeThePreview();
    void otherPagesShowTheScreensTheyChange();

private:
    QTemporaryDir dir;
};

void LivePreviewTest::promptTypedLetterByLetter()
{
    Designer d(dir.path());
    QVERIFY(d.active);
    d.Face().StopTicks();  // the clock line stays as it is
    // Form 1: a text field with an input mark, a quantity, a record counter.
    FormRecord& form = d.state.project.forms[0];
    test::SetFormLine(form, 0, TypeText, "", 12);
    form.inputMark[0] = '_';
    test::SetFormLine(form, 1, TypeInteger, "Qty:", 4);
    test::SetFormLine(form, 2, TypeCounter, "No.", 0);
    d.Sim().ShowMainMenu(true);
    // The main menu with its second item highlighted when the sheet opens.
    d.Click(simkey::kDown);
    const QString before = Shown(d);

    const QString prompt = QStringLiteral("Article:");
    const Typed typed = TypeLetterByLetter(d, kFormTab, 301, prompt);
    QVERIFY2(typed.untouched, "the preview wrote the project");
    QCOMPARE(typed.shown.size(), prompt.size());
    QCOMPARE(Shown(d), before);
    QCOMPARE(d.Sim().Screen().highlightLine, 2);

    // Each preview is what OK and Collect data then show for that prompt.
    for (qsizetype k = 1; k <= prompt.size(); ++k) {
        QCOMPARE(typed.shown[k - 1], prompt.left(k) + QStringLiteral("____________\nQty:\nNo.0000\n\n\n\n\n"));
        QVERIFY(CommitAndCollect(d, kFormTab, 301, prompt.left(k)));
        QCOMPARE(d.State(), SimState::FormEntry);
        QCOMPARE(Shown(d), typed.shown[k - 1]);
        QCOMPARE(CursorAt(d), typed.cursors[k - 1]);
    }
}

void LivePreviewTest::menuItemTypedLetterByLetter()
{
    Designer d(dir.path());
    QVERIFY(d.active);
    d.Face().StopTicks();                  // the clock line stays as it is
    d.state.project.system.startFrom = 1;  // Collect data opens menu 1
    MenuRecord& menu = d.state.project.menus[0];
    menu.captionOn = 1;
    SetText(menu.caption, "STOCK");
    SetText(menu.itemName[0], "1.Count");
    SetText(menu.itemName[1], "2.Move");
    menu.itemTarget[0] = menu.itemTarget[1] = kTargetMain;
    d.Sim().ShowMainMenu(true);
    // The main menu with its third item highlighted when the sheet opens.
    d.Click(simkey::kUp);
    const QString before = Shown(d);

    const QString item = QStringLiteral("3.Print");
    const Typed typed = TypeLetterByLetter(d, kMenuTab, 303, item);
    QVERIFY2(typed.untouched, "the preview wrote the project");
    QCOMPARE(typed.shown.size(), item.size());
    QCOMPARE(Shown(d), before);
    QCOMPARE(d.Sim().Screen().highlightLine, 3);

    for (qsizetype k = 1; k <= item.size(); ++k) {
        QCOMPARE(typed.shown[k - 1],
                 QStringLiteral("STOCK\n1.Count\n2.Move\n") + item.left(k) + QStringLiteral("\n\n\n\n"));
        QCOMPARE(typed.highlights[k - 1], 2);
        QVERIFY(CommitAndCollect(d, kMenuTab, 303, item.left(k)));
        QCOMPARE(d.State(), SimState::DesignedMenu);
        QCOMPARE(Shown(d), typed.shown[k - 1]);
        QCOMPARE(d.Sim().Screen().highlightLine, typed.highlights[k - 1]);
    }
}

void LivePreviewTest::formSwitchedToTheLargeFont()
{
    Designer d(dir.path());
    QVERIFY(d.active);
    d.Face().StopTicks();  // the clock line stays as it is
    FormRecord& form = d.state.project.forms[0];
    const char* const prompts[] = {"Article number:", "Quantity counted:", "Shelf", "Aisle", "Bin", "Box"};
    for (int i = 0; i < 6; ++i)
        test::SetFormLine(form, i, i == 2 ? TypePrompt : TypeText, prompts[i], 2);
    d.Sim().ShowMainMenu(true);
    const QString before = Shown(d);

    QString small;
    QString large;
    QVERIFY(InSheet(d, [&](EditSheet* sheet) {
        Settle();
        small = Shown(d);
        sheet->formPage()->combo(452)->setCurrentIndex(1);
        Settle();
        large = Shown(d);
        sheet->cancelButton()->click();
    }));
    QCOMPARE(Shown(d), before);
    // Prompts cut to 15 characters, lines 5-8 gone.
    QCOMPARE(small, QStringLiteral("Article number:\nQuantity counted:\nShelf\nAisle\nBin\nBox\n\n"));
    QCOMPARE(large, QStringLiteral("Article number:\nQuantity counte\nShelf\nAisle\n\n\n\n"));

    QVERIFY(InSheet(d, [&](EditSheet* sheet) {
        sheet->formPage()->combo(452)->setCurrentIndex(1);
        sheet->okButton()->click();
    }));
    d.Click(1);
    QCOMPARE(d.State(), SimState::FormEntry);
    QCOMPARE(Shown(d), large);
}

void LivePreviewTest::cursorFollowsTheLineWithTheFocus()
{
    Designer d(dir.path());
    QVERIFY(d.active);
    d.Face().StopTicks();  // the clock line stays as it is
    FormRecord& form = d.state.project.forms[0];
    test::SetFormLine(form, 0, TypeText, "Name:", 10);
    test::SetFormLine(form, 1, TypePrompt, "Then", 0);
    test::SetFormLine(form, 2, TypeInteger, "Qty:", 4);
    form.inputMark[2] = '.';
    d.Sim().ShowMainMenu(true);

    struct Seen {
        int row;
        int column;
        QString line3;
    };
    QList<Seen> seen;
    QVERIFY(InSheet(d, [&](EditSheet* sheet) {
        FormPage* page = sheet->formPage();
        const auto look = [&] {
            Settle();
            const FormEntryState& entry = d.Face().Displayed().Entry();
            seen << Seen{entry.cursorRow, entry.cursorCol, Shown(d).section(QLatin1Char('\n'), 2, 2)};
        };
        page->combo(453)->setFocus();  // a list of the form: its first input line
        look();
        page->edit(303)->setFocus();  // line 3's prompt
        look();
        page->edit(302)->setFocus();  // line 2, which takes no input
        look();
        page->combo(408)->setFocus();  // line 8, empty
        look();
        sheet->cancelButton()->click();
    }));
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen[0].row, 0);
    QCOMPARE(seen[0].column, 5);
    QCOMPARE(seen[0].line3, QStringLiteral("Qty:"));
    // On line 3 the cursor takes the line's start and its input marks show.
    QCOMPARE(seen[1].row, 2);
    QCOMPARE(seen[1].column, 4);
    QCOMPARE(seen[1].line3, QStringLiteral("Qty:...."));
    QCOMPARE(seen[2].row, 1);
    QCOMPARE(seen[2].column, 4);
    QCOMPARE(seen[3].row, 7);
    QCOMPARE(seen[3].column, 0);
}

void LivePreviewTest::boxesAndDialogsChangeThePreview()
{
    Designer d(dir.path());
    QVERIFY(d.active);
    test::SetFormLine(d.state.project.forms[0], 0, TypeText, "Name:", 6);
    MenuRecord& menu = d.state.project.menus[0];
    SetText(menu.caption, "STOCK");
    SetText(menu.itemName[0], "1.Count");

    QStringList seen;
    QVERIFY(InSheet(d, [&](EditSheet* sheet) {
        // A line's properties show once their dialog's OK closed it.
        test::OnNextDialog<FieldPropertiesDialog>([](FieldPropertiesDialog* properties) {
            properties->check(105)->click();
            properties->edit(305)->setText(QStringLiteral("*"));
            properties->okButton()->click();
        });
        sheet->formPage()->button(201)->click();
        Settle();
        seen << Shown(d).section(QLatin1Char('\n'), 0, 0);
        // The menu's caption box.
        sheet->tabs()->setCurrentIndex(kMenuTab);
        Settle();
        seen << Shown(d).section(QLatin1Char('\n'), 0, 1);
        qobject_cast<MenuPage*>(sheet->page(kMenuTab))->check(101)->click();
        Settle();
        seen << Shown(d).section(QLatin1Char('\n'), 0, 1);
        sheet->cancelButton()->click();
    }));
    QCOMPARE(seen, (QStringList{QStringLiteral("Name:******"), QStringLiteral("1.Count\n"),
                                QStringLiteral("STOCK\n1.Count")}));
}

void LivePreviewTest::otherPagesShowTheScreensTheyChange()
{
    Designer d(dir.path());
    QVERIFY(d.active);
    d.Face().StopTicks();  // the clock line stays as it is
    test::SetFormLine(d.state.project.forms[0], 0, TypeText, "Name:", 10);
    d.Sim().ShowMainMenu(true);
    const QString before = Shown(d);

    struct Seen {
        SimState state;
        QString text;
    };
    QList<Seen> seen;
    const auto committed = std::make_unique<Project>(d.state.project);
    QVERIFY(InSheet(d, [&](EditSheet* sheet) {
        const auto look = [&] {
            Settle();
            seen << Seen{d.Face().Displayed().State(), Shown(d)};
        };
        look();  // form 1
        // The Barcode page leaves the picture on form 1.
        sheet->tabs()->setCurrentIndex(kBarcodeTab);
        look();
        // The Lookup page shows Utilities; lookup file 1 with a record and a
        // field adds its row at once.
        sheet->tabs()->setCurrentIndex(kLookupTab);
        look();
        ControlPanel& lookup = *qobject_cast<LookupPage*>(sheet->page(kLookupTab))->panel();
        Retype(lookup.edit(309), QStringLiteral("20"));
        lookup.combo(401)->setCurrentIndex(1);
        look();
        // The Startup page shows the screen of the texts it edits: the main
        // menu, as its first row is typed.
        sheet->tabs()->setCurrentIndex(kStartupTab);
        Retype(qobject_cast<StartupPage*>(sheet->page(kStartupTab))->edit(311), QStringLiteral("1.Collect"));
        look();
        sheet->cancelButton()->click();
    }));
    QCOMPARE(seen.size(), 5);
    QCOMPARE(seen[0].state, SimState::FormEntry);
    QVERIFY(seen[0].text.startsWith(QStringLiteral("Name:")));
    QCOMPARE(seen[1].state, SimState::FormEntry);
    QCOMPARE(seen[1].text, seen[0].text);
    QCOMPARE(seen[2].state, SimState::Utilities);
    QCOMPARE(seen[2].text.count(QLatin1Char('\n')), 7);
    QCOMPARE(seen[2].text.section(QLatin1Char('\n'), 7, 7), QString());
    QCOMPARE(seen[3].state, SimState::Utilities);
    QVERIFY(!seen[3].text.section(QLatin1Char('\n'), 7, 7).isEmpty());
    QCOMPARE(seen[4].state, SimState::MainMenu);
    QVERIFY(seen[4].text.startsWith(QStringLiteral("1.Collect\n")));
    QCOMPARE(Shown(d), before);
    QVERIFY(test::Bytes(d.state.project) == test::Bytes(*committed));
    QVERIFY(!d.state.projectDirty);
}

QTEST_MAIN(LivePreviewTest)
#include "LivePreviewTest.moc"
