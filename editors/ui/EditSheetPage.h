#pragma once

#include "editors/PromptWorkTable.h"
#include "editors/SheetPreview.h"

#include <QWidget>

#include <optional>

namespace kestrin {

struct AppState;
class Prompter;
class TextCodec;

// What the pages of the Edit sheet work with while it is open.
struct EditSheetContext {
    AppState& state;
    const TextCodec& codec;
    // Rows of the simulated Utilities list, set by the Form page's commit and
    // again by the Lookup page's, which commits lookup file 1 after it.
    std::optional<int> utilityCount;
    // The Startup page's working copy of the terminal's prompt texts, made
    // when that page is first shown. Pages that change what those texts say
    // keep it in step before it is committed (the Lookup page numbers the
    // calculator entry); without it they change only the defaults.
    std::optional<PromptWorkTable> promptWork = std::nullopt;
    // Answers the pages' messages; null: message boxes over the active window.
    Prompter* prompter = nullptr;
};

// A page of the Edit sheet: it takes its working copy when it is created
// (on its first show) and writes it into the project at the sheet's OK.
// While the sheet is open the terminal picture previews the page (see
// SheetPreview).
class EditSheetPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void Commit() = 0;
    // Writes the working copy into `draft` as Commit writes it into the
    // project, changing nothing else (neither the copy nor the sheet's state).
    virtual void WriteDraft(Project& draft) const = 0;
    // The screen the picture previews while the page is shown; `focus` is
    // the sheet's control with the keyboard focus (may be null).
    virtual PreviewScreen PreviewOf(const QWidget* focus) const
    {
        Q_UNUSED(focus);
        return {};
    }
};

}  // namespace kestrin
