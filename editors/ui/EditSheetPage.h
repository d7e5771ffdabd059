#pragma once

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
    // Set by the Form page's commit: rows of the simulated Utilities list.
    std::optional<int> utilityCount;
    // Who shows the dialogs' messages; null: message boxes of their own.
    Prompter* prompter = nullptr;
};

// A page of the Edit sheet: it takes its working copy when it is created
// (on its first show) and writes it into the project at the sheet's OK.
class EditSheetPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void Commit() = 0;
};

} // namespace kestrin
