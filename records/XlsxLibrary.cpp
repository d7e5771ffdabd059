/*
 * Loads the xlsxwriter shared library by name on the first call and looks up each function the
 * spreadsheet export needs into one XlsxLibrary. The outcome is kept in statics: later calls get
 * the same table, or the same failure reason, without loading again. `std::call_once` runs the
 * loading once even when threads call at the same time.
 */
#include "records/XlsxLibrary.h"

#include <QLibrary>

#include <mutex>

namespace kestrin {

namespace {

template <typename Function> bool Resolve(QLibrary& library, const char* name, Function& function)
{
    // `resolve` gives null for a name the library lacks.
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

}  // namespace

const XlsxLibrary* OpenXlsxLibrary(std::string* error)
{
    static std::once_flag once;
    static XlsxLibrary functions;
    static bool opened = false;
    static std::string reason;
    std::call_once(once, [] {
        // The library's major version as the build found it (its soname).
        QLibrary library(QStringLiteral("xlsxwriter"), KESTRIN_XLSXWRITER_VERSION);
        if (!library.load()) {
            reason = library.errorString().toStdString();
            return;
        }
        XlsxLibrary& f = functions;
        // The `&&` chain stops at the first missing name. That leaves the later pointers null and
        // `opened` false.
        opened = Resolve(library, "workbook_new_opt", f.workbookNewOpt) &&
                 Resolve(library, "workbook_add_format", f.workbookAddFormat) &&
                 Resolve(library, "workbook_add_worksheet", f.workbookAddWorksheet) &&
                 Resolve(library, "workbook_close", f.workbookClose) &&
                 Resolve(library, "format_set_bold", f.formatSetBold) &&
                 Resolve(library, "format_set_num_format", f.formatSetNumFormat) &&
                 Resolve(library, "worksheet_write_string", f.worksheetWriteString) &&
                 Resolve(library, "worksheet_write_number", f.worksheetWriteNumber) &&
                 Resolve(library, "worksheet_write_datetime", f.worksheetWriteDatetime) &&
                 Resolve(library, "lxw_strerror", f.strError);
        if (!opened)
            reason = library.errorString().toStdString();
    });
    // Every failing call gets the reason, not only the first.
    if (!opened && error)
        *error = reason;
    return opened ? &functions : nullptr;
}

}  // namespace kestrin
