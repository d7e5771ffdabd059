#pragma once

#include "project/Project.h"

#include <array>
#include <string_view>

namespace kestrin {

// The application as the terminal's firmware reads it: 200 blocks of 100
// bytes. Its layout is a wire format.
constexpr int kImageSize = 20000;
constexpr int kImageBlockSize = 100;
constexpr int kImageBlockCount = kImageSize / kImageBlockSize;
constexpr int kImageWrittenSize = 18830;  // the rest stays zero

constexpr int kImageMenusAt = 23;
constexpr int kImageFormsAt = 3523;
constexpr int kImageLookupsAt = 15673;
constexpr int kImagePromptsAt = 16039;
constexpr int kImageWedgeAt = 18507;
constexpr int kImageSystemAt = 18562;

using TerminalImage = std::array<Byte, kImageSize>;

// Where the stand-alone downloader prepares the project differently from
// the designer; the defaults are the designer's.
struct ImageOptions {
    bool formPageNormalisation = true;   // run the Form page's NormaliseFormLines first
    Byte maxLineLength = 80;             // the downloader cuts form lines to 50
    bool keepAlphamericLookup = true;    // the downloader clears lookupField of type 14 too
    bool clearWholeUnusedPrompt = true;  // the downloader clears only the first byte
    bool pauseIsInputLine = true;        // type 13 counts for lastInputLine
    bool upperCasePassword = false;      // the first 10 password bytes a..z -> A..Z
    bool recodeSounds = true;            // modemSpeed, keyClick, goodReadBeep, warningBeep + 1

    static ImageOptions Downloader();
};

// Prepares `project` in place (form normalisation, menu padding, item
// counts, last input lines: these changes stay in the project) and lays out
// the image.
TerminalImage BuildTerminalImage(Project& project, const ImageOptions& options = {});

// The 103-byte frame of block `block`: 100 image bytes, sum / 256,
// sum % 256, the block number.
std::string BlockFrame(const TerminalImage& image, int block);

}  // namespace kestrin
