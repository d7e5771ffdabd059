// Times the link's three exchanges between two processes, as a user runs
// them: the engines here on the serial port layer, the terminal played by
// `kestrin-tool standin` in its own process on a pseudo-terminal. Each
// exchange runs once as fast as the pty carries it and once paced by the
// stand-in at each chosen speed, where its time is set against the wire
// time: the bytes both ways, handshake included, times 10 bits over the
// speed.

#include "editors/TerminalTextDefaults.h"
#include "link/DownloadEngine.h"
#include "link/LinkProtocol.h"
#include "link/ReceiveEngine.h"
#include "link/SerialPort.h"
#include "link/TerminalImage.h"
#include "project/ProjectDefaults.h"
#include "shell/TextCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace kestrin;

namespace {

constexpr int kRecords = 1000;
constexpr int kLookupLines = 300;

const char kUsage[] =
    "usage: kestrin-link-bench [--runs N] [--baud BPS[,BPS...]] [--tool PATH]\n"
    "  --runs N    runs of each exchange at each speed (default 3)\n"
    "  --baud      the speeds the stand-in paces at (default 115200)\n"
    "  --tool      kestrin-tool to run the stand-in with (default: beside this program)\n";

// Counts the bytes that cross the line.
class CountingPort final : public Port {
public:
    explicit CountingPort(Port& inner) : inner_(inner) {}
    bool Apply(const LineSettings& s) override { return inner_.Apply(s); }
    bool Send(std::string_view b) override
    {
        bytes += b.size();
        return inner_.Send(b);
    }
    std::string Receive(std::size_t max, int timeoutMs) override { return Count(inner_.Receive(max, timeoutMs)); }
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override
    {
        return Count(inner_.ReceiveUntil(end, max, timeoutMs));
    }
    void PurgeInput() override { inner_.PurgeInput(); }

    std::size_t bytes = 0;

private:
    std::string Count(std::string b)
    {
        bytes += b.size();
        return b;
    }
    Port& inner_;
};

class CountingSink final : public RecordSink {
public:
    bool Store(std::string_view) override { return ++count > 0; }
    int count = 0;
};

struct Exchange {
    const char* name;
    QStringList standInArgs;
    std::function<bool(Port&, Clock&)> run;
};

struct Figures {
    double seconds = 0;
    std::size_t bytes = 0;
    bool ok = false;
    std::string late;     // the stand-in's own lateness, when paced
    double lateSeconds = 0;  // all of it
};

// One exchange against a new stand-in; `baud` 0 runs it unpaced.
Figures Run(const QString& tool, const Exchange& exchange, int baud)
{
    QProcess standIn;
    QStringList args = QStringList{QStringLiteral("standin"), QStringLiteral("--once")} + exchange.standInArgs;
    if (baud > 0)
        args << QStringLiteral("--pace") << QStringLiteral("--baud") << QString::number(baud);
    standIn.start(tool, args);
    Figures f;
    if (!standIn.waitForStarted(5000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(tool));
        return f;
    }
    while (!standIn.canReadLine() && standIn.waitForReadyRead(5000)) {
    }
    const std::string device = QString::fromLocal8Bit(standIn.readLine()).trimmed().toStdString();
    std::string error;
    auto serial = SerialPort::Open(device, &error);
    if (serial && serial->Apply(LineSettings{baud > 0 ? baud : 115200, false, false})) {
        CountingPort port(*serial);
        SteadyClock clock;
        const auto start = std::chrono::steady_clock::now();
        f.ok = exchange.run(port, clock);
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.bytes = port.bytes;
    } else {
        std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), error.c_str());
    }
    serial.reset();
    if (!standIn.waitForFinished(10000)) {
        standIn.kill();
        standIn.waitForFinished(1000);
        f.ok = false;
    }
    for (const QByteArray& line : standIn.readAllStandardOutput().split('\n'))
        if (line.startsWith("paced at")) {
            f.late = line.mid(line.indexOf(':') + 2).toStdString();
            const QByteArray total = line.mid(line.indexOf("in all ") + 7);
            f.lateSeconds = total.left(total.indexOf(' ')).toDouble() / 1e6;
        }
    return f;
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    std::vector<int> speeds{115200};
    QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/kestrin-tool");
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--runs") && hasValue) {
            runs = std::max(1, args.at(++i).toInt());
        } else if (a == QLatin1String("--baud") && hasValue) {
            speeds.clear();
            for (const QString& s : args.at(++i).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (s.toInt() > 0)
                    speeds.push_back(s.toInt());
        } else if (a == QLatin1String("--tool") && hasValue) {
            tool = args.at(++i);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (speeds.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    TextCatalogue catalogue;
    TerminalTextDefaults defaults;
    defaults.Build(catalogue);
    Project project{};
    ResetProject(project, defaults);
    const TerminalImage image = BuildTerminalImage(project);

    QTemporaryDir dir;
    const QString recordsPath = dir.filePath(QStringLiteral("records.txt"));
    {
        QFile records(recordsPath);
        if (!records.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < kRecords; ++i)
            records.write(QStringLiteral("ITEM%1;%2\n").arg(i, 6, 10, QLatin1Char('0')).arg(i * 7, 8, 10, QLatin1Char('0')).toLatin1());
    }
    std::string lookup;
    for (int i = 0; i < kLookupLines; ++i)
        lookup += QStringLiteral("%1;Article number %2;shelf %3\r\n").arg(i, 6, 10, QLatin1Char('0')).arg(i).arg(i % 40).toStdString();

    const std::vector<Exchange> exchanges{
        {"application, 200 frames", {QStringLiteral("--expect"), QStringLiteral("app")},
         [&](Port& port, Clock& clock) {
             return Handshake(port, clock) &&
                    SendApplication(port, clock, image, DownloadOptions{}, [](int) {}) == SendResult::Done;
         }},
        {"lookup file, 300 lines", {QStringLiteral("--expect"), QStringLiteral("lookup")},
         [&](Port& port, Clock& clock) {
             return Handshake(port, clock) &&
                    SendLookup(port, clock, lookup, DownloadOptions{}, [](int) {}) == SendResult::Done;
         }},
        {"receive, 1000 records", {QStringLiteral("--records"), recordsPath},
         [&](Port& port, Clock& clock) {
             CountingSink sink;
             return Connect(port, clock) == ConnectResult::Connected &&
                    ReceiveRecords(port, clock, sink, [](int) {}).count == kRecords;
         }},
    };

    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("%-24s %-8s %8s %7s %8s %7s %9s  %s\n", "exchange", "speed", "seconds", "bytes", "wire s", "ratio",
                "engines", "the stand-in's sends");
    bool allOk = true;
    // (exchange, speed): the time over the wire time, and the same without
    // the stand-in's own lateness, which no terminal has.
    std::map<std::pair<int, int>, std::vector<double>> ratios;
    std::map<std::pair<int, int>, std::vector<double>> engineRatios;
    std::vector<int> allSpeeds{0};
    allSpeeds.insert(allSpeeds.end(), speeds.begin(), speeds.end());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t e = 0; e < exchanges.size(); ++e) {
            for (int baud : allSpeeds) {
                const Figures f = Run(tool, exchanges[e], baud);
                allOk = allOk && f.ok;
                if (baud == 0) {
                    std::printf("%-24s %-8s %8.3f %7zu %8s %7s  %s\n", exchanges[e].name, "unpaced", f.seconds,
                                f.bytes, "", "", f.ok ? "" : "FAILED");
                    continue;
                }
                const double wire = static_cast<double>(f.bytes) * 10.0 / baud;
                const double ratio = wire > 0 ? f.seconds / wire : 0;
                const double engines = wire > 0 ? (f.seconds - f.lateSeconds) / wire : 0;
                ratios[{static_cast<int>(e), baud}].push_back(ratio);
                engineRatios[{static_cast<int>(e), baud}].push_back(engines);
                std::printf("%-24s %-8d %8.3f %7zu %8.3f %7.3f %9.3f  %s\n", exchanges[e].name, baud, f.seconds,
                            f.bytes, wire, ratio, engines, f.ok ? f.late.c_str() : "FAILED");
            }
        }
    }
    std::printf("load average after: %s\n\nmedians of %d runs: the time over the wire time; in brackets the\n"
                "same less the stand-in's sleeps overshooting their time on the line\n",
                LoadAverage().c_str(), runs);
    for (const auto& [key, values] : ratios)
        std::printf("  %-24s %-8d %.3f  (%.3f)\n", exchanges[static_cast<std::size_t>(key.first)].name, key.second,
                    Median(values), Median(engineRatios[key]));
    return allOk ? 0 : 1;
}
