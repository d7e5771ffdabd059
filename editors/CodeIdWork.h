#pragma once

#include "project/BarcodeLayout.h"

#include <array>
#include <string>

namespace kestrin {

// The Code ID dialog's working buffer: whether code IDs are sent, and the
// one or two character codes of each of the 15 symbologies. It lives while
// the dialog is open; Commit brings it into the project.
class CodeIdWork {
public:
    static constexpr int kCodeIdWidth = 2;
    static constexpr int kPresetCount = 5;

    bool on = false;
    char codes[kCodeIdCount][kCodeIdWidth]{};

    void Load(const SystemSettings& system);

    // "Set 1" .. "Set 5" (`set` 1..5): every code ID from the preset.
    void ApplyPreset(int set);
    // "Clear": every code ID two zero bytes.
    void Clear();

    // What box `k` shows: the code-name text of its codes (" F F").
    std::string Text(int k) const;

    // OK: the check mark and the 15 code IDs (2 bytes each, zero-padded).
    void Commit(SystemSettings& system) const;
};

}  // namespace kestrin
