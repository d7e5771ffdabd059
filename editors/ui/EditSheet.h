#pragma once

#include "editors/ui/EditSheetPage.h"

#include <QDialog>

#include <functional>
#include <span>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace kestrin {

class FormPage;

// A page of the sheet in page order: its English title, the language slot
// of its title, and how it is made when the user first shows it.
struct EditSheetPageEntry {
    const char* title;
    int titleSlot;
    EditSheetPage* (*create)(EditSheetContext& context, QWidget* parent);
};

// The pages of the sheet, page 1 first. Later pages join this table.
std::span<const EditSheetPageEntry> EditSheetPages();

// The modal "Edit" property sheet: one tab per page, OK and Cancel, no
// Apply. A page is created when it is first shown; OK commits the created
// pages in page order, Cancel (or closing) commits nothing.
class EditSheet : public QDialog {
    Q_OBJECT
public:
    EditSheet(EditSheetContext& context, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    // The page at `index` (0 = page 1), or nullptr while it was never shown.
    EditSheetPage* page(int index) const;
    FormPage* formPage() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

    void accept() override;

private:
    void ShowPage(int index);

    EditSheetContext& context_;
    QTabWidget* tabs_;
    QDialogButtonBox* buttons_;
    std::vector<EditSheetPage*> pages_;
};

// Runs the Edit sheet modally over `parent`. On OK, after the pages have
// committed, calls `committed` with the number of rows of the simulated
// Utilities list; the caller then resets the simulator to its main menu
// (command 51). `prompter` shows the messages of the sheet's dialogs (null:
// message boxes of their own). Returns whether the sheet was closed with OK.
bool RunEditSheet(QWidget* parent, AppState& state, const TextCodec& codec,
                  const std::function<void(int utilityCount)>& committed, Prompter* prompter = nullptr);

} // namespace kestrin
