// The data window's benchmark (scripts/bench-table runs it): opens the
// window over DATA.TXT by the forms of PROJECT.KPR on Qt's offscreen
// platform and prints, one "name value" a line:
//   first_rows_ms  until the first form's tab shows rows, painted
//   loaded_ms      until every line is matched and the tabs are sortable
//   sorted_ms      until the first form's tab is sorted by its text column
//   sort_ms        that sort alone
//   base_kb        peak memory before the window opened (Qt, its fonts, a
//                  window with text)
//   peak_kb        peak memory by the end
//
//   kestrin-table-window-bench PROJECT.KPR DATA.TXT

#include "base/ScriptedPrompter.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "records/ui/DataWindow.h"
#include "records/ui/RecordTableModel.h"
#include "session/AppState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

#include <cstdio>

#include <sys/resource.h>

using namespace kestrin;

namespace {

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrin-table-window-bench PROJECT.KPR DATA.TXT\n");
        return 2;
    }
    AppState state;
    state.textDefaults.Build(state.catalogue);
    state.ResetProject();
    ScriptedPrompter prompter;
    if (!ReadProjectFile(argv[1], state.project, state.catalogue, prompter).ok()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // What any window costs: Qt, its fonts, a window with text shown and
    // painted; in the designer these are there before the data window opens.
    {
        QLabel text(QStringLiteral("Records of form 1: 1000000 lines"));
        text.resize(780, 480);
        text.show();
        QApplication::processEvents();
        text.repaint();
    }
    const long base = PeakKb();

    QElapsedTimer clock;
    clock.start();
    DataWindow window(state, prompter, {argv[2]}, false);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(780, 480);
    window.show();
    qint64 firstRows = -1;
    while (!window.Loaded()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (firstRows < 0 && window.ModelOf(1) && window.ModelOf(1)->rowCount() > 0) {
            window.repaint();
            firstRows = clock.elapsed();
        }
    }
    if (firstRows < 0)
        firstRows = clock.elapsed();
    const qint64 loaded = clock.elapsed();
    QTableView* view = window.ViewOf(1);
    int textColumn = 1;
    const RecordTableModel* model = window.ModelOf(1);
    const RecordLayout& layout = model ? RecordLayoutsOf(state.project).front() : RecordLayout{};
    for (std::size_t f = 0; f < layout.fields.size(); ++f)
        if (layout.fields[f].type == ColumnType::Text && !layout.fields[f].isConstant)
            textColumn = static_cast<int>(f) + 1;
    QElapsedTimer sortClock;
    sortClock.start();
    if (view)
        view->sortByColumn(textColumn, Qt::AscendingOrder);
    window.repaint();
    const qint64 sort = sortClock.elapsed();
    const qint64 sorted = clock.elapsed();
    std::printf("first_rows_ms %lld\nloaded_ms %lld\nsorted_ms %lld\nsort_ms %lld\nbase_kb %ld\npeak_kb %ld\n",
                static_cast<long long>(firstRows), static_cast<long long>(loaded), static_cast<long long>(sorted),
                static_cast<long long>(sort), base, PeakKb());
    return 0;
}
