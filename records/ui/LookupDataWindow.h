#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace kestrin {

struct AppState;
class LookupDataModel;
class LookupFiles;
class Prompter;

// The simulator's copies of the lookup files as tables: the records as the
// simulator holds them now (stock counted down, keys inserted), one lookup
// file at a time, and Save, which writes the copy shown to a file. The
// copies change while the simulator runs; the window follows them.
class LookupDataWindow : public QWidget {
    Q_OBJECT
public:
    LookupDataWindow(AppState& state, Prompter& prompter, LookupFiles& files, QWidget* parent = nullptr);

    QComboBox* Lookups() const { return lookups_; }
    QTableView* View() const { return view_; }
    LookupDataModel* Model() const { return model_; }
    QString Status() const;
    // The lookup file shown, 0..2; -1 when the simulator holds none.
    int Shown() const;

    // Asks where, then writes the copy shown there.
    void Save();
    // Shows the copies as they are now, when they changed.
    void Refresh();

private:
    void FillLookups();
    void ShowLookup();

    AppState& state_;
    Prompter& prompter_;
    LookupFiles& files_;
    int revision_ = -1;
    QComboBox* lookups_ = nullptr;
    QLabel* status_ = nullptr;
    QTableView* view_ = nullptr;
    QPushButton* save_ = nullptr;
    LookupDataModel* model_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace kestrin
