// What assistive tools see of the designer's windows: the terminal picture's
// keys and display, the popup menu's commands, and a name on every control
// of every dialog and page.

#include "DesignerFixture.h"
#include "tests/editors/EditSheetFixture.h"

#include "editors/SymbologyDialogs.h"
#include "editors/ui/BranchDialog.h"
#include "editors/ui/CharacterGridDialog.h"
#include "editors/ui/CodeIdDialog.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FieldPropertiesDialog.h"
#include "editors/ui/FunctionKeyDialog.h"
#include "editors/ui/SecurityDialog.h"
#include "editors/ui/StampDialog.h"
#include "editors/ui/SymbologyDialog.h"
#include "editors/ui/WedgeDialog.h"
#include "link/ui/ProgressDlg.h"
#include "link/ui/ReceiveProgressBox.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/FaceAccessible.h"
#include "shell/ui/PreferencesDlg.h"
#include "shell/ui/ScanBox.h"
#include "tests/support/AccessibleNames.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Asks QAccessible for the face widget's interface; the tests read the display, the keys and the
// menu as its children.
QAccessibleInterface* FaceInterface(const Designer& d)
{
    return QAccessible::queryAccessibleInterface(&d.Face());
}

// Searches only the face's direct children by accessible name and returns null when none matches;
// callers here dereference the result at once.
QAccessibleInterface* KeyNamed(QAccessibleInterface* face, const QString& name)
{
    for (int i = 0; i < face->childCount(); ++i)
        if (face->child(i)->text(QAccessible::Name) == name)
            return face->child(i);
    return nullptr;
}

// Labels that name a control by being its buddy, where the buddy turns an
// "&" written as a word ("Date & Time Stamp") into a hidden shortcut mark.
QStringList AmpersandsHidden(QWidget* root)
{
    // Only labels with a buddy are checked, and the offending texts are returned so a failure
    // message can list them; an empty list means none.
    QStringList hidden;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy() && label->text().contains(QLatin1String("& ")))
            hidden << label->text();
    return hidden;
}

QString DisplayValue(QAccessibleInterface* face)
{
    // Reads the display child's whole text, from offset 0 to its character count. Without a text
    // interface it returns a marker string, so comparisons fail with a readable value instead of
    // dereferencing null.
    QAccessibleTextInterface* text = face->child(FaceAccessible::kDisplayIndex)->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

// What assistive tools were told while a Listening lived.
struct Heard {
    QAccessible::Event type;
    QAccessibleInterface* target;
    int cursor = -1;  // TextCaretMoved
    int start = -1;   // TextSelectionChanged
    int end = -1;
};

Heard HeardOf(QAccessibleEvent* event)
{
    // The subclass casts are made only for the matching event type; other events keep -1 in
    // cursor, start and end.
    Heard h{event->type(), event->accessibleInterface()};
    if (event->type() == QAccessible::TextCaretMoved)
        h.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    if (event->type() == QAccessible::TextSelectionChanged) {
        const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        h.start = selection->selectionStart();
        h.end = selection->selectionEnd();
    }
    return h;
}

// An assistive tool listening to the picture, as a screen reader does
// through Qt's bridge (which the offscreen platform has not), for as long as
// it lives.
struct Listening {
    std::vector<Heard> events;
    FaceWindow& face;
    // The listener lambda captures this, so the destructor clears it before the object goes away,
    // and copying is deleted to keep one listener per Listening.
    explicit Listening(FaceWindow& listened) : face(listened)
    {
        face.SetAccessibleListener([this](QAccessibleEvent* event) { events.push_back(HeardOf(event)); });
    }
    ~Listening() { face.SetAccessibleListener(nullptr); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

    // Filters what was heard by event type and by the exact interface pointer, so events for other
    // children of the face are left out.
    std::vector<Heard> Of(QAccessible::Event type, QAccessibleInterface* target) const
    {
        std::vector<Heard> found;
        for (const Heard& h : events)
            if (h.type == type && h.target == target)
                found.push_back(h);
        return found;
    }
};

// The line (0-based) of `offset` in the display's text.
int LineOf(const QString& text, int offset)
{
    return static_cast<int>(text.left(offset).count(QLatin1Char('\n')));
}

}  // namespace

// Qt Test runs each private slot as one test function, in declaration order, inside the
// application that QTEST_MAIN creates.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void faceShowsItsDisplayAndKeys();
    void keysArePressedThroughTheirAction();
    void popupMenuCommandsAreInTheTree();
    void everyPageOfTheEditSheetNamesItsControls();
    void formLinesAreNamedByLineAndColumn();
    void everyDialogNamesItsControls();
    void movesInMenusAndFormsAreAnnounced();
    void alphaIsAToggleAndPartOfTheDisplay();
    void onlyTheDisplaySaysItHasTheFocus();
};

void AccessibilityTest::movesInMenusAndFormsAreAnnounced()
{
    QTemporaryDir dir;
    Designer d(dir.path());
    d.Face().StopTicks();  // the clock's line stays as it is
    FormRecord& form = d.state.project.forms[0];
    SetFormLine(form, 0, TypeText, "A:", 10);
    SetFormLine(form, 1, TypeText, "B:", 10);
    form.escTarget = kTargetMain;
    QAccessibleInterface* display = FaceInterface(d)->child(FaceAccessible::kDisplayIndex);
    QAccessibleTextInterface* text = display->textInterface();
    Listening tool(d.Face());
    // The first Down moves the highlight once. processEvents before clear() delivers whatever that
    // move sent, so only the second move's events are counted.
    d.Key(Qt::Key_Down);
    QCoreApplication::processEvents();
    tool.events.clear();

    // The highlight moves on the main menu: no text changes, but the chosen
    // line is the new selection and the caret goes to its start.
    d.Key(Qt::Key_Down);
    QCOMPARE(d.Sim().Screen().highlightLine, 3);
    QCoreApplication::processEvents();
    const QString menu = DisplayValue(FaceInterface(d));
    const std::vector<Heard> selected = tool.Of(QAccessible::TextSelectionChanged, display);
    QCOMPARE(selected.size(), 1u);
    QCOMPARE(menu.mid(selected[0].start, selected[0].end - selected[0].start), menu.split(QLatin1Char('\n'))[2]);
    const std::vector<Heard> moved = tool.Of(QAccessible::TextCaretMoved, display);
    QCOMPARE(moved.size(), 1u);
    // The caret event and the text interface's own cursor both sit at the start of that selection.
    QCOMPARE(moved[0].cursor, selected[0].start);
    QCOMPARE(text->cursorPosition(), selected[0].start);
    QVERIFY(tool.Of(QAccessible::TextUpdated, display).empty());

    // In a form, Enter goes to the next input line: the caret follows.
    d.Type("1");
    // Typing 1 on the main menu opens the form set up above. 5 is then typed into its first line
    // before the events are cleared, so only Enter's moves are checked.
    QCOMPARE(d.State(), SimState::FormEntry);
    d.Type("5");
    QCoreApplication::processEvents();
    tool.events.clear();
    d.Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    const std::vector<Heard> next = tool.Of(QAccessible::TextCaretMoved, display);
    QVERIFY(!next.empty());
    const QString entry = DisplayValue(FaceInterface(d));
    QCOMPARE(next.back().cursor, text->cursorPosition());
    QCOMPARE(LineOf(entry, next.back().cursor), 1);
    QCOMPARE(entry.split(QLatin1Char('\n'))[1], QStringLiteral("B:"));
}

void AccessibilityTest::alphaIsAToggleAndPartOfTheDisplay()
{
    QTemporaryDir dir;
    Designer d(dir.path());
    d.Face().StopTicks();
    SetFormLine(d.state.project.forms[0], 0, TypeText, "A:", 10);
    QAccessibleInterface* face = FaceInterface(d);
    // simkey::kAlpha serves directly as the child index of the ALPHA key.
    QAccessibleInterface* alpha = face->child(simkey::kAlpha);
    QCOMPARE(alpha->text(QAccessible::Name), QStringLiteral("ALPHA"));
    QCOMPARE(alpha->role(), QAccessible::Button);
    QVERIFY(alpha->state().checkable);
    QVERIFY(!alpha->state().checked);
    QVERIFY(!face->child(simkey::kFn)->state().checkable);  // the other keys are plain buttons

    Listening tool(d.Face());
    // ALPHA is toggled inside form entry, with events cleared after the form opens, so the counts
    // below cover the toggle alone.
    d.Type("1");
    QCOMPARE(d.State(), SimState::FormEntry);
    QCoreApplication::processEvents();
    tool.events.clear();
    d.Key(Qt::Key_Insert);  // ALPHA
    QVERIFY(d.Sim().Screen().alphaMode);
    QCoreApplication::processEvents();
    QVERIFY(alpha->state().checked);
    // The mode also shows as a last display line reading ALPHA, which is why a TextUpdated for the
    // display is expected besides the key's StateChanged.
    QVERIFY2(DisplayValue(face).endsWith(QLatin1String("\nALPHA")), qPrintable(DisplayValue(face)));
    QCOMPARE(tool.Of(QAccessible::StateChanged, alpha).size(), 1u);
    QVERIFY(!tool.Of(QAccessible::TextUpdated, face->child(FaceAccessible::kDisplayIndex)).empty());

    d.Key(Qt::Key_Insert);
    QCoreApplication::processEvents();
    QVERIFY(!alpha->state().checked);
    QVERIFY(!DisplayValue(face).contains(QLatin1String("ALPHA")));
    // Events were not cleared after the first toggle, so the second StateChanged brings the count
    // to 2.
    QCOMPARE(tool.Of(QAccessible::StateChanged, alpha).size(), 2u);
}

void AccessibilityTest::onlyTheDisplaySaysItHasTheFocus()
{
    QTemporaryDir dir;
    Designer d(dir.path());
    QVERIFY(d.active);
    QVERIFY(d.Face().hasFocus());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(d.window.get());
    QCOMPARE(window->role(), QAccessible::Window);  // AT-SPI's "frame"
    QAccessibleInterface* face = FaceInterface(d);
    // The face hands focus to its display child; the walk below then checks that no other node in
    // the window's tree claims focus.
    QCOMPARE(face->focusChild(), face->child(FaceAccessible::kDisplayIndex));
    QStringList focused;
    // Recursive walk from the window: it collects the names of focused nodes, skips null children
    // and leaves out the popup menu's subtree.
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node->state().focused)
            focused << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i); child && child->object() != d.window->popupMenu())
                walk(child);
    };
    walk(window);
    QCOMPARE(focused, QStringList{QStringLiteral("Display")});
}

void AccessibilityTest::faceShowsItsDisplayAndKeys()
{
    QTemporaryDir dir;
    Designer d(dir.path());
    QAccessibleInterface* face = FaceInterface(d);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Terminal"));
    // The keys are children 1 to 23 in the loop below, so the display and the menu take the
    // remaining two of the 25 indices.
    QCOMPARE(face->childCount(), 25);  // the display, the keys, the menu

    QAccessibleInterface* display = face->child(FaceAccessible::kDisplayIndex);
    QCOMPARE(display->role(), QAccessible::StaticText);
    QCOMPARE(display->text(QAccessible::Name), QStringLiteral("Display"));
    const QStringList lines = DisplayValue(face).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QString::fromLatin1(d.Line(0).c_str()).trimmed());
    QVERIFY2(lines[0].contains(QLatin1String("Collect data")), qPrintable(lines[0]));
    // The chosen menu line is the text's selection.
    int start = -1;
    int end = -1;
    display->textInterface()->selection(0, &start, &end);
    // The offsets that selection(0, ...) reports must cover exactly the highlighted line, indexed
    // with highlightLine - 1 because that value counts from 1.
    QCOMPARE(DisplayValue(face).mid(start, end - start), lines[d.Sim().Screen().highlightLine - 1]);

    // The keys in key order, each a button over its place on the picture.
    QStringList names;
    for (int key = 1; key <= 23; ++key) {
        QAccessibleInterface* k = face->child(key);
        QCOMPARE(k->role(), QAccessible::Button);
        QCOMPARE(k->parent(), face);
        QCOMPARE(face->indexOfChild(k), key);
        QVERIFY(k->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The centre of each key's hit rectangle, mapped to global coordinates, must lie inside
        // the key's accessible rect and hit-test back to the same child through childAt.
        const QPoint centre = d.Face().mapToGlobal(FaceKeyOf(key).hit.center());
        QVERIFY(k->rect().contains(centre));
        QCOMPARE(face->childAt(centre.x(), centre.y()), k);
        names << k->text(QAccessible::Name);
    }
    QCOMPARE(names.mid(0, 3), (QStringList{"1 SP", "2 ABC", "3 DEF"}));
    // names.mid(12, 11) covers keys 13 to 23, so key 21, whose description is checked below, is
    // the ninth of them, ESC.
    QCOMPARE(names.mid(12, 11), (QStringList{"ALPHA", "Power", "FN", "Enter", "Enter (right)", "Left arrow", "Up arrow",
                                             "Right arrow", "ESC", "Down arrow", "BS"}));
    QCOMPARE(face->child(21)->text(QAccessible::Description), QStringLiteral("ESC; PC key: Esc"));
}

void AccessibilityTest::keysArePressedThroughTheirAction()
{
    QTemporaryDir dir;
    const QString project = QDir(dir.path()).filePath(QStringLiteral("menu.KPR"));
    // WriteMenuProject writes a project whose application menu has these two lines; the window is
    // then started with that project as the file to open.
    WriteMenuProject(project, {"1.Receive", "2.Count"});
    // The project named on the command line.
    AppState state;
    ScriptedPrompter prompter;
    MainWindow window(state, Local(dir.path()), &prompter, Local(project));
    QCOMPARE(state.currentFilePath, Local(project));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.face());

    // "Enter" on "1.Collect data" runs the application: menu 1.
    KeyNamed(face, QStringLiteral("Enter"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY_VERIFY2 keeps processing events until the display shows the menu or the timeout passes,
    // since the press reaches the display through the event loop.
    QTRY_VERIFY2(DisplayValue(face).contains(QLatin1String("1.Receive")), qPrintable(DisplayValue(face)));
    QVERIFY(DisplayValue(face).contains(QLatin1String("2.Count")));
    QVERIFY(!window.face()->KeyHeld());  // pressed and let go

    // ESC goes back to the terminal's main menu.
    KeyNamed(face, QStringLiteral("ESC"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Back on the main menu, the display starts with the simulator's first screen line, and the
    // state must also be MainMenu.
    QTRY_VERIFY2(
        DisplayValue(face).startsWith(QString::fromLatin1(window.simulator().Screen().Line(0).data()).trimmed()) &&
            window.simulator().State() == SimState::MainMenu,
        qPrintable(DisplayValue(face)));
}

void AccessibilityTest::popupMenuCommandsAreInTheTree()
{
    QTemporaryDir dir;
    Designer d(dir.path());
    QAccessibleInterface* face = FaceInterface(d);
    // Besides its children's press actions, the picture itself offers a show-menu action.
    QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    QMenu* menu = d.window->popupMenu();
    // The menu's commands are under the picture, shown or not.
    QAccessibleInterface* tree = face->child(FaceAccessible::kMenuIndex);
    QVERIFY(tree);
    QCOMPARE(tree->object(), menu);
    QCOMPARE(face->indexOfChild(tree), FaceAccessible::kMenuIndex);
    QStringList names;
    QAccessibleInterface* edit = nullptr;
    for (int i = 0; i < tree->childCount(); ++i) {
        // Only MenuItem children are counted; names are matched by prefix below, so any text after
        // a command's name does not matter.
        QAccessibleInterface* item = tree->child(i);
        if (item->role() != QAccessible::MenuItem)
            continue;
        names << item->text(QAccessible::Name);
        // The Edit item is kept so it can be pressed later.
        if (item->text(QAccessible::Name).startsWith(QLatin1String("Edit")))
            edit = item;
    }
    for (const char* command : {"New", "Open...", "Save", "Save As...", "Edit", "Preferences...",
                                "Download Application", "Download Lookup File", "Receive Data", "About...", "Exit"})
        QVERIFY2(std::any_of(names.begin(), names.end(),
                             [command](const QString& n) { return n.startsWith(QLatin1String(command)); }),
                 qPrintable(command + QStringLiteral(" in ") + names.join(QLatin1String(" | "))));

    // The picture's "show menu" action opens it, as the Power key does.
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(menu->isVisible());

    // An item's press action closes it and runs the command once the tool
    // has its answer: the Edit sheet opens.
    QVERIFY(edit);
    bool sheetShown = false;
    // OnNextDialog registers a handler for the next EditSheet shown; it records the showing and
    // rejects the sheet so it closes again.
    OnNextDialog<EditSheet>([&sheetShown](EditSheet* sheet) {
        sheetShown = true;
        sheet->reject();
    });
    edit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Right after doAction the sheet has not opened yet: the command runs later from the event
    // loop, which the QTRY below lets run.
    QVERIFY(!sheetShown);
    QTRY_VERIFY(sheetShown);
    QVERIFY(!menu->isVisible());
}

void AccessibilityTest::everyPageOfTheEditSheetNamesItsControls()
{
    EditSheetFixture f;
    f.Open();
    EditSheet& sheet = *f.sheet;
    sheet.show();
    // Every page the sheet has, those added later too.
    for (int i = 0; i < sheet.tabs()->count(); ++i) {
        sheet.tabs()->setCurrentIndex(i);
        QVERIFY(sheet.page(i));
        // Each page is made current before it is checked. The hidden-ampersand list is appended so
        // both problems fail the same check, with the tab's text in the message.
        const QStringList unnamed = UnnamedControls(sheet.page(i)) + AmpersandsHidden(sheet.page(i));
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(sheet.tabs()->tabText(i) + QStringLiteral(": ") + unnamed.join(QLatin1String(", "))));
    }
    // The sheet as a whole is checked last, which covers controls that sit outside the pages.
    QVERIFY2(UnnamedControls(&sheet).isEmpty(), qPrintable(UnnamedControls(&sheet).join(QLatin1String(", "))));
}

void AccessibilityTest::formLinesAreNamedByLineAndColumn()
{
    EditSheetFixture f;
    f.Open();
    EditSheet& sheet = *f.sheet;
    const struct {
        const char* name;
        const char* type;
    } expected[] = {
        {"Line 3 prompt", "QLineEdit"},
        {"Line 3 minimum length", "QLineEdit"},
        {"Line 3 maximum length", "QLineEdit"},
        {"Line 3 data type", "QComboBox"},
        {"Line 3 input from", "QComboBox"},
        {"Line 3 lookup field", "QComboBox"},
        {"Line 3 properties", "QPushButton"},
        {"Line 8 prompt", "QLineEdit"},
        {"Form", "QComboBox"},
        {"Record", "QComboBox"},
    };
    // Each accessible name must be carried by exactly one widget of the expected class; inherits()
    // compares by class name, so the type is written as a string.
    for (const auto& e : expected) {
        QList<QWidget*> found;
        for (QWidget* w : sheet.findChildren<QWidget*>())
            if (w->accessibleName() == QLatin1String(e.name))
                found << w;
        QVERIFY2(found.size() == 1, e.name);
        QVERIFY2(found.front()->inherits(e.type), e.name);
        // On Linux a list says its current entry as its name; its description
        // tells what it is.
        if (qobject_cast<QComboBox*>(found.front()))
            QCOMPARE(found.front()->accessibleDescription(), QString::fromLatin1(e.name));
    }
}

void AccessibilityTest::everyDialogNamesItsControls()
{
    QTemporaryDir dir;
    AppState state;
    state.Start(Local(dir.path()));
    TextCodec codec;
    FormRecord form{};
    char codes[11]{};
    // One catalogue and one codec serve every dialog, and form is a value-initialised record that
    // the form dialogs share.
    const CharacterGridTexts texts{state.catalogue, codec};
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.push_back(std::make_unique<PreferencesDlg>(state));
    dialogs.push_back(std::make_unique<AboutBox>());
    dialogs.push_back(std::make_unique<ScanBox>(state.project, codec, nullptr, nullptr));
    dialogs.push_back(std::make_unique<StampDialog>(form, state.catalogue, codec));
    dialogs.push_back(std::make_unique<BranchDialog>(form, state.catalogue, codec));
    form.dataType[1] = 1;
    dialogs.push_back(std::make_unique<FieldPropertiesDialog>(form, 0, 1, texts));
    form.dataType[2] = TypeLookup;  // the shorter dialog of a lookup line
    dialogs.push_back(std::make_unique<FieldPropertiesDialog>(form, 0, 2, texts));
    dialogs.push_back(std::make_unique<CharacterGridDialog>(codes, 10, texts));
    // The Barcode page's parameter dialogs and the Settings page's dialogs.
    for (const SymbologyDialogSpec& dialogSpec : SymbologyDialogs())
        dialogs.push_back(std::make_unique<SymbologyDialog>(dialogSpec, state, codec));
    dialogs.push_back(std::make_unique<CodeIdDialog>(state, codec, nullptr));
    // The security and function-key dialogs edit this local copy, not state.project.system.
    SystemSettings settings = state.project.system;
    dialogs.push_back(std::make_unique<SecurityDialog>(settings, state.catalogue, codec, nullptr));
    dialogs.push_back(std::make_unique<FunctionKeyDialog>(settings, state.catalogue, codec));
    dialogs.push_back(std::make_unique<WedgeDialog>(state.project.wedge, state.catalogue, codec));
    dialogs.push_back(
        std::make_unique<ProgressDlg>(QStringLiteral("Download"), QStringLiteral("Downloading..."), nullptr));
    auto receive = std::make_unique<ReceiveProgressBox>(codec);
    // The box is opened with a message before it is shown and checked.
    receive->Open("Receiving 0000 records");
    dialogs.push_back(std::move(receive));
    // Each dialog is shown before checking, and both hidden ampersands and unnamed controls are
    // reported with the dialog's title; the vector destroys the dialogs when the test ends.
    for (const auto& dialog : dialogs) {
        dialog->show();
        QVERIFY2(AmpersandsHidden(dialog.get()).isEmpty(),
                 qPrintable(AmpersandsHidden(dialog.get()).join(QLatin1String(", "))));
        const QStringList unnamed = UnnamedControls(dialog.get());
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(dialog->windowTitle() + QStringLiteral(": ") + unnamed.join(QLatin1String(", "))));
    }
}

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
