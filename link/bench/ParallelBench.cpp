// Times one kestrin-tool download to N terminals at once against the time
// to one, as a site loading a rack of cradles runs it: N stand-ins
// (`kestrin-tool standin --pace`), each on its own pseudo-terminal and
// pacing its bytes at the line's speed, and one `kestrin-tool download
// FILE --port A --port B ...` serving them all. The figure is the wall time
// of that command, from its start to its exit, over the same for one port.

#include "base/FileIo.h"
#include "link/bench/BenchSupport.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace kestrin;
using kestrin::bench::LoadAverage;
using kestrin::bench::Median;

namespace {

// Printed to stderr, with exit code 2, for any unknown option, for an option that needs a value
// but comes last, and when --ports yields no counts or --baud is not positive.
const char kUsage[] = "usage: kestrin-parallel-bench [--runs N] [--ports N[,N...]] [--baud BPS] [--tool PATH] [--pin]\n"
                      "  --runs N     runs of each count of ports (default 3)\n"
                      "  --ports      how many terminals at once (default 1,4,8)\n"
                      "  --baud       the speed the stand-ins pace at (default 115200)\n"
                      "  --tool       kestrin-tool (default: beside this program)\n"
                      "  --pin        each stand-in on one processor (taskset), in turn\n";

struct Run {
    bool ok = false;
    double seconds = 0;
    std::size_t bytes = 0;  // one terminal's exchange, both ways
};

Run DownloadToMany(const QString& tool, const QString& project, const QString& folder, int ports, int baud, bool pin)
{
    Run run;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::unique_ptr<QProcess>> standIns;
    // --force: the bench times the transfer, whatever the check finds.
    QStringList args{QStringLiteral("download"),
                     project,
                     QStringLiteral("--force"),
                     QStringLiteral("--baud"),
                     QString::number(baud),
                     QStringLiteral("--program-folder"),
                     folder};
    for (int i = 0; i < ports; ++i) {
        auto standIn = std::make_unique<QProcess>();
        const QStringList standInArgs{QStringLiteral("standin"), QStringLiteral("--once"), QStringLiteral("--expect"),
                                      QStringLiteral("app"),     QStringLiteral("--pace"), QStringLiteral("--baud"),
                                      QString::number(baud)};
        if (pin)
            standIn->start(
                QStringLiteral("taskset"),
                QStringList{QStringLiteral("-c"), QString::number(static_cast<unsigned>(i) % processors), tool} +
                    standInArgs);
        else
            standIn->start(tool, standInArgs);
        if (!standIn->waitForStarted(5000))
            return run;
        // Waits in steps of up to 5 s until a whole line is there. The loop stops when a line
        // arrives or when one wait times out.
        while (!standIn->canReadLine() && standIn->waitForReadyRead(5000)) {}
        // trimmed drops the line's end, so the device path goes to --port bare.
        args << QStringLiteral("--port") << QString::fromLocal8Bit(standIn->readLine()).trimmed();
        standIns.push_back(std::move(standIn));
    }
    QProcess pc;
    const auto start = std::chrono::steady_clock::now();
    pc.start(tool, args);
    const bool finished = pc.waitForFinished(120000);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QByteArray lines = pc.readAllStandardOutput();
    // One "Downloaded completely!" line is needed per port. For example, 4 ports need the phrase
    // exactly 4 times, along with a normal exit and exit code 0.
    run.ok = finished && pc.exitStatus() == QProcess::NormalExit && pc.exitCode() == 0 &&
             lines.count(": Downloaded completely!\n") == ports;
    if (!run.ok)
        std::fprintf(stderr, "%s%s", lines.constData(), pc.readAllStandardError().constData());
    static const QRegularExpression report(QStringLiteral("^paced at \\d+ bit/s: (\\d+) bytes both ways"));
    for (auto& standIn : standIns) {
        if (!standIn->waitForFinished(10000)) {
            standIn->kill();
            standIn->waitForFinished(1000);
            run.ok = false;
        }
        for (const QByteArray& line : standIn->readAllStandardOutput().split('\n')) {
            const QRegularExpressionMatch m = report.match(QString::fromLocal8Bit(line));
            if (m.hasMatch())
                run.bytes = std::max<std::size_t>(run.bytes, m.captured(1).toULongLong());
        }
    }
    return run;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    int baud = 115200;
    bool pin = false;
    std::vector<int> counts{1, 4, 8};
    QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/kestrin-tool");
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (bench::TakeRunsOrTool(args, i, runs, tool)) {
            continue;
        } else if (a == QLatin1String("--baud") && hasValue) {
            baud = args.at(++i).toInt();
        } else if (a == QLatin1String("--ports") && hasValue) {
            // The list replaces the defaults as a whole; an empty result is rejected after
            // parsing.
            counts = bench::PositiveNumbers(args.at(++i));
        } else if (a == QLatin1String("--pin")) {
            pin = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (counts.empty() || baud <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // The project is written once into a temporary folder and reused for every run. That folder
    // also serves as the download's program folder.
    Project project = bench::NewProject();
    QTemporaryDir dir;
    const QString projectPath = dir.filePath(QStringLiteral("bench.KPR"));
    if (!WriteProjectFile(EncodeFileName(projectPath), project))
        return 1;

    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("%-6s %4s %9s %8s\n", "ports", "run", "seconds", "ok");
    bool allOk = true;
    std::vector<std::vector<double>> seconds(counts.size());
    std::size_t bytes = 0;
    // Each round runs every count once, so drift in machine load over time spreads across all
    // counts rather than landing on one.
    for (int run = 0; run < runs; ++run) {
        for (std::size_t c = 0; c < counts.size(); ++c) {
            const Run r = DownloadToMany(tool, projectPath, dir.path(), counts[c], baud, pin);
            allOk = allOk && r.ok;
            bytes = std::max(bytes, r.bytes);
            seconds[c].push_back(r.seconds);
            std::printf("%-6d %4d %9.3f %8s\n", counts[c], run + 1, r.seconds, r.ok ? "yes" : "FAILED");
        }
    }
    // Counts 10 bits on the line per byte. For example, 11520 bytes at 115200 bit/s give 1.000 s
    // on the wire.
    const double wire = static_cast<double>(bytes) * 10.0 / baud;
    std::printf("load average after: %s\n\n"
                "medians of %d runs at %d bit/s%s; one terminal's exchange is %zu bytes, %.3f s on the wire\n",
                LoadAverage().c_str(), runs, baud, pin ? ", each stand-in on one processor" : "", bytes, wire);
    // The first count in --ports is the baseline, whatever it is. For example, medians of 2.0 s
    // for 1 port and 2.6 s for 8 ports print "1.300 times 1 port". A zero baseline prints 0.
    const double one = Median(seconds.front());
    for (std::size_t c = 0; c < counts.size(); ++c)
        std::printf("  %d ports: %.3f s, %.3f times %d port%s\n", counts[c], Median(seconds[c]),
                    one > 0 ? Median(seconds[c]) / one : 0.0, counts.front(), counts.front() == 1 ? "" : "s");
    // Every timing is printed even when some runs failed; only the exit code reports the failures.
    return allOk ? 0 : 1;
}
