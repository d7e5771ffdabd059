/*
 * Brings stored forms into a consistent state. It clears properties that a line's type does not
 * use and limits lengths. It clears prompts and lookup links where the type has none, and it sizes
 * the extension lines that continue a line's input. LayoutFormLines returns the utility count,
 * which depends only on whether the first lookup is defined.
 */
#include "editors/FormNormalise.h"

#include "editors/LookupRules.h"

#include <algorithm>
#include <cstring>

namespace kestrin {

namespace {

bool IsBetween(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

}  // namespace

void ClearLineLayoutProperties(FormRecord& f, int j)
{
    f.fixedLengthOn[j] = 0;
    f.alignment[j] = 0;
    f.fixedLength[j] = 0;
    f.initialValue[j][0] = 0;
    f.prefixOn[j] = 0;
    f.prefixCode[j][0] = 0;
    f.suffixOn[j] = 0;
    f.suffixCode[j][0] = 0;
    f.inputMark[j] = 0;
}

void DropUnusedLineProperties(FormRecord (&forms)[kFormCount])
{
    for (FormRecord& f : forms)
        for (int j = 0; j < kLineCount; ++j) {
            const int t = f.dataType[j];
            // Only types 1..8 and alphameric keep layout properties. A lookup line keeps them only
            // while its data is saved.
            const bool unused = !(IsBetween(t, 1, 8) || t == TypeAlphameric);
            const bool lookupNotSaved = t == TypeLookup && f.initialOn[j] == 0;
            if (unused || lookupNotSaved)
                ClearLineLayoutProperties(f, j);
        }
}

void NormaliseFormLines(FormRecord (&forms)[kFormCount])
{
    for (FormRecord& f : forms) {
        if (f.font != 0)
            for (int j = 4; j < kLineCount; ++j)
                f.dataType[j] = TypeNil;
        for (int j = 0; j < kLineCount; ++j) {
            // This caps lengths at 80 and keeps the minimum no larger than the maximum.
            if (f.maxLength[j] > 80)
                f.maxLength[j] = 80;
            if (f.minLength[j] > f.maxLength[j])
                f.minLength[j] = f.maxLength[j];
            const int t = f.dataType[j];
            if (t == TypeNil || t == TypeExtension) {
                std::memset(f.prompt[j], 0, sizeof f.prompt[j]);
                f.lookupField[j] = 0;
            } else if (IsBetween(t, 8, 11) || t == TypePause) {
                f.lookupField[j] = 0;
            }
        }
    }
}

int UtilityCountOf(const Project& project)
{
    return LookupDefined(project.lookups[0]) ? 8 : 7;
}

int LayoutFormLines(Project& project)
{
    const int utilityCount = UtilityCountOf(project);

    for (FormRecord& f : project.forms) {
        const bool large = f.font != 0;
        const int n = large ? 4 : 8;
        const int width = large ? 15 : 20;
        for (int j = 0; j < n; ++j) {
            // Prompts are cut to the line width: 15 characters for a large font, 20 otherwise.
            if (TextOf(f.prompt[j]).size() > static_cast<std::size_t>(width))
                f.prompt[j][width] = '\0';

            const int t = f.dataType[j];
            if (IsBetween(t, 1, 6) && j + 1 < n && f.dataType[j + 1] == TypeExtension) {
                const int k = static_cast<int>(TextOf(f.prompt[j]).size());
                // The owner line holds width minus its prompt length. For example, with width 20,
                // prompt "Code" and a maximum of 50, the first extension gets 34, the next 14,
                // then 0. At most four extensions follow, and each copies the owner's auto-enter
                // and mark.
                int previous = std::max(0, f.maxLength[j] - width + k);
                f.maxLength[j + 1] = static_cast<Byte>(previous);
                f.autoEnter[j + 1] = f.autoEnter[j];
                f.inputMark[j + 1] = f.inputMark[j];
                for (int e = j + 2; e < n && e <= j + 4 && f.dataType[e] == TypeExtension; ++e) {
                    previous = std::max(0, previous - width);
                    f.maxLength[e] = static_cast<Byte>(previous);
                    f.autoEnter[e] = f.autoEnter[j];
                    f.inputMark[e] = f.inputMark[j];
                }
            }

            // An extension line is reached after its owner, so this reset keeps the maximum
            // length, auto-enter and mark set above. Only nil lines get the defaults below.
            if (t == TypeNil || t == TypeExtension) {
                f.lookupField[j] = 0;
                std::memset(f.prompt[j], 0, sizeof f.prompt[j]);
                f.inputSource[j] = 2;
                f.minLength[j] = 0;
                f.fixedLengthOn[j] = 0;
                f.alignment[j] = 0;
                f.fixedLength[j] = 0;
                f.initialOn[j] = 0;
                f.initialValue[j][0] = 0;
                f.prefixOn[j] = 0;
                std::memset(f.prefixCode[j], 0, sizeof f.prefixCode[j]);
                f.suffixOn[j] = 0;
                std::memset(f.suffixCode[j], 0, sizeof f.suffixCode[j]);
                f.partialOn[j] = 0;
                f.partialStart[j] = 0;
                f.partialLength[j] = 20;
                f.leadingOn[j] = 0;
                std::memset(f.leadingCode[j], 0, sizeof f.leadingCode[j]);
                f.lineSpare[j][0] = 0;
                if (t == TypeNil) {
                    f.maxLength[j] = 80;
                    f.autoEnter[j] = 1;
                    f.inputMark[j] = 0;
                }
            }
        }
    }
    // The count is taken before the loop, which never changes the lookups.
    return utilityCount;
}

}  // namespace kestrin
