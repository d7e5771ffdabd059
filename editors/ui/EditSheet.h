#pragma once

#include "editors/SheetPreview.h"
#include "editors/ui/EditSheetPage.h"
#include "editors/ui/Mnemonics.h"
#include "project/Project.h"

#include <QDialog>

#include <functional>
#include <memory>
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

// The terminal picture beside the sheet, which previews the shown page.
struct PicturePreview {
    // The simulator of the real run; the preview borrows its record counter
    // and passed-down record, and leaves it as it is.
    const Simulator* running = nullptr;
    // The picture shows `screen`'s display from now on ...
    std::function<void(const Simulator& screen)> show;
    // ... and the real run's again.
    std::function<void()> end;
};

// The modal "Edit" property sheet: one tab per page, OK and Cancel, no
// Apply. A page is created when it is first shown; OK commits the created
// pages in page order, Cancel (or closing) commits nothing, after asking
// whether to discard what was changed. Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+PageDown and Ctrl+PageUp change the page wherever the focus is.
class EditSheet : public QDialog {
    Q_OBJECT
public:
    EditSheet(EditSheetContext& context, QWidget* parent = nullptr);
    ~EditSheet() override;

    QTabWidget* tabs() const { return tabs_; }
    // The page at `index` (0 = page 1), or nullptr while it was never shown.
    EditSheetPage* page(int index) const;
    FormPage* formPage() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

    void accept() override;
    // Escape, Cancel and the window's close button: with changes on the
    // pages, "Discard the changes on the Edit sheet?" first (No keeps the
    // sheet open).
    void reject() override;
    // Closing either way ends the preview first.
    void done(int result) override;

    // Whether a page holds what differs from the project as it was shown.
    bool HasChanges() const;

    // From now on until the sheet closes the picture previews the shown
    // page: every change in the sheet (a key typed, a list choice, a box, a
    // dialog's OK, another page or line taking the focus) is drawn from a
    // draft of the project after the event that made it. The project itself
    // changes only at OK.
    void StartPreview(const PicturePreview& picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPage(int index);
    // The next (+1) or previous (-1) page, round the end.
    void TurnPage(int step);
    // The page's controls ask for a new preview when they change.
    void WatchPage(EditSheetPage* page);
    void SchedulePreview();
    void RefreshPreview();
    void EndPreview();

    EditSheetContext& context_;
    QTabWidget* tabs_;
    QDialogButtonBox* buttons_;
    std::vector<EditSheetPage*> pages_;
    PicturePreview picture_;
    std::unique_ptr<SheetPreview> preview_;
    bool previewDue_ = false;
    // The tabs' and buttons' Alt letters; each page marks its labels with
    // the ones left.
    MnemonicLetters sheetLetters_;
    // The project with every shown page's first working copy written in: a
    // page changed nothing while it writes the same.
    Project shownProject_;
};

// Runs the Edit sheet modally over `parent`. On OK, after the pages have
// committed, calls `committed` with the number of rows of the simulated
// Utilities list; the caller then resets the simulator to its main menu
// (command 51). `prompter` shows the messages of the sheet's dialogs (null:
// message boxes of their own); `picture`, when given, previews the sheet
// while it is open. Returns whether the sheet was closed with OK.
bool RunEditSheet(QWidget* parent, AppState& state, const TextCodec& codec,
                  const std::function<void(int utilityCount)>& committed, Prompter* prompter = nullptr,
                  const PicturePreview* picture = nullptr);

}  // namespace kestrin
