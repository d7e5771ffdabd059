// The lookup benchmark: a lookup file of RECORDS records (default
// 1 000 000) in a fixed and in a comma-separated layout, read by the
// simulator's copy of lookup files (read, fitted to the layout, indexed),
// then keys looked up as a key line's Enter looks them up: the file's size
// and time of change checked, then the key found in the index.
//
//   kestrin-lookup-bench [--records N] [--lookups N] [--runs N]
//
// Prints, per layout, the median of the runs for reading and indexing, and
// over all runs the median and the slowest of the lookups, found and not.

#include "simulator/LookupFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace kestrin;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    return f.readLine().trimmed().toStdString();
}

// Record i's item: 13 digits, all different, in no order.
std::string Item(long i, long records)
{
    const long permuted = (i * 7919L) % records;
    char text[32];
    std::snprintf(text, sizeof text, "20%011ld", permuted);
    return text;
}

// Item (13), description (20), stock (6).
LookupRecord Layout(bool delimited)
{
    LookupRecord r{};
    r.fieldCount = 3;
    const int lengths[3] = {13, 20, 6};
    int offset = 1;
    for (int k = 0; k < 3; ++k) {
        r.fieldOffset[k] = static_cast<Byte>(offset);
        r.fieldLength[k] = static_cast<Byte>(lengths[k]);
        offset += lengths[k] + (delimited ? 1 : 0);
    }
    r.delimiter = delimited ? ',' : 0;
    r.recordLength = static_cast<Byte>(delimited ? offset - 2 : offset - 1);
    return r;
}

bool WriteLookupFile(const std::string& path, long records, bool delimited)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::mt19937 random(20261217);
    std::string line;
    char text[64];
    for (long i = 0; i < records; ++i) {
        const std::string item = Item(i, records);
        std::snprintf(text, sizeof text, "Part %ld", static_cast<long>(random() % 1000000));
        const std::string description = text;
        const std::string stock = std::to_string(random() % 5000);
        if (delimited) {
            line = item + ',' + description + ',' + stock;
        } else {
            std::snprintf(text, sizeof text, "%-13s%-20s%6s", item.c_str(), description.c_str(), stock.c_str());
            line = text;
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0;
}

struct Figures {
    std::vector<double> readMs;
    std::vector<double> foundMs;
    std::vector<double> missedMs;
};

bool Measure(const std::string& path, bool delimited, long records, int lookups, Figures& figures)
{
    const LookupRecord layout = Layout(delimited);
    LookupFiles files;
    std::vector<LookupFiles::Trouble> troubles;
    const auto ask = [&path](int) { return path; };

    const auto readStart = Clock::now();
    const LookupData* data = files.Ready(0, layout, ask, troubles);
    figures.readMs.push_back(Ms(Clock::now() - readStart));
    if (!data || !troubles.empty() || static_cast<long>(data->Size()) != records) {
        std::fprintf(stderr, "the file was not read whole: %s\n", troubles.empty() ? "" : troubles[0].reason.c_str());
        return false;
    }

    std::mt19937 random(static_cast<unsigned>(figures.readMs.size()));
    for (int i = 0; i < lookups; ++i) {
        const bool present = i % 2 == 0;
        const long n = static_cast<long>(random() % static_cast<unsigned long>(records));
        // An absent key: one of the items with its last digit beyond the range.
        const std::string key = present ? Item(n, records) : "3" + Item(n, records).substr(1);
        const auto start = Clock::now();
        const LookupData* copy = files.Ready(0, layout, ask, troubles);
        const bool found = copy && copy->Find(key).has_value();
        (present ? figures.foundMs : figures.missedMs).push_back(Ms(Clock::now() - start));
        if (found != present) {
            std::fprintf(stderr, "key %s: %s\n", key.c_str(), found ? "found, should not be" : "not found");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    long records = 1000000;
    int lookups = 2000;
    int runs = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--records"))
            records = std::max(1L, args.at(i + 1).toLong());
        else if (args.at(i) == QLatin1String("--lookups"))
            lookups = std::max(2, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else {
            std::fprintf(stderr, "usage: kestrin-lookup-bench [--records N] [--lookups N] [--runs N]\n");
            return 2;
        }
    }
    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    QTemporaryDir dir;
    for (const bool delimited : {false, true}) {
        const std::string path = dir.filePath(delimited ? "comma.TXT" : "fixed.TXT").toStdString();
        if (!WriteLookupFile(path, records, delimited)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        Figures figures;
        for (int run = 0; run < runs; ++run)
            if (!Measure(path, delimited, records, lookups, figures))
                return 1;
        std::printf("%s, %ld records, %.1f MB: read and indexed %.0f ms; a lookup found %.4f ms "
                    "(slowest %.3f ms), not found %.4f ms (slowest %.3f ms)\n",
                    delimited ? "comma-separated" : "fixed", records, QFile(QString::fromStdString(path)).size() / 1e6,
                    Median(figures.readMs), Median(figures.foundMs),
                    *std::max_element(figures.foundMs.begin(), figures.foundMs.end()), Median(figures.missedMs),
                    *std::max_element(figures.missedMs.begin(), figures.missedMs.end()));
    }
    return 0;
}
