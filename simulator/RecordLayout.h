#pragma once

// The layout of the records a form makes: which fields a record holds, in
// which order, and how each is written (separators, prefix and suffix codes,
// fixed length and alignment, the date and time stamp). The pass-down
// composer (PassDownRecord.h), the record reader (RecordReader.h) and
// everything that stores records by their fields are built on this one
// definition, so they cannot drift apart.

#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// What a form does with its completed record (`recordAction`).
enum RecordAction : Byte {
    ActionSave = 0,
    ActionUpdateLookup = 1,
    ActionSaveAndUpdate = 2,
    ActionPassDown = 3,
    ActionOutputRecord = 4,
    ActionOutputScreen = 5,
    ActionSaveAndOutputRecord = 6,
    ActionSaveAndOutputScreen = 7,
};

// Whether the terminal keeps the record among its collected data: "save",
// "save & update", "save & output record" and "save & output screen".
bool SavesRecord(int recordAction);
// Whether the form composes a record of its layout at all: the actions that
// save it, and "pass down". "update lookup", "output record" and "output
// screen" make none.
bool MakesRecord(int recordAction);

// A local date and time as the stamp writes it; the caller reads the clock.
struct StampTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The terminal's record buffer: 405 bytes with the terminating NUL. A
// composed record stops where it ends.
constexpr std::size_t kPassDownBufferSize = 405;
constexpr std::size_t kPassDownRecordMax = kPassDownBufferSize - 1;

// How the date and time stamp of a form is written: the date's components
// in their order, then the time's, each a run of digits with an optional
// separator before it.
struct StampComponent {
    enum Kind : char { Year = 'Y', Month = 'M', Day = 'D', Hour = 'h', Minute = 'm', Second = 's' };
    Kind kind;
    int digits;             // 2, or 4 for a four-digit year
    std::string separator;  // written before the digits; empty for none
};

struct StampPattern {
    int position = 0;    // 0 no stamp, 1 before the data, 2 after it
    bool split = false;  // date and time are two fields
    std::vector<StampComponent> date;
    std::vector<StampComponent> time;

    // The date or time part as written at `now` (empty without components).
    std::string DateText(const StampTime& now) const;
    std::string TimeText(const StampTime& now) const;
    // Their widths: each part has the same length whatever the time.
    std::size_t DateWidth() const;
    std::size_t TimeWidth() const;
};

// What a column holds.
enum class ColumnType {
    Number,  // integer, real and auto(+/-) lines
    Stamp,   // the date and time stamp
    Text,    // every other line: text, letter, boolean, saved lookup, fixed data
};

// Which part of the stamp a stamp column holds.
enum class StampPart { None, Date, Time, DateAndTime };

// One field of a record, in record order. A data field is one input line
// with the extension lines it continues over; a stamp field is the date, the
// time, or both.
struct RecordField {
    // The column's name in the project's bytes: the line's prompt without
    // the blanks around it and a trailing ':', "Line N" for a blank prompt (N the
    // line's 1-based number), "Date", "Time" or "Date and time" for the stamp.
    // Names are unique within a layout regardless of case ("Qty", "Qty 2"),
    // and never "Form", "Raw", "Line" or "Note", which tables of records hold
    // beside them.
    std::string name;
    ColumnType type = ColumnType::Text;
    StampPart stamp = StampPart::None;

    // Data fields only.
    int line = -1;           // the field's first line, 0..7
    int extensionLines = 0;  // following lines of type extension it continues over
    DataType dataType = TypeNil;
    bool isConstant = false;  // a fixed-data line: its prompt is its data
    std::string constant;
    std::string initialValue;  // the line's initial value, which needs no type check
    std::string prefix;        // the codes written before the data ("" when off)
    std::string suffix;        // and after it
    bool fixedLengthOn = false;
    int fixedLength = 0;
    int alignment = 0;  // 0..3 as `alignment`

    bool IsStamp() const { return stamp != StampPart::None; }
    // The data bytes a field of this type can hold: what the terminal's type
    // check lets through (a real line also takes the decimal point), and the
    // bytes of the initial value.
    bool Accepts(unsigned char c) const;
    // What fixed-length filling writes: blanks for alignments 0 and 1 (and any
    // other value, which the composer writes as 0), zeros for 2 and 3; at the
    // end of the data for 0 and 2, before it for 1 and 3.
    char PadCharacter() const { return alignment == 2 || alignment == 3 ? '0' : ' '; }
    bool PadsAtEnd() const { return alignment != 1 && alignment != 3; }
    // The filling that reading undoes: blanks always, zeros only on number
    // lines (a text keeps its zeros); 0 for none.
    char FillCharacter() const;
};

// The record layout of one form.
struct RecordLayout {
    int form = 0;  // 1..10; 0 for a form taken on its own
    int recordAction = 0;
    std::string separators;  // `delimiter1` then `delimiter2`, each when not 0
    StampPattern stamp;
    std::vector<RecordField> fields;

    // Fields that hold entered or fixed data (not the stamp).
    int DataFieldCount() const;
    // A form with no data field makes no table of its own.
    bool HasData() const { return DataFieldCount() > 0; }
};

// The layout of `form` under the separators of `system`, as the composer
// follows it. `formNumber` (1..10) only labels the layout.
RecordLayout RecordLayoutOf(const FormRecord& form, const SystemSettings& system, int formNumber = 0);

// The layouts of every form of `project` whose action makes a record and
// that has at least one data field, in form order.
std::vector<RecordLayout> RecordLayoutsOf(const Project& project);

// The record the layout composes from `fieldData` (one entry per field of
// `layout.fields`; stamp and fixed-data fields ignore theirs, and missing
// entries count as empty) at the time `now`, cut to kPassDownRecordMax bytes.
std::string ComposeRecord(const RecordLayout& layout, const std::vector<std::string>& fieldData, const StampTime& now);

// How the data of one field is written between its prefix and suffix codes:
// filled or cut to its fixed length, or as it is.
std::string FieldText(const RecordField& field, std::string_view data);

}  // namespace kestrin
