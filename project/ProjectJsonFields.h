#pragma once

// The vocabulary of the project document: every field of every block, where
// its bytes or bits lie and how its value is written. The export and the
// import both walk these tables, so a field exists in both or in neither.

#include "project/Project.h"

#include <string>
#include <vector>

namespace kestrin::json {

enum class Kind {
    Number,    // a whole number (the bits of `mask`)
    Flag,      // false / true for 0 / 1, other values as numbers
    Choice,    // a name from `names` by value, other values as numbers
    Text,      // a NUL-terminated text of `width` bytes
    TextRows,  // `rows` texts of `width` bytes, as an array
    Codes,     // up to `width` character codes by name, "F1 A ESC"
    Code,      // one character code by name, "none" for 0
    Hex,       // bytes the model gives no meaning, as hex pairs
};

using Names = std::vector<std::string>;

struct Field {
    std::string key;  // within its object; dots lead into nested objects
    int offset;       // first byte, within the record (or element 0 of a column)
    Kind kind;
    int width = 1;     // bytes of one Text, TextRows row, Codes or Hex value
    Byte mask = 0xFF;  // Number, Flag, Choice: the bits of the byte
    const Names* names = nullptr;
    int rows = 1;
    bool always = false;  // written even when it equals the new project's value
    bool fills = false;   // Text: its characters may fill all `width` bytes, without a NUL
};

struct ArrayLayout;

struct ObjectLayout {
    std::vector<Field> fields;
    std::vector<ArrayLayout> arrays;
};

// An array of at most `count` objects: records that follow each other
// (`recordSize` > 0), or columns (`recordSize` 0: element j of each field
// lies j times its own width further on, as the lines of a form do).
struct ArrayLayout {
    std::string key;    // "lines"
    std::string label;  // "line": element j is "line j+1" in messages
    int count;
    int offset;
    int recordSize;
    ObjectLayout element;
};

// The whole project, offsets within the 18842 bytes of its blocks.
const ObjectLayout& ProjectLayout();

}  // namespace kestrin::json
