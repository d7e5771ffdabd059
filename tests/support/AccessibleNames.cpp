#include "tests/support/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace kestrin::test {

namespace {

QLabel* BuddyLabel(QWidget* w)
{
    for (QLabel* label : w->window()->findChildren<QLabel*>())
        if (label->buddy() == w)
            return label;
    return nullptr;
}

// Parts Qt makes inside its own controls: a list's popup and edit, a spin
// box's edit, a scroll area's bars. Qt's containers (a tab widget's stack, a
// scroll area's viewport) hold our controls and are looked through.
bool InsideQtControl(QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (p->objectName() == QLatin1String("qt_scrollarea_hcontainer") ||
            p->objectName() == QLatin1String("qt_scrollarea_vcontainer"))
            return true;
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            return true;
    }
    return w->window()->inherits("QComboBoxPrivateContainer");
}

}  // namespace

QString AccessibleNameOf(QWidget* w)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    if (QLabel* label = BuddyLabel(w))
        return label->text();
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
        qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return {};
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

bool IsControl(QWidget* w)
{
    // A tab widget and its bar are containers: each tab is named by its text.
    if (qobject_cast<QLabel*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QTabWidget*>(w) ||
        qobject_cast<QMenu*>(w) || w->isWindow() || InsideQtControl(w))
        return false;
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QProgressBar*>(w) || (w->focusPolicy() & Qt::TabFocus);
}

QStringList UnnamedControls(QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QStringList unnamed;
    for (QWidget* w : widgets)
        if (IsControl(w) && AccessibleNameOf(w).isEmpty())
            unnamed << QStringLiteral("%1 (%2) in \"%3\"")
                           .arg(w->objectName(), QLatin1String(w->metaObject()->className()),
                                w->window()->windowTitle());
    return unnamed;
}

namespace detail {

// Every widget test runs under this guard: a control that becomes visible
// without a name fails the test that showed it, so a new dialog or page
// cannot leave a control that a screen reader cannot name.
class AccessibleNameGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (IsControl(w) && AccessibleNameOf(w).isEmpty()) {
                const QByteArray what = UnnamedControls(w).join(QLatin1String(", ")).toUtf8();
                QTest::qFail(("a control without an accessible name: " + what).constData(), __FILE__, __LINE__);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace detail

}  // namespace kestrin::test

namespace {

void InstallAccessibleNameGuard()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->installEventFilter(new kestrin::test::detail::AccessibleNameGuard(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallAccessibleNameGuard)
