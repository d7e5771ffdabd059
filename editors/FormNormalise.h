#pragma once

#include "project/Project.h"

namespace kestrin {

// The clean-up of form lines that the Form page's OK and the image builder
// both run.

// Clears the record layout properties of one line: fixed length and its
// alignment, initial value, prefix and suffix codes, input mark.
void ClearLineLayoutProperties(FormRecord& form, int line);

// Clears the extended properties of lines that do not use them: every line
// whose type is not 1..8 or 14, and lookup lines that do not save their data.
void DropUnusedLineProperties(FormRecord (&forms)[kFormCount]);

// Large-font forms lose lines 5-8; lengths within 0..80 and min <= max;
// unused and extension lines lose prompt and lookup field, lines that take
// no lookup lose their lookup field.
void NormaliseFormLines(FormRecord (&forms)[kFormCount]);

// Cuts prompts to the font's width, carries the remaining length of a field
// over its extension lines, and resets unused and extension lines. Returns
// the number of rows the simulated Utilities list shows (8 with lookup file 1
// defined, else 7).
int LayoutFormLines(Project& project);

// Rows of the simulated Utilities list: 8 with lookup file 1 defined, else 7.
int UtilityCountOf(const Project& project);

}  // namespace kestrin
