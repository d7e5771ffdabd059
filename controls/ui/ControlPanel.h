#pragma once

#include <QHash>
#include <QWidget>

#include <span>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace kestrin {

class TextCatalogue;
class TextCodec;

// Control kinds by their number ranges: 101-126 check boxes, 151-162 radio
// buttons, 201-218 push buttons, 301-328 edits, 401-456 combo boxes, 501-508
// labels the code changes, 850 up-down, 870 progress bar, 901-916 fixed labels.
enum class ControlKind { Label, Check, Radio, Button, Edit, Combo, Group, Progress };

// One row of a dialog's control table: the control, its label and where it
// sits in the grid. Geometry is free; the numbers are what code and tests use.
struct ControlSpec {
    int id;  // 0 for a control nobody addresses (a plain group box)
    ControlKind kind;
    const char* text;  // English label (Latin-1), empty for edits and combos
    int row;
    int column;
    int rowSpan = 1;
    int columnSpan = 1;
    int group = 0;  // a group box listed earlier: the control sits in its grid
};

// A widget whose children are built from a control table and reached by
// number: edit(301), combo(401), check(101). Property pages are panels;
// ControlDialog puts one in a dialog with OK and Cancel.
class ControlPanel : public QWidget {
    Q_OBJECT
public:
    explicit ControlPanel(std::span<const ControlSpec> controls, QWidget* parent = nullptr);

    QWidget* control(int id) const { return controls_.value(id); }
    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QCheckBox* check(int id) const;
    QRadioButton* radio(int id) const;
    QPushButton* button(int id) const;
    QLabel* label(int id) const;
    QGroupBox* group(int id) const;
    QProgressBar* progress(int id) const;

    // Adds a widget made elsewhere under a number (an up-down control, a
    // character grid) at a grid place.
    void AddControl(int id, QWidget* widget, int row, int column, int rowSpan = 1, int columnSpan = 1);

    // The label text of a labelled control (label, check, radio, button, group).
    QString Text(int id) const;
    // The text to name a control by: the shown text, or the built-in English
    // where a language left it empty.
    QString LabelText(int id) const;
    void SetText(int id, const QString& text);

    QGridLayout* grid() const { return grid_; }

private:
    QGridLayout* grid_;
    QHash<int, QWidget*> controls_;
    QHash<int, QString> builtin_;  // the table's English texts
};

}  // namespace kestrin
