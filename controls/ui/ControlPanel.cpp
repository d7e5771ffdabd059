/*
 * Builds a grid of Qt widgets from a control table, one widget per entry, and finds them again by
 * numeric id through typed lookups. An entry whose group names a group box found so far goes into
 * that box's own grid, made on first use; any other entry goes into the panel's grid. The
 * constructor keeps each control's built-in text, so LabelText can fall back to it and SetText can
 * keep a button nameable when a language empties its text.
 */
#include "controls/ui/ControlPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace kestrin {

ControlPanel::ControlPanel(std::span<const ControlSpec> controls, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this))
{
    for (const ControlSpec& entry : controls) {
        // A null text becomes empty; table texts are read as Latin-1.
        const QString text = QString::fromLatin1(entry.text ? entry.text : "");
        QWidget* w = nullptr;
        switch (entry.kind) {
        case ControlKind::Label: w = new QLabel(text, this); break;
        case ControlKind::Check: w = new QCheckBox(text, this); break;
        case ControlKind::Radio: w = new QRadioButton(text, this); break;
        case ControlKind::Button: w = new QPushButton(text, this); break;
        case ControlKind::Edit: w = new QLineEdit(this); break;
        case ControlKind::Combo: w = new QComboBox(this); break;
        case ControlKind::Group: w = new QGroupBox(text, this); break;
        case ControlKind::Progress: w = new QProgressBar(this); break;
        }
        // Id 0 marks an anonymous control: it gets no object name, no stored text and cannot be
        // looked up.
        if (entry.id != 0)
            w->setObjectName(QStringLiteral("control%1").arg(entry.id));
        if (entry.id != 0 && !text.isEmpty())
            builtin_.insert(entry.id, text);
        // The group box must already be registered when its member's entry comes; if no group box
        // has that id, the entry goes into the panel's grid.
        QGroupBox* box = entry.group != 0 ? group(entry.group) : nullptr;
        if (!box) {
            AddControl(entry.id, w, entry.row, entry.column, entry.rowSpan, entry.columnSpan);
            continue;
        }
        // The box's first member gives it a grid layout, and later members reuse it.
        auto* inner = qobject_cast<QGridLayout*>(box->layout());
        if (!inner)
            inner = new QGridLayout(box);
        inner->addWidget(w, entry.row, entry.column, entry.rowSpan, entry.columnSpan);
        // Members are registered here because AddControl would also place them in the panel's
        // grid.
        if (entry.id != 0)
            controls_.insert(entry.id, w);
    }
}

void ControlPanel::AddControl(int id, QWidget* widget, int row, int column, int rowSpan, int columnSpan)
{
    widget->setParent(this);
    grid_->addWidget(widget, row, column, rowSpan, columnSpan);
    if (id != 0)
        controls_.insert(id, widget);
}

// Each typed lookup gives null when the control with that id is some other kind of widget.
QLineEdit* ControlPanel::edit(int id) const
{
    return qobject_cast<QLineEdit*>(control(id));
}
QComboBox* ControlPanel::combo(int id) const
{
    return qobject_cast<QComboBox*>(control(id));
}
QCheckBox* ControlPanel::check(int id) const
{
    return qobject_cast<QCheckBox*>(control(id));
}
QRadioButton* ControlPanel::radio(int id) const
{
    return qobject_cast<QRadioButton*>(control(id));
}
QPushButton* ControlPanel::button(int id) const
{
    return qobject_cast<QPushButton*>(control(id));
}
QLabel* ControlPanel::label(int id) const
{
    return qobject_cast<QLabel*>(control(id));
}
QGroupBox* ControlPanel::group(int id) const
{
    return qobject_cast<QGroupBox*>(control(id));
}
QProgressBar* ControlPanel::progress(int id) const
{
    return qobject_cast<QProgressBar*>(control(id));
}

// An empty shown text falls back to the built-in one, which is itself empty for controls built
// without text.
QString ControlPanel::LabelText(int id) const
{
    const QString shown = Text(id);
    return shown.isEmpty() ? builtin_.value(id) : shown;
}

// Check boxes, radio buttons and push buttons all share QAbstractButton; combos and progress bars
// give an empty string.
QString ControlPanel::Text(int id) const
{
    QWidget* w = control(id);
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}

void ControlPanel::SetText(int id, const QString& text)
{
    QWidget* w = control(id);
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
        // A language that leaves a button's text empty leaves assistive
        // tools the built-in one to name it by.
        QString builtin = builtin_.value(id);
        // Ampersand mnemonic markers are removed so the accessible name is the plain built-in
        // text.
        builtin.remove(QLatin1Char('&'));
        // Only a name equal to the built-in text is cleared when text returns, so an accessible
        // name set elsewhere stays.
        if (text.isEmpty())
            b->setAccessibleName(builtin);
        else if (b->accessibleName() == builtin)
            b->setAccessibleName(QString());
    } else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
}

}  // namespace kestrin
