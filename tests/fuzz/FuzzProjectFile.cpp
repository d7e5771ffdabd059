// A project file of any bytes, as Open, kestrin-tool info, convert, image
// and pushwell read it: nothing may crash, and what was read writes out as a file
// that reads back to the same bytes.

#include "FuzzCheck.h"
#include "downloader/PushwellProject.h"
#include "link/TerminalImage.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"
#include "tools/ProjectSummary.h"

#include <cstdint>
#include <cstring>
#include <memory>

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TextCatalogue catalogue;
    static const TextCodec codec;
    static const TerminalTextDefaults defaults = [] {
        TerminalTextDefaults d;
        d.Build(catalogue);
        return d;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Open and the tool read a file over a new project.
    auto project = std::make_unique<Project>();
    ResetProject(*project, defaults);
    const auto before = std::make_unique<Project>(*project);
    const ProjectReadResult read = ReadProjectBytes(bytes, *project, catalogue);

    // Pushwell sends what Open reads (and a full-size file with another
    // tag); what it refuses, it says why.
    auto sent = std::make_unique<Project>();
    std::string reason;
    if (ReadProjectForSending(bytes, *sent, reason)) {
        FUZZ_CHECK(!read.ok() || std::memcmp(sent.get(), project.get(), sizeof(Project)) == 0);
        BuildTerminalImage(*sent, ImageOptions::Downloader());
    } else {
        FUZZ_CHECK(!read.ok() && !reason.empty());
    }

    if (!read.ok()) {
        FUZZ_CHECK(std::memcmp(project.get(), before.get(), sizeof(Project)) == 0);  // a refused file changes nothing
        return 0;
    }
    tool::ProjectSummary(*project, read, catalogue, codec);  // info

    const std::string converted = ProjectFileBytes(*project);  // convert
    FUZZ_CHECK(converted.size() == static_cast<std::size_t>(kProjectFileSize));
    auto again = std::make_unique<Project>();
    const ProjectReadResult reread = ReadProjectBytes(converted, *again, catalogue);
    FUZZ_CHECK(reread.ok() && reread.layout == ProjectReadResult::Layout::Current);
    FUZZ_CHECK(ProjectFileBytes(*again) == converted);

    const TerminalImage image = BuildTerminalImage(*project);  // image
    FUZZ_CHECK(image.size() == static_cast<std::size_t>(kImageSize));
    return 0;
}
