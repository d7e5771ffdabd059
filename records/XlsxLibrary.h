#pragma once

#include <xlsxwriter.h>

#include <string>

namespace kestrin {

// The functions of libxlsxwriter that the spreadsheet export calls. The
// library is opened the first time a spreadsheet is written, not linked:
// it brings libcrypto and minizip along, and binding those as the program
// starts would be most of what the designer's start costs beyond a bare
// window (see the start-up benchmark).
struct XlsxLibrary {
    decltype(&workbook_new_opt) workbookNewOpt = nullptr;
    decltype(&workbook_add_format) workbookAddFormat = nullptr;
    decltype(&workbook_add_worksheet) workbookAddWorksheet = nullptr;
    decltype(&workbook_close) workbookClose = nullptr;
    decltype(&format_set_bold) formatSetBold = nullptr;
    decltype(&format_set_num_format) formatSetNumFormat = nullptr;
    decltype(&worksheet_write_string) worksheetWriteString = nullptr;
    decltype(&worksheet_write_number) worksheetWriteNumber = nullptr;
    decltype(&worksheet_write_datetime) worksheetWriteDatetime = nullptr;
    decltype(&lxw_strerror) strError = nullptr;
};

// The library, opened once; null when it cannot be, with `error` set to
// the system's reason.
const XlsxLibrary* OpenXlsxLibrary(std::string* error);

}  // namespace kestrin
