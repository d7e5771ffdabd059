#include "editors/CodeIdWork.h"

#include "project/CharacterCodeNames.h"

#include <cstring>

namespace kestrin {

namespace {

// The preset sets, one entry per symbology in the order of the code IDs.
// Every entry is one character except the EAN8 entry of set 4, "FF".
constexpr std::array<std::array<const char*, kCodeIdCount>, CodeIdWork::kPresetCount> kPresets = {{
    {"A", "A", "A", "C", "D", "E", "F", "I", "H", "S", "P", "M", "J", "V", "W"},
    {"C", "C", "C", "H", "I", "G", "N", "L", "K", "E", "B", "A", "A", "V", "W"},
    {"Y", "Y", "Y", "H", "Z", "G", "X", "L", "K", "C", "B", "A", "A", "D", "E"},
    {"M", "M", "M", "H", "I", "G", "N", "L", "K", "E", "FF", "F", "A", "P", "Q"},
    {"A", "A", "A", "S", "S", "S", "F", "G", "C", "E", "E", "E", "E", "M", "P"},
}};

}  // namespace

void CodeIdWork::Load(const SystemSettings& system)
{
    on = system.codeIdOn != 0;
    std::memcpy(codes, system.codeIds, sizeof codes);
}

void CodeIdWork::ApplyPreset(int set)
{
    if (set < 1 || set > kPresetCount)
        return;
    for (int k = 0; k < kCodeIdCount; ++k) {
        const char* entry = kPresets[static_cast<std::size_t>(set - 1)][static_cast<std::size_t>(k)];
        codes[k][0] = entry[0];
        codes[k][1] = entry[1];  // the NUL of a one-character entry
    }
}

void CodeIdWork::Clear()
{
    std::memset(codes, 0, sizeof codes);
}

std::string CodeIdWork::Text(int k) const
{
    return CharacterCodeNameText(codes[k], kCodeIdWidth);
}

void CodeIdWork::Commit(SystemSettings& system) const
{
    system.codeIdOn = on ? 1 : 0;
    std::memcpy(system.codeIds, codes, sizeof codes);
}

}  // namespace kestrin
