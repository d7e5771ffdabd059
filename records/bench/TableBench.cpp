// The data table's benchmark, without windows (scripts/bench-table runs it):
//
//   kestrin-table-bench generate DIR [RECORDS]
//       writes DIR/bench.KPR, a project of two forms that save records with
//       a date and time stamp, and DIR/bench.TXT, RECORDS of their records
//       (default 1000000, about 38 MB) as Receive Data stores them;
//   kestrin-table-bench yardstick DATA.TXT OUT.csv [--sync]
//       the yardstick for `kestrin-tool table --csv`: a plain C++ loop that
//       reads each line, splits it at its commas and writes the parts as a
//       CSV row, quoted (no forms, no stamps, no code page); with --sync it
//       then syncs OUT.csv to the disk, as the tool's atomic write does.

#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "simulator/RecordLayout.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

using namespace kestrin;

namespace {

int Generate(const std::string& folder, long records)
{
    TextCatalogue catalogue;
    TerminalTextDefaults defaults;
    defaults.Build(catalogue);
    auto project = std::make_unique<Project>();
    ResetProject(*project, defaults);
    FormRecord& receiving = project->forms[0];
    receiving.dataType[0] = TypeFixed;
    SetText(receiving.prompt[0], "RCV");
    receiving.dataType[1] = TypeInteger;
    SetText(receiving.prompt[1], "Qty:");
    receiving.maxLength[1] = 5;
    receiving.dataType[2] = TypeText;
    SetText(receiving.prompt[2], "Item:");
    receiving.maxLength[2] = 12;
    receiving.stampPosition = 2;  // a new project's stamp: YYYY/MM/DD and HH:MM:SS apart
    FormRecord& count = project->forms[1];
    count.dataType[0] = TypeFixed;
    SetText(count.prompt[0], "CNT");
    count.dataType[1] = TypeText;
    SetText(count.prompt[1], "Shelf:");
    count.maxLength[1] = 6;
    count.dataType[2] = TypeInteger;
    SetText(count.prompt[2], "Count:");
    count.fixedLengthOn[2] = 1;
    count.fixedLength[2] = 4;
    count.alignment[2] = 3;
    count.stampPosition = 2;
    if (!WriteProjectFile(folder + "/bench.KPR", *project)) {
        std::fprintf(stderr, "cannot write %s/bench.KPR\n", folder.c_str());
        return 1;
    }

    const std::vector<RecordLayout> layouts = RecordLayoutsOf(*project);
    std::FILE* out = std::fopen((folder + "/bench.TXT").c_str(), "wb");
    if (!out)
        return 1;
    std::mt19937 random(20260305);
    std::vector<std::string> fields(5);
    for (long i = 0; i < records; ++i) {
        const bool first = random() % 3 != 0;
        const StampTime t{2026,
                          1 + static_cast<int>(random() % 12),
                          1 + static_cast<int>(random() % 28),
                          static_cast<int>(random() % 24),
                          static_cast<int>(random() % 60),
                          static_cast<int>(random() % 60)};
        if (first) {
            fields[1] = std::to_string(1 + random() % 500);
            fields[2] = "ITEM-" + std::to_string(100000 + random() % 900000);
        } else {
            fields[1] = std::string(1, static_cast<char>('A' + random() % 26)) + "-" + std::to_string(random() % 100);
            fields[2] = std::to_string(random() % 2000);
        }
        const std::string line = ComposeRecord(layouts[first ? 0 : 1], fields, t) + "\r\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int Yardstick(const char* data, const char* csv, bool sync)
{
    std::FILE* in = std::fopen(data, "rb");
    std::FILE* out = std::fopen(csv, "wb");
    if (!in || !out)
        return 1;
    char* line = nullptr;
    std::size_t size = 0;
    ssize_t n;
    std::string row;
    while ((n = getline(&line, &size, in)) > 0) {
        row.clear();
        std::size_t start = 0;
        const std::size_t end = static_cast<std::size_t>(n) - (n >= 2 && line[n - 2] == '\r' ? 2 : 1);
        for (std::size_t i = 0; i <= end; ++i) {
            if (i == end || line[i] == ',') {
                row += row.empty() ? "\"" : ",\"";
                row.append(line + start, i - start);
                row += '"';
                start = i + 1;
            }
        }
        row += "\r\n";
        std::fwrite(row.data(), 1, row.size(), out);
    }
    std::free(line);
    std::fclose(in);
    if (sync && (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0))
        return 1;
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "generate") == 0)
        return Generate(argv[2], argc >= 4 ? std::atol(argv[3]) : 1000000);
    if ((argc == 4 || (argc == 5 && std::strcmp(argv[4], "--sync") == 0)) && std::strcmp(argv[1], "yardstick") == 0)
        return Yardstick(argv[2], argv[3], argc == 5);
    std::fprintf(stderr, "usage: kestrin-table-bench generate DIR [RECORDS] | yardstick DATA.TXT OUT.csv [--sync]\n");
    return 2;
}
