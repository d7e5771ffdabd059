#pragma once

#include "base/ScriptedPrompter.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/EditSheetPage.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace kestrin::test {

// A designer's state with a new project, and the Edit sheet opened over it;
// its messages and file dialogs are answered by a script.
struct EditSheetFixture {
    EditSheetFixture()
    {
        state->textDefaults.Build(state->catalogue);
        state->ResetProject();
    }
    void Open()
    {
        sheet.reset();
        context = std::make_unique<EditSheetContext>(EditSheetContext{*state, codec, std::nullopt});
        context->prompter = &prompter;
        sheet = std::make_unique<EditSheet>(*context);
    }
    // The tab titled `title` (its Alt mark aside), -1 when there is none.
    int Tab(const QString& title) const
    {
        for (int i = 0; i < sheet->tabs()->count(); ++i)
            if (QString(sheet->tabs()->tabText(i)).remove(QLatin1Char('&')) == title)
                return i;
        return -1;
    }
    // Cancel, answering Yes when the sheet asks whether to discard changes.
    void Cancel()
    {
        prompter.answers = {Prompter::Answer::Yes};
        sheet->cancelButton()->click();
        prompter.answers.clear();
    }
    // Shows the page titled `title`, as a click on its tab does.
    template <typename Page> Page* Show(const QString& title)
    {
        const int index = Tab(title);
        sheet->tabs()->setCurrentIndex(index);
        return qobject_cast<Page*>(sheet->page(index));
    }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    TextCodec codec;
    ScriptedPrompter prompter;
    std::unique_ptr<EditSheetContext> context;
    std::unique_ptr<EditSheet> sheet;
};

}  // namespace kestrin::test
