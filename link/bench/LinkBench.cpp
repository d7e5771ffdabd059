// Times the link against the terminal stand-in through a pseudo-terminal:
// a full application download and the receipt of 1000 records, each once
// as fast as the pty carries them and once paced at 115200 bit/s, where
// the time is set against the wire time of the bytes both ways.

#include "link/DownloadEngine.h"
#include "link/LinkProtocol.h"
#include "link/PacedPort.h"
#include "link/PtyPort.h"
#include "link/ReceiveEngine.h"
#include "link/SerialPort.h"
#include "link/TerminalImage.h"
#include "link/TerminalStandIn.h"
#include "project/ProjectDefaults.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace kestrin;

namespace {

constexpr int kBaud = 115200;
constexpr int kRecords = 1000;
constexpr int kRuns = 3;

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
    std::string Receive(std::size_t max, int timeoutMs) override
    {
        std::string b = inner_.Receive(max, timeoutMs);
        bytes += b.size();
        return b;
    }
    void PurgeInput() override { inner_.PurgeInput(); }

    std::size_t bytes = 0;

private:
    Port& inner_;
};

class CountingSink final : public RecordSink {
public:
    bool Store(std::string_view) override { return ++count > 0; }
    int count = 0;
};

struct Figures {
    double seconds = 0;
    std::size_t bytes = 0;
    bool ok = false;
};

template <typename Exchange>
Figures Run(bool paced, const StandInOptions& options, Exchange&& exchange)
{
    std::string error;
    auto pty = PtyPort::OpenNew(&error);
    if (!pty) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", error.c_str());
        return {};
    }
    PacedPort pacedPort(*pty, kBaud);
    Port& terminalSide = paced ? static_cast<Port&>(pacedPort) : *pty;
    SteadyClock terminalClock;
    TerminalStandIn standIn(terminalSide, terminalClock, options, [](const std::string&) {});
    std::atomic<bool> stop{false};
    std::thread terminal([&] { standIn.Serve(stop); });

    Figures f;
    auto serial = SerialPort::Open(pty->SlavePath(), &error);
    if (serial && serial->Apply(LineSettings{kBaud, false, false})) {
        CountingPort port(*serial);
        SteadyClock clock;
        const auto start = std::chrono::steady_clock::now();
        f.ok = exchange(port, clock);
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.bytes = port.bytes;
    } else {
        std::fprintf(stderr, "cannot open %s: %s\n", pty->SlavePath().c_str(), error.c_str());
    }
    stop = true;
    terminal.join();
    return f;
}

void Report(const char* what, bool paced, const Figures& f)
{
    const double wire = static_cast<double>(f.bytes) * 10.0 / kBaud;
    if (paced)
        std::printf("%-28s paced    %7.3f s  wire %7.3f s  (%5.1f %% over)  %s\n", what, f.seconds, wire,
                    (f.seconds / wire - 1.0) * 100.0, f.ok ? "ok" : "FAILED");
    else
        std::printf("%-28s unpaced  %7.3f s  (%zu bytes)  %s\n", what, f.seconds, f.bytes, f.ok ? "ok" : "FAILED");
}

} // namespace

int main(int argc, char* argv[])
{
    // QSerialPort needs the application object of its thread.
    QCoreApplication app(argc, argv);
    TextCatalogue catalogue;
    TerminalTextDefaults defaults;
    defaults.Build(catalogue);
    Project project{};
    ResetProject(project, defaults);
    const TerminalImage image = BuildTerminalImage(project);

    StandInOptions download;
    download.expect = StandInOptions::Expect::Application;
    StandInOptions upload;
    for (int i = 0; i < kRecords; ++i) {
        char record[32];
        std::snprintf(record, sizeof record, "ITEM%06d;%08d", i, i * 7);
        upload.records.emplace_back(record);
    }

    bool allOk = true;
    for (bool paced : {false, true}) {
        for (int run = 0; run < kRuns; ++run) {
            const Figures d = Run(paced, download, [&](Port& port, Clock& clock) {
                return Handshake(port, clock) &&
                       SendApplication(port, clock, image, DownloadOptions{}, [](int) {}) == SendResult::Done;
            });
            Report("application (200 frames)", paced, d);
            const Figures r = Run(paced, upload, [&](Port& port, Clock& clock) {
                CountingSink sink;
                return Connect(port, clock) == ConnectResult::Connected &&
                       ReceiveRecords(port, clock, sink, [](int) {}).count == kRecords;
            });
            Report("receive (1000 records)", paced, r);
            allOk = allOk && d.ok && r.ok;
        }
    }
    return allOk ? 0 : 1;
}
