// Times the link's three exchanges between two processes, as a user runs
// them: the engines here on the serial port layer, the terminal played by
// `kestrin-tool standin` in its own process on a pseudo-terminal. Each
// exchange runs once as fast as the pty carries it and once paced by the
// stand-in at each chosen speed, where its time is set against the wire
// time: the bytes both ways, handshake included, times 10 bits over the
// speed. Paced, the time is the stand-in's own, from the first byte it read
// to the last one it sent, so that with --via-tool the same exchanges run
// by kestrin-tool's download, lookup and receive (another process again)
// are measured with the same yardstick.

#include "base/FileIo.h"
#include "link/DownloadEngine.h"
#include "link/LinkProtocol.h"
#include "link/LinkSystem.h"
#include "link/PacedPort.h"
#include "link/PtyPort.h"
#include "link/ReceiveEngine.h"
#include "link/TerminalImage.h"
#include "link/bench/BenchSupport.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace kestrin;
using kestrin::bench::LoadAverage;
using kestrin::bench::Median;

namespace {

constexpr int kRecords = 1000;
constexpr int kLookupLines = 300;

const char kUsage[] = "usage: kestrin-link-bench [--runs N] [--baud BPS[,BPS...]] [--tool PATH] [--via-tool]\n"
                      "  --runs N    runs of each exchange at each speed (default 3)\n"
                      "  --baud      the speeds the stand-in paces at (default 115200)\n"
                      "  --tool      kestrin-tool to run the stand-in with (default: beside this program)\n"
                      "  --via-tool  each paced exchange once more with kestrin-tool as the PC\n";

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
    bool Lost() const override { return inner_.Lost(); }
    std::string LostReason() const override { return inner_.LostReason(); }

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
    QStringList toolArgs;  // kestrin-tool's command for the same exchange, without --port
    int frames;            // the frames it takes turns with, each with its reply
    bool terminalSends;    // the frames come from the terminal, the replies from the PC
};

struct Figures {
    double seconds = 0;
    std::size_t bytes = 0;
    bool ok = false;
    std::string sends;       // how late the stand-in's sends went out, when paced
    double lateSeconds = 0;  // all of it
};

// The line "paced at B bit/s: N bytes both ways in S s, ...; ... in all T us".
void ReadPacedReport(const QByteArray& output, Figures& f)
{
    for (const QByteArray& line : output.split('\n')) {
        static const QRegularExpression report(QStringLiteral(
            "^paced at \\d+ bit/s: (\\d+) bytes both ways in ([0-9.]+) s, [0-9.]+ times the wire time; (.*)$"));
        const QRegularExpressionMatch m = report.match(QString::fromLocal8Bit(line));
        if (!m.hasMatch())
            continue;
        f.bytes = m.captured(1).toULongLong();
        f.seconds = m.captured(2).toDouble();
        f.sends = m.captured(3).toStdString();
        const QRegularExpressionMatch all = QRegularExpression(QStringLiteral("in all (\\d+) us")).match(m.captured(3));
        f.lateSeconds = all.hasMatch() ? all.captured(1).toDouble() / 1e6 : 0;
    }
}

// One exchange against a new stand-in; `baud` 0 runs it unpaced. The PC's
// side runs here, or with `viaTool` as kestrin-tool's command.
Figures Run(const QString& tool, const Exchange& exchange, int baud, bool viaTool)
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
    while (!standIn.canReadLine() && standIn.waitForReadyRead(5000)) {}
    const std::string device = QString::fromLocal8Bit(standIn.readLine()).trimmed().toStdString();
    if (viaTool) {
        QProcess pc;
        pc.start(tool, exchange.toolArgs + QStringList{QStringLiteral("--port"), QString::fromStdString(device),
                                                       QStringLiteral("--baud"), QString::number(baud)});
        f.ok = pc.waitForFinished(60000) && pc.exitStatus() == QProcess::NormalExit && pc.exitCode() == 0;
        if (!f.ok)
            std::fprintf(stderr, "%s", pc.readAllStandardError().constData());
    } else {
        std::string error;
        auto serial = OpenSerialDevice(device, &error);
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
    }
    if (!standIn.waitForFinished(10000)) {
        standIn.kill();
        standIn.waitForFinished(1000);
        f.ok = false;
    }
    if (baud > 0)
        ReadPacedReport(standIn.readAllStandardOutput(), f);
    return f;
}

// The turns of an exchange without the link's code: a child process plays
// a paced terminal on a new pty that answers each of `turns` pieces of
// `ask` bytes with `answer` bytes, the serial port layer here takes the
// other side. What this costs beyond the wire time is the machine's own:
// two processes waking each other up across a pty.
Figures Floor(int turns, std::size_t ask, std::size_t answer, int baud)
{
    Figures f;
    auto pty = PtyPort::OpenNew();
    if (!pty)
        return f;
    const std::string question(ask - 1, 'Q');
    const std::string reply = std::string(answer - 1, 'R') + kCr;
    int report[2];
    if (pipe(report) != 0)
        return f;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        PacedPort paced(*pty, baud);
        for (int i = 0; i < turns; ++i) {
            std::string got;
            while (got.empty() || got.back() != kCr) {
                const std::string more = paced.ReceiveUntil(kCr, kReadPiece, 5000);
                if (more.empty())
                    _exit(1);
                got += more;
            }
            paced.Send(reply);
        }
        pty->WaitUntilTaken(5000);
        const std::string line = "paced at " + std::to_string(baud) + " bit/s: " + paced.Report() + "\n";
        _exit(write(report[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    close(report[1]);
    auto serial = OpenSerialDevice(pty->SlavePath());
    if (child > 0 && serial && serial->Apply(LineSettings{baud, false, false})) {
        const auto start = std::chrono::steady_clock::now();
        f.ok = true;
        for (int i = 0; i < turns && f.ok; ++i) {
            f.ok = serial->Send(question + kCr);
            std::string got;
            while (f.ok && (got.empty() || got.back() != kCr)) {
                const std::string more = serial->ReceiveUntil(kCr, kReadPiece, 5000);
                f.ok = !more.empty();
                got += more;
            }
        }
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.bytes = static_cast<std::size_t>(turns) * (ask + answer);
    }
    QByteArray output;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    close(report[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    f.ok = f.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ReadPacedReport(output, f);
    return f;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    std::vector<int> speeds{115200};
    QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/kestrin-tool");
    bool viaTool = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (bench::TakeRunsOrTool(args, i, runs, tool)) {
            continue;
        } else if (a == QLatin1String("--baud") && hasValue) {
            speeds = bench::PositiveNumbers(args.at(++i));
        } else if (a == QLatin1String("--via-tool")) {
            viaTool = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (speeds.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    Project project = bench::NewProject();
    const TerminalImage image = BuildTerminalImage(project);

    QTemporaryDir dir;
    const QString recordsPath = dir.filePath(QStringLiteral("records.txt"));
    {
        QFile records(recordsPath);
        if (!records.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < kRecords; ++i)
            records.write(QStringLiteral("ITEM%1;%2\n")
                              .arg(i, 6, 10, QLatin1Char('0'))
                              .arg(i * 7, 8, 10, QLatin1Char('0'))
                              .toLatin1());
    }
    std::string lookup;
    for (int i = 0; i < kLookupLines; ++i)
        lookup += QStringLiteral("%1;Article number %2;shelf %3\r\n")
                      .arg(i, 6, 10, QLatin1Char('0'))
                      .arg(i)
                      .arg(i % 40)
                      .toStdString();
    // kestrin-tool's files for the same exchanges, and a program folder of its own.
    const QString projectPath = dir.filePath(QStringLiteral("bench.KPR"));
    const QString lookupPath = dir.filePath(QStringLiteral("lookup.txt"));
    const QString receivedPath = dir.filePath(QStringLiteral("received.txt"));
    const QStringList folder{QStringLiteral("--program-folder"), dir.path()};
    {
        QFile lookupFile(lookupPath);
        if (!WriteProjectFile(EncodeFileName(projectPath), project) || !lookupFile.open(QIODevice::WriteOnly))
            return 1;
        lookupFile.write(lookup.data(), static_cast<qint64>(lookup.size()));
    }

    const std::vector<Exchange> exchanges{
        {"application, 200 frames",
         {QStringLiteral("--expect"), QStringLiteral("app")},
         [&](Port& port, Clock& clock) {
             return Handshake(port, clock) &&
                    SendApplication(port, clock, image, DownloadOptions{}, [](int) {}) == SendResult::Done;
         },
         QStringList{QStringLiteral("download"), projectPath, QStringLiteral("--force")} + folder,
         kImageBlockCount,
         false},
        {"lookup file, 300 lines",
         {QStringLiteral("--expect"), QStringLiteral("lookup")},
         [&](Port& port, Clock& clock) {
             return Handshake(port, clock) &&
                    SendLookup(port, clock, lookup, DownloadOptions{}, [](int) {}) == SendResult::Done;
         },
         QStringList{QStringLiteral("lookup"), lookupPath} + folder,
         kLookupLines,
         false},
        {"receive, 1000 records",
         {QStringLiteral("--records"), recordsPath},
         [&](Port& port, Clock& clock) {
             CountingSink sink;
             return Connect(port, clock) == ConnectResult::Connected &&
                    ReceiveRecords(port, clock, sink, [](int) {}).count == kRecords;
         },
         QStringList{QStringLiteral("receive"), receivedPath, QStringLiteral("--force")} + folder,
         kRecords,
         true},
    };

    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("%-24s %-8s %-7s %8s %7s %8s %7s %9s  %s\n", "exchange", "speed", "PC", "seconds", "bytes", "wire s",
                "ratio", "on time", "the stand-in's sends");
    bool allOk = true;
    // (exchange, speed, PC side): the time over the wire time, and the same
    // without the stand-in's own lateness, which no terminal has.
    enum class Side { Engines, Tool, PtyAlone };
    static const char* const kSideNames[] = {"engines", "tool", "pty"};
    std::map<std::tuple<int, int, Side>, std::vector<double>> ratios;
    std::map<std::tuple<int, int, Side>, std::vector<double>> onTimeRatios;
    std::map<int, std::size_t> exchangeBytes;
    auto line = [&](std::size_t e, int baud, Side side, const Figures& f) {
        allOk = allOk && f.ok;
        const char* pc = kSideNames[static_cast<int>(side)];
        if (baud == 0) {
            std::printf("%-24s %-8s %-7s %8.3f %7zu %8s %7s %9s  %s\n", exchanges[e].name, "unpaced", pc, f.seconds,
                        f.bytes, "", "", "", f.ok ? "" : "FAILED");
            return;
        }
        const double wire = static_cast<double>(f.bytes) * 10.0 / baud;
        const double ratio = wire > 0 ? f.seconds / wire : 0;
        const double onTime = wire > 0 ? (f.seconds - f.lateSeconds) / wire : 0;
        ratios[{static_cast<int>(e), baud, side}].push_back(ratio);
        onTimeRatios[{static_cast<int>(e), baud, side}].push_back(onTime);
        std::printf("%-24s %-8d %-7s %8.3f %7zu %8.3f %7.3f %9.3f  %s\n", exchanges[e].name, baud, pc, f.seconds,
                    f.bytes, wire, ratio, onTime, f.ok ? f.sends.c_str() : "FAILED");
    };
    std::vector<int> allSpeeds{0};
    allSpeeds.insert(allSpeeds.end(), speeds.begin(), speeds.end());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t e = 0; e < exchanges.size(); ++e) {
            for (int baud : allSpeeds) {
                const Figures f = Run(tool, exchanges[e], baud, false);
                exchangeBytes[static_cast<int>(e)] = f.bytes;
                line(e, baud, Side::Engines, f);
                if (baud == 0)
                    continue;
                if (viaTool)
                    line(e, baud, Side::Tool, Run(tool, exchanges[e], baud, true));
                // As many turns (the handshake or "READ" one of them) of as
                // many bytes, with no link code on either side.
                const int turns = exchanges[e].frames + 1;
                const std::size_t perTurn = (exchangeBytes[static_cast<int>(e)] + turns / 2) / turns;
                const std::size_t reply = std::string_view(kAckLine).size();
                const std::size_t frame = perTurn > reply + 1 ? perTurn - reply : 2;
                line(e, baud, Side::PtyAlone,
                     exchanges[e].terminalSends ? Floor(turns, reply, frame, baud) : Floor(turns, frame, reply, baud));
            }
        }
    }
    std::printf("load average after: %s\n\n"
                "medians of %d runs: the time over the wire time; in brackets the same less the stand-in's\n"
                "sends going out late. pty: as many turns of as many bytes between two processes without\n"
                "the link's code, what this machine takes for them alone; \"over pty\": each run's time\n"
                "over the wire time divided by the pty's of the same run, the link's own cost\n",
                LoadAverage().c_str(), runs);
    for (const auto& [key, values] : ratios) {
        const auto [e, baud, side] = key;
        std::printf("  %-24s %-8d %-7s %.3f  (%.3f)", exchanges[static_cast<std::size_t>(e)].name, baud,
                    kSideNames[static_cast<int>(side)], Median(values), Median(onTimeRatios[key]));
        const std::vector<double>& floor = ratios[{e, baud, Side::PtyAlone}];
        if (side != Side::PtyAlone && floor.size() == values.size()) {
            std::vector<double> overPty;
            std::vector<double> onTimeOverPty;
            for (std::size_t i = 0; i < values.size(); ++i) {
                overPty.push_back(values[i] / floor[i]);
                onTimeOverPty.push_back(onTimeRatios[key][i] / onTimeRatios[{e, baud, Side::PtyAlone}][i]);
            }
            std::printf("  over pty %.3f  (%.3f)", Median(overPty), Median(onTimeOverPty));
        }
        std::printf("\n");
    }
    return allOk ? 0 : 1;
}
