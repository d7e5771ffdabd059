// Times `kestrin-tool receive` into a text file, an SQLite file and a
// PostgreSQL server (a private one this program starts, as the tests do),
// each from a stand-in that paces its bytes at the line's speed: the
// database sinks commit each record before its ACK and must keep up with
// the wire. Then the same receive unpaced, of many records into SQLite:
// throughput, and the receiver's peak memory at two counts, to show that it
// does not grow with the count. The receiver runs under fork/exec and
// wait4, so its peak resident size is its own.

#include "base/FileIo.h"
#include "link/bench/BenchSupport.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "simulator/RecordLayout.h"
#include "tests/support/PgCluster.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrin;
using kestrin::bench::LoadAverage;
using kestrin::bench::Median;

namespace {

const char kUsage[] =
    "usage: kestrin-database-bench [--runs N] [--records N] [--baud BPS] [--unpaced N[,N...]] [--tool PATH]\n"
    "  --runs N       paced runs of each destination (default 3)\n"
    "  --records N    records of each paced receive (default 10000)\n"
    "  --baud BPS     the stand-in's pace (default 115200)\n"
    "  --unpaced      counts received unpaced into SQLite (default 100000,1000000; 0 for none)\n";

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs `program args` to its end as a child of this process.
Run Spawn(const QString& program, const QStringList& args)
{
    std::vector<std::string> words{program.toStdString()};
    for (const QString& a : args)
        words.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// One receive from a stand-in of its own, into `into` (a file, or --into's value).
Run Receive(const QString& tool, const QTemporaryDir& dir, const QString& records, const QString& project, int baud,
            bool paced, const QString& into)
{
    static int next = 0;
    const QString link = dir.filePath(QStringLiteral("tty%1").arg(next++));
    QStringList standInArgs{QStringLiteral("standin"), QStringLiteral("--records"), records,
                            QStringLiteral("--once"),  QStringLiteral("--link"),    link,
                            QStringLiteral("--baud"),  QString::number(baud)};
    if (paced)
        standInArgs << QStringLiteral("--pace");
    QProcess standIn;
    standIn.start(tool, standInArgs);
    for (int waited = 0; !QFile::exists(link) && waited < 500; ++waited)
        QThread::msleep(10);
    QStringList args{QStringLiteral("receive"), QStringLiteral("--port"),           link,      QStringLiteral("--baud"),
                     QString::number(baud),     QStringLiteral("--program-folder"), dir.path()};
    if (into.startsWith(QLatin1String("sqlite:")) || into.startsWith(QLatin1String("postgresql:")))
        args << QStringLiteral("--into") << into << QStringLiteral("--project") << project;
    else
        args << QStringLiteral("--force") << into;
    Run run = Spawn(tool, args);
    if (!standIn.waitForFinished(30000)) {
        standIn.kill();
        standIn.waitForFinished(1000);
        run.ok = false;
    }
    if (!run.ok)
        std::fprintf(stderr, "receive into %s failed\n", qPrintable(into));
    return run;
}

bool WriteRecords(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 1; i <= count; ++i) {
        block += QByteArray::number(i % 997) + ",ITEM-" + QByteArray::number(i).rightJustified(7, '0') + "\r\n";
        if (block.size() > (1 << 16)) {
            file.write(block);
            block.clear();
        }
    }
    return file.write(block) == block.size() && file.flush();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, among the receivers' own
    int runs = 3;
    int records = 10000;
    int baud = 115200;
    std::vector<int> unpaced{100000, 1000000};
    QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/kestrin-tool");
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (bench::TakeRunsOrTool(args, i, runs, tool)) {
            continue;
        } else if (a == QLatin1String("--records") && hasValue) {
            records = std::max(1, args.at(++i).toInt());
        } else if (a == QLatin1String("--baud") && hasValue) {
            baud = args.at(++i).toInt();
        } else if (a == QLatin1String("--unpaced") && hasValue) {
            unpaced = bench::PositiveNumbers(args.at(++i));
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    // A project of one form, "Qty" and "Item", so the records go to a table of columns.
    Project project = bench::NewProject();
    project.system.delimiter1 = ',';
    FormRecord& form = project.forms[0];
    form.recordAction = ActionSave;
    form.dataType[0] = TypeInteger;
    SetText(form.prompt[0], "Qty");
    form.dataType[1] = TypeText;
    SetText(form.prompt[1], "Item");
    QTemporaryDir dir;
    const QString projectPath = dir.filePath(QStringLiteral("bench.KPR"));
    const QString recordsPath = dir.filePath(QStringLiteral("records.txt"));
    if (!WriteProjectFile(EncodeFileName(projectPath), project) || !WriteRecords(recordsPath, records)) {
        std::fputs("cannot write the project or the records\n", stderr);
        return 1;
    }
    // A server as sites run them, and one that writes each commit to the
    // system without waiting for the disk: as safe as the text file (a
    // crash of the receiver or of the server loses nothing, one of the
    // machine may), which shows what the flush alone costs.
    test::PgCluster cluster;
    test::PgCluster unflushed;
    unflushed.AddSetting("fsync=off");
    for (test::PgCluster* server : {&cluster, &unflushed}) {
        if (!server->Start() || !server->CreateDatabase("bench")) {
            std::fprintf(stderr, "the PostgreSQL server does not start: %s\n", server->Error().c_str());
            return 1;
        }
    }
    const std::vector<std::pair<const char*, QString>> destinations = {
        {"text file", dir.filePath(QStringLiteral("out.TXT"))},
        {"SQLite", QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("paced.sqlite"))},
        {"PostgreSQL", QString::fromStdString(cluster.SocketUri("bench"))},
        {"PostgreSQL, fsync off", QString::fromStdString(unflushed.SocketUri("bench"))},
    };

    bool allOk = true;
    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("%-21s %4s %9s %8s\n", "into", "run", "seconds", "ok");
    std::map<std::string, std::vector<double>> seconds;
    for (int run = 0; run < runs; ++run) {
        for (const auto& [name, into] : destinations) {
            const Run r = Receive(tool, dir, recordsPath, projectPath, baud, true, into);
            allOk = allOk && r.ok;
            seconds[name].push_back(r.seconds);
            std::printf("%-21s %4d %9.3f %8s\n", name, run + 1, r.seconds, r.ok ? "yes" : "FAILED");
        }
    }
    const double file = Median(seconds["text file"]);
    std::printf("medians of %d runs, %d records paced at %d bit/s:\n", runs, records, baud);
    for (const auto& [name, into] : destinations)
        std::printf("  %-21s %.3f s, %.3f times the text file\n", name, Median(seconds[name]),
                    file > 0 ? Median(seconds[name]) / file : 0.0);

    for (int count : unpaced) {
        const QString many = dir.filePath(QStringLiteral("many.txt"));
        const QString database = dir.filePath(QStringLiteral("many%1.sqlite").arg(count));
        if (!WriteRecords(many, count))
            return 1;
        const Run r = Receive(tool, dir, many, projectPath, baud, false, QStringLiteral("sqlite:") + database);
        allOk = allOk && r.ok;
        std::printf("unpaced into SQLite: %d records in %.1f s, %.0f records/s, receiver's peak memory %.1f MiB%s\n",
                    count, r.seconds, r.seconds > 0 ? count / r.seconds : 0.0, r.peakKiB / 1024.0,
                    r.ok ? "" : " (FAILED)");
        QFile::remove(database);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return allOk ? 0 : 1;
}
