/*
 * Lays out the terminal image from a project and cuts it into block frames. BuildTerminalImage
 * first changes the project in place: form normalisation when asked, menu padding and item counts,
 * and form line clean-up. It then copies the project's sections to the fixed offsets that the
 * static_asserts tie together, and writes the prompt rows, wedge and system settings with their
 * byte recodings. BlockFrame frames any 100-byte block with a two-byte sum and its number.
 */
#include "link/TerminalImage.h"

#include "editors/FormNormalise.h"

#include <cstring>
#include <string>

namespace kestrin {

namespace {

// Pads a NUL-terminated text with blanks to `width` characters and ends it
// there; bytes behind the new NUL stay as they were.
void PadText(char* field, std::size_t fieldSize, std::size_t width)
{
    // `width` must be below `fieldSize`, since field[width] is written, and a longer text is cut
    // there. For example, "Menu" at width 15 becomes "Menu", 11 blanks and a NUL.
    const std::size_t length = TextOf(field, fieldSize).size();
    for (std::size_t i = length; i < width; ++i)
        field[i] = ' ';
    field[width] = '\0';
}

bool HasVisibleCharacter(const char* field, std::size_t width)
{
    // Blanks and control bytes (32 and below) do not count.
    for (char c : TextOf(field, width))
        if (static_cast<Byte>(c) > 32)
            return true;
    return false;
}

void PrepareMenus(Project& project)
{
    for (MenuRecord& m : project.menus) {
        // A menu with a font set holds 15 characters per text, otherwise 20.
        const std::size_t width = m.font != 0 ? 15 : 20;
        if (m.captionOn != 0)
            PadText(m.caption, sizeof m.caption, width);
        // itemCount counts only items with something visible, but every item, blank ones too, is
        // padded.
        int count = 0;
        for (const auto& name : m.itemName)
            if (HasVisibleCharacter(name, width))
                ++count;
        m.itemCount = static_cast<Byte>(count);
        for (auto& name : m.itemName)
            PadText(name, sizeof name, width);
    }
}

bool IsInputLine(int type, const ImageOptions& options)
{
    return (type >= TypeText && type <= TypeBoolean) || (options.pauseIsInputLine && type == TypePause);
}

void PrepareForms(Project& project, const ImageOptions& options)
{
    for (FormRecord& f : project.forms) {
        // With a font set, only the first 4 lines stay in use.
        if (f.font != 0)
            for (int j = 4; j < kLineCount; ++j)
                f.dataType[j] = TypeNil;
        int last = 0;
        for (int j = 0; j < kLineCount; ++j) {
            if (f.maxLength[j] > options.maxLineLength)
                f.maxLength[j] = options.maxLineLength;
            // This is clamped after maxLength, so minLength never exceeds the cut maximum.
            if (f.minLength[j] > f.maxLength[j])
                f.minLength[j] = f.maxLength[j];
            const int type = f.dataType[j];
            if (type == TypeNil || type == TypeExtension) {
                if (options.clearWholeUnusedPrompt)
                    std::memset(f.prompt[j], 0, sizeof f.prompt[j]);
                else
                    f.prompt[j][0] = '\0';
                f.lookupField[j] = 0;
            } else if (type >= TypeFixed && (type != TypeAlphameric || !options.keepAlphamericLookup)) {
                f.lookupField[j] = 0;
            }
            if (IsInputLine(type, options))
                last = j + 1;
        }
        // lastInputLine is one past the last input line, and 0 when a form has none.
        f.lastInputLine = static_cast<Byte>(last);
    }
}

void WritePromptRows(const Project& project, Byte* out)
{
    for (int g = 1; g <= kPromptGroupCount; ++g) {
        const PromptGroupShape& shape = kPromptGroups[g - 1];
        // Each row holds width - 1 characters, blank-padded, then a zero byte; longer prompt text
        // is cut.
        const std::size_t characters = static_cast<std::size_t>(shape.width - 1);
        for (int r = 0; r < shape.rows; ++r) {
            Byte* row = out + shape.offset + r * shape.width;
            std::string_view text = project.PromptText(g, r);
            if (text.size() > characters)
                text = text.substr(0, characters);
            std::memset(row, ' ', characters);
            std::memcpy(row, text.data(), text.size());
            row[characters] = 0;
        }
    }
}

// A 2-bit field of wedgeFlags, when set, counts one further (modulo 4).
Byte RecodeWedgeField(Byte flags, int shift)
{
    const int value = (flags >> shift) & 3;
    if (value == 0)
        return flags;
    // For example, 1 becomes 2, 2 becomes 3, and 3 wraps to 0.
    const int next = (value + 1) % 4;
    return static_cast<Byte>((flags & ~(3 << shift)) | (next << shift));
}

void WriteWedge(const WedgeSettings& wedge, Byte* out)
{
    std::memcpy(out, &wedge, sizeof wedge);
    out[0] = static_cast<Byte>(wedge.keyboardType + 1);
    // Bytes 0 and 1 overwrite the copied struct. Byte 0 takes the keyboard type plus one, and byte
    // 1 has the 2-bit fields at bits 1 and 3 recoded.
    out[1] = RecodeWedgeField(RecodeWedgeField(wedge.wedgeFlags, 1), 3);
}

void WriteSystem(const SystemSettings& system, const ImageOptions& options, Byte* out)
{
    std::memcpy(out, &system, sizeof system);
    auto plusOne = [out](std::size_t at) { out[at] = static_cast<Byte>(out[at] + 1); };
    // The copied bytes are overwritten in place. plusOne adds 1 to a copied byte, wrapping at 256.
    out[offsetof(SystemSettings, startFrom)] = system.startFrom == 0 ? kTargetFirstForm : kTargetFirstMenu;
    plusOne(offsetof(SystemSettings, uploadPort));
    plusOne(offsetof(SystemSettings, downloadPort));
    plusOne(offsetof(SystemSettings, baudRate));
    plusOne(offsetof(SystemSettings, backlight));
    // The idle value becomes an ASCII digit, e.g. 3 becomes '3'.
    out[offsetof(SystemSettings, backlightIdle)] = static_cast<Byte>(system.backlightIdle + '0');
    plusOne(offsetof(SystemSettings, dataDeletion));
    plusOne(offsetof(SystemSettings, entryOption));
    if (options.recodeSounds) {
        plusOne(offsetof(SystemSettings, modemSpeed));
        plusOne(offsetof(SystemSettings, keyClick));
        plusOne(offsetof(SystemSettings, goodReadBeep));
        plusOne(offsetof(SystemSettings, warningBeep));
    }
    if (options.upperCasePassword) {
        Byte* password = out + offsetof(SystemSettings, password);
        for (int i = 0; i < 10; ++i)
            if (password[i] >= 'a' && password[i] <= 'z')
                password[i] = static_cast<Byte>(password[i] - 'a' + 'A');
    }
}

static_assert(kImageMenusAt == sizeof(Project::barcode));
static_assert(kImageFormsAt == kImageMenusAt + sizeof(Project::menus));
static_assert(kImageLookupsAt == kImageFormsAt + sizeof(Project::forms));
static_assert(kImagePromptsAt == kImageLookupsAt + sizeof(Project::lookups));
static_assert(kImageWedgeAt == kImagePromptsAt + kPromptGroupsSize);
static_assert(kImageSystemAt == kImageWedgeAt + sizeof(WedgeSettings));
static_assert(kImageWrittenSize == kImageSystemAt + sizeof(SystemSettings));

}  // namespace

ImageOptions ImageOptions::Downloader()
{
    ImageOptions o;
    o.formPageNormalisation = false;
    o.maxLineLength = 50;
    o.keepAlphamericLookup = false;
    o.clearWholeUnusedPrompt = false;
    o.pauseIsInputLine = false;
    o.upperCasePassword = true;
    o.recodeSounds = false;
    return o;
}

TerminalImage BuildTerminalImage(Project& project, const ImageOptions& options)
{
    // The designer runs the Form page's clean-up; PrepareForms then applies
    // the image's own rules (the same ones again, or the downloader's).
    if (options.formPageNormalisation)
        NormaliseFormLines(project.forms);
    PrepareMenus(project);
    PrepareForms(project, options);

    // The image is value-initialised, so everything past kImageWrittenSize stays zero.
    TerminalImage image{};
    Byte* out = image.data();
    std::memcpy(out, project.barcode, sizeof project.barcode);
    std::memcpy(out + kImageMenusAt, project.menus, sizeof project.menus);
    std::memcpy(out + kImageFormsAt, project.forms, sizeof project.forms);
    std::memcpy(out + kImageLookupsAt, project.lookups, sizeof project.lookups);
    WritePromptRows(project, out + kImagePromptsAt);
    WriteWedge(project.wedge, out + kImageWedgeAt);
    WriteSystem(project.system, options, out + kImageSystemAt);
    return image;
}

std::string BlockFrame(const TerminalImage& image, int block)
{
    // `block` must be 0 to 199. The sum of 100 bytes is at most 25500, so sum / 256 is at most 99
    // and both check bytes fit; 25500 gives 99 and 156.
    const Byte* data = image.data() + block * kImageBlockSize;
    unsigned sum = 0;
    for (int i = 0; i < kImageBlockSize; ++i)
        sum += data[i];
    std::string frame(reinterpret_cast<const char*>(data), kImageBlockSize);
    frame += static_cast<char>(sum / 256);
    frame += static_cast<char>(sum % 256);
    frame += static_cast<char>(block);
    return frame;
}

}  // namespace kestrin
