/*
 * Readies a loaded project for the simulator. It counts each menu's named items, clears prompts
 * and lookup fields on lines that must not carry them, and stores each form's last input line,
 * writing these results back into the project.
 */
#include "simulator/ProjectPreparation.h"

#include <cstring>

namespace kestrin {

int CountMenuItems(const MenuRecord& menu)
{
    // A nonzero font is the large one, whose names show 15 characters.
    const int width = menu.font != 0 ? 15 : 20;
    int count = 0;
    for (const auto& name : menu.itemName) {
        for (int c = 0; c < width && name[c] != '\0'; ++c) {
            // The first character above the blank counts the name once. Names that are empty or
            // only blanks and control characters count for nothing.
            if (static_cast<unsigned char>(name[c]) > 32) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int LastInputLine(const FormRecord& form)
{
    int last = 0;
    for (int j = 0; j < kLineCount; ++j)
        if (form.dataType[j] >= TypeText && form.dataType[j] <= TypeBoolean)
            last = j + 1;
    return last;
}

void PrepareProjectForRun(Project& project)
{
    for (MenuRecord& menu : project.menus)
        menu.itemCount = static_cast<Byte>(CountMenuItems(menu));
    for (FormRecord& form : project.forms) {
        for (int j = 0; j < kLineCount; ++j) {
            const Byte type = form.dataType[j];
            // Nil and extension lines lose their prompt and lookup field. Types from TypeFixed up
            // keep the prompt and lose only the lookup field.
            if (type == TypeNil || type == TypeExtension) {
                std::memset(form.prompt[j], 0, sizeof form.prompt[j]);
                form.lookupField[j] = 0;
            } else if (type >= TypeFixed) {
                form.lookupField[j] = 0;
            }
        }
        form.lastInputLine = static_cast<Byte>(LastInputLine(form));
    }
}

}  // namespace kestrin
