// A language file of any bytes in the program folder, found, loaded and
// used as the designer does at start.

#include "FuzzCheck.h"
#include "base/FileIo.h"
#include "text/TextCatalogue.h"

#include <QTemporaryDir>

#include <cstdint>

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const std::string path = JoinPath(folder.path().toStdString(), "fuzz.lng");
    {
        QFile file;
        FUZZ_CHECK(OpenFile(file, path, QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                   static_cast<qint64>(size));
    }

    TextCatalogue catalogue;
    std::string name;
    if (catalogue.FindLanguages(folder.path().toStdString()) > 0)
        name = catalogue.Languages().front().name;
    catalogue.SetLanguageActive(catalogue.LoadLanguage(name));
    for (int id = 0; id < 1800; id += 7) {
        FUZZ_CHECK(catalogue.LoadText(id, TextKind::Message).size() <= 127);
        FUZZ_CHECK(catalogue.LoadText(id, TextKind::Terminal).size() <= 80);
    }
    // The same text straight from memory.
    TextCatalogue direct;
    direct.ParseLanguageText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
