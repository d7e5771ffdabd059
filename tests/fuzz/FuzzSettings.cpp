// Kestrin.ini of any bytes: every value read is in range, and what is
// written from it reads back to the same bytes.

#include "FuzzCheck.h"
#include "session/Preferences.h"

#include <cstdint>

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Preferences read;
    ParseSettings(bytes, read);
    FUZZ_CHECK(read.downloadVia <= ConnectionIrDA && read.receiveVia <= ConnectionIrDA);
    FUZZ_CHECK(read.comPort >= 1 && read.comPort <= kMaxComPort);
    FUZZ_CHECK(read.baudIndex <= 4 && read.autoPreload <= 1 && read.alwaysOnTop <= 1);
    FUZZ_CHECK(read.recentFiles.size() <= static_cast<std::size_t>(kMaxRecentFiles));
    FUZZ_CHECK(read.receiveInto <= IntoPostgreSql);

    const std::string written = ComposeSettings(read);
    Preferences back;
    ParseSettings(written, back);
    FUZZ_CHECK(ComposeSettings(back) == written);
    FUZZ_CHECK(back.recentFiles == read.recentFiles && back.comPort == read.comPort);
    FUZZ_CHECK(back.sqliteFile == read.sqliteFile && back.station == read.station);
    return 0;
}
