/*
 * Exposes the terminal picture to assistive tools through Qt's accessibility framework. A factory
 * gives a FaceWindow a FaceAccessible and the designer's main window a frame interface.
 * FaceAccessible's children are the display at index 0, keys 1 to 23 at their own numbers, and the
 * popup menu at index 24 while it exists. Display and key interfaces are made on first request,
 * registered with Qt, kept by id and deleted with their parent. They hold a QPointer to the face,
 * so they answer with empty values once it is gone, and their actions run later through queued
 * calls.
 */
#include "shell/ui/FaceAccessible.h"

#include "shell/ui/FaceWindow.h"
#include "simulator/FaceLayout.h"
#include "simulator/Simulator.h"
#include "text/TextCodec.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace kestrin {

namespace {

QRect Global(const QWidget* w, const QRect& local)
{
    // Keeps the size and maps only the corner to screen coordinates, which is what tools expect
    // rectangles in.
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// A part of the picture without children of its own, drawn by the face.
class FacePart : public QAccessibleInterface {
public:
    explicit FacePart(FaceWindow* face) : face_(face) {}

    // Valid while the face lives; the QPointer turns null when the face is destroyed.
    bool isValid() const override { return face_ != nullptr; }
    // No QObject of its own: the part exists only as the face draws it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return face_ ? face_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The parent is whatever interface Qt gives the face, which is FaceAccessible once the factory
    // is installed.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(face_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<FaceWindow> face_;
};

// A key of the picture: a button with a press action.
class KeyAccessible : public FacePart, public QAccessibleActionInterface {
public:
    KeyAccessible(FaceWindow* face, int key) : FacePart(face), key_(key) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return QString::fromLatin1(KeyLabel(key_));
        case QAccessible::Description:
            // Line breaks of a multi-line tip become "; " so the description reads as one line.
            return QString::fromLatin1(KeyTip(key_)).replace(QLatin1Char('\n'), QLatin1String("; "));
        default: return {};
        }
    }
    // The key's hit rectangle, one pixel larger to the right and below, in screen coordinates.
    QRect rect() const override { return face_ ? Global(face_, FaceKeyOf(key_).hit.adjusted(0, 0, 1, 1)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Pressed only while a key is held and that key is this one.
        s.pressed = face_ && face_->KeyHeld() && face_->PressedKey() == key_;
        s.invisible = !face_ || !face_->isVisible();
        // ALPHA turns letter entry on and off: a toggle button, checked while on.
        if (key_ == simkey::kAlpha) {
            s.checkable = true;
            s.checked = face_ && face_->Displayed().Screen().alphaMode;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; asking for any other interface gives null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !face_)
            return;
        // After the tool's call returns: a press may open a message box, whose
        // own loop must not hold the tool's request.
        QMetaObject::invokeMethod(
            face_.data(),
            [face = face_, key = key_] {
                if (face)
                    face->ClickKey(key);
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override
    {
        const char* pcKey = FaceKeyOf(key_).pcKey;
        // A key with no PC binding gives an empty list.
        return pcKey ? QStringList{QString::fromLatin1(pcKey)} : QStringList{};
    }

private:
    int key_;
};

// The display: read-only text, its highlighted line as the selection and
// the form's input cursor as the caret.
class DisplayAccessible : public FacePart, public QAccessibleTextInterface {
public:
    explicit DisplayAccessible(FaceWindow* face) : FacePart(face) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return QStringLiteral("Display");
        case QAccessible::Description: return QStringLiteral("The terminal's display, 8 lines of 20 characters");
        case QAccessible::Value: return Whole();
        default: return {};
        }
    }
    QRect rect() const override { return face_ ? Global(face_, face::WholeDisplay()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        // The keyboard types on the terminal: the display has the focus
        // whenever the picture has it, and it alone says so.
        s.focused = face_ && face_->hasFocus();
        s.invisible = !face_ || !face_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    // The highlighted line (a menu's chosen item) is the selection.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // Without a highlighted line there is no selection, and start and end stay 0.
        const int line = HighlightLine();
        if (index != 0 || line < 0)
            return;
        const QString whole = Whole();
        int at = 0;
        for (int i = 0; i < line; ++i)
            at = static_cast<int>(whole.indexOf(QLatin1Char('\n'), at)) + 1;
        int stop = static_cast<int>(whole.indexOf(QLatin1Char('\n'), at));
        *start = at;
        *end = stop < 0 ? static_cast<int>(whole.size()) : stop;
    }
    // At most one selection: the highlighted line.
    int selectionCount() const override { return HighlightLine() >= 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret: a form's input cursor, else the start of the chosen line
    // of a menu, so that a screen reader reads the line the caret moves to.
    int cursorPosition() const override
    {
        if (!face_)
            return 0;
        const QString whole = Whole();
        const auto lineStart = [&whole](int line) {
            int at = 0;
            for (int i = 0; i < line && at >= 0; ++i)
                at = static_cast<int>(whole.indexOf(QLatin1Char('\n'), at)) + 1;
            return std::max(at, 0);
        };
        // In form entry the caret follows the input cursor's row and column.
        if (face_->Displayed().State() == SimState::FormEntry) {
            const FormEntryState& entry = face_->Displayed().Entry();
            // Clamped to the text's length, so a cursor on a trimmed last line cannot point past
            // the end.
            return std::min(lineStart(entry.cursorRow) + entry.cursorCol, static_cast<int>(whole.size()));
        }
        const int line = HighlightLine();
        return line >= 0 ? lineStart(line) : 0;
    }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        const QString whole = Whole();
        // An end below zero or past the text means up to the end; a start below zero or past the
        // end gives empty text.
        if (end < 0 || end > whole.size())
            end = static_cast<int>(whole.size());
        return start < 0 || start > end ? QString() : whole.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Whole().size()); }
    QRect characterRect(int offset) const override
    {
        if (!face_)
            return {};
        const QString whole = Whole();
        const int line = static_cast<int>(whole.left(offset).count(QLatin1Char('\n')));
        const int column = offset - static_cast<int>(whole.lastIndexOf(QLatin1Char('\n'), offset - 1)) - 1;
        // The line pitch depends on the large-pitch mode, so the rectangles follow the size of the
        // text shown.
        const bool large = face_->Displayed().Screen().largePitch;
        const QPoint at = face::TextLineAt(line, large) + QPoint(face::kCellWidth * column, 0);
        return Global(face_, QRect(at, QSize(face::kCellWidth, large ? face::kLargePitch : face::kSmallPitch)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QString whole = Whole();
        // A linear search over every character's rectangle; -1 when the point lies on none.
        for (int i = 0; i < whole.size(); ++i)
            if (characterRect(i).contains(point))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
        return {};
    }

private:
    // Without a face the text is empty, and so is everything derived from it.
    QString Whole() const { return face_ ? DisplayText(*face_) : QString(); }
    int HighlightLine() const
    {
        const int line = face_ ? face_->Displayed().Screen().highlightLine : 0;
        // highlightLine counts from 1 and 0 means none: 3 gives index 2, while 0 or anything past
        // the last line gives -1.
        return line >= 1 && line <= LcdScreen::kLines ? line - 1 : -1;
    }
};

// The designer's window: a frame to assistive tools, as a desktop
// program's main window is (Qt's Window role; a plain widget would be a
// "filler"). It holds the focus only through the picture (its focus
// proxy), so it does not say it is focused: the display does.
class DesignerWindowAccessible : public QAccessibleWidget {
public:
    // The Window role makes tools show it as a frame rather than a filler.
    explicit DesignerWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        return s;
    }
};

QAccessibleInterface* FaceFactory(const QString& className, QObject* object)
{
    // Only widgets of these two classes get an interface here; returning null leaves every other
    // object to Qt's other factories and defaults.
    if (!object || !object->isWidgetType())
        return nullptr;
    // Compared with the namespace, as the meta-object spells class names.
    if (className == QLatin1String("kestrin::FaceWindow"))
        return new FaceAccessible(static_cast<FaceWindow*>(object));
    if (className == QLatin1String("kestrin::MainWindow"))
        return new DesignerWindowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

FaceAccessible::FaceAccessible(FaceWindow* face) : QAccessibleWidget(face, QAccessible::Client) {}

FaceAccessible::~FaceAccessible()
{
    // Only interfaces actually made (non-zero ids) are deleted; the menu's interface is Qt's and
    // is not kept here.
    for (QAccessible::Id id : ids_)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
}

void FaceAccessible::Install()
{
    // A function-local static runs the installation once, however often Install is called.
    static const bool installed = [] {
        QAccessible::installFactory(FaceFactory);
        return true;
    }();
    (void)installed;
}

FaceWindow* FaceAccessible::face() const
{
    // widget() is the FaceWindow given to the constructor, so the cast holds.
    return static_cast<FaceWindow*>(widget());
}

QAccessible::State FaceAccessible::state() const
{
    // The display, its focus child, is what has the focus.
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = false;
    return s;
}

QString FaceAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: return QStringLiteral("Terminal");
    case QAccessible::Description:
        return QStringLiteral("The hand-held terminal: its display and 23 keys. The right mouse button, "
                              "the Menu key or the Power key opens the menu.");
    default: return QAccessibleWidget::text(t);
    }
}

int FaceAccessible::childCount() const
{
    // 24 children without a popup menu and 25 with one.
    return kMenuIndex + (face()->PopupMenu() ? 1 : 0);
}

QAccessibleInterface* FaceAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (index == kMenuIndex)
        return QAccessible::queryAccessibleInterface(face()->PopupMenu());
    // On the first request the interface is made and registered, and Qt owns it from then on by
    // its id. Later requests return the same one. Index 0 makes the display and 1 to 23 the key of
    // that number.
    QAccessible::Id& id = ids_[static_cast<std::size_t>(index)];
    if (id == 0) {
        QAccessibleInterface* made = index == kDisplayIndex
                                         ? static_cast<QAccessibleInterface*>(new DisplayAccessible(face()))
                                         : new KeyAccessible(face(), index);
        id = QAccessible::registerAccessibleInterface(made);
    }
    return QAccessible::accessibleInterface(id);
}

int FaceAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The menu is matched by its object, because its interface comes from Qt and has no stored id.
    if (child && face()->PopupMenu() && child->object() == face()->PopupMenu())
        return kMenuIndex;
    // Only children already made can match; one never asked for has no index.
    for (int i = 0; i < kMenuIndex; ++i)
        if (ids_[static_cast<std::size_t>(i)] != 0 &&
            QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(i)]) == child)
            return i;
    return -1;
}

QAccessibleInterface* FaceAccessible::childAt(int x, int y) const
{
    const QPoint local = face()->mapFromGlobal(QPoint(x, y));
    // HitTestKey gives 0 for no key; keys are tried before the display.
    if (const int key = HitTestKey(local))
        return child(key);
    if (face::WholeDisplay().contains(local))
        return child(kDisplayIndex);
    return nullptr;
}

QAccessibleInterface* FaceAccessible::focusChild() const
{
    // The keyboard types on the terminal; what it shows is the display.
    return face()->hasFocus() ? child(kDisplayIndex) : nullptr;
}

QStringList FaceAccessible::actionNames() const
{
    // Adds the show-menu action to the widget's own actions.
    return QAccessibleWidget::actionNames() << showMenuAction();
}

void FaceAccessible::doAction(const QString& actionName)
{
    // Any other action goes to the widget's default handling.
    if (actionName != showMenuAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Queued so that the menu opens after the tool's request returns; the QPointer skips the call
    // if the face is gone by then.
    QMetaObject::invokeMethod(
        face(),
        [face = QPointer<FaceWindow>(face())] {
            if (face)
                face->ShowMenuAtPowerKey();
        },
        Qt::QueuedConnection);
}

QString DisplayText(const FaceWindow& face)
{
    const Simulator& sim = face.Displayed();
    const LcdScreen& screen = sim.Screen();
    QStringList lines;
    for (int i = 0; i < LcdScreen::kLines; ++i)
        lines << face.codec().ToQt(screen.Line(i));
    // On the main menu, a non-empty steady clock line replaces the last line.
    if (sim.State() == SimState::MainMenu && !sim.SteadyClockLine().empty())
        lines.back() = face.codec().ToQt(sim.SteadyClockLine());
    for (QString& line : lines) {
        qsizetype end = line.size();
        // Trims trailing blanks so padding is not read out: "MENU   " becomes "MENU".
        while (end > 0 && line[end - 1] == QLatin1Char(' '))
            --end;
        line.truncate(end);
    }
    // The ALPHA mark the picture shows while letter entry is on.
    if (sim.Screen().alphaMode)
        lines << QStringLiteral("ALPHA");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kestrin
