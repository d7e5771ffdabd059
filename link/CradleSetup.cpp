#include "link/CradleSetup.h"

#include "session/Preferences.h"

#include <string>

namespace kestrin {

namespace {

constexpr char kProbeByte = 15;
constexpr char kSpeedCommand = 7;
constexpr int kProbeAnswerMs = 100;
constexpr char kSpeedDigits[] = {'6', '5', '4', '3', '2'};  // by baudIndex

class CradleSteps {
public:
    CradleSteps(Port& port, Clock& clock, LineSettings& line, int delay)
        : port_(port), clock_(clock), line_(line), delay_(delay)
    {
    }

    void Wait() { clock_.Sleep(delay_); }
    void SetDelay(int ms) { delay_ = ms; }
    void SetRts(bool on)
    {
        line_.rts = on;
        port_.Apply(line_);
    }
    void Send(char byte) { port_.Send(std::string_view(&byte, 1)); }

    // The cradle answers the byte 15 with 15 while RTS is off.
    bool Probe(int speed)
    {
        line_.baudRate = speed;
        SetRts(false);
        Wait();
        // Whatever came before (a late reply to an earlier transfer) is no answer.
        port_.PurgeInput();
        Send(kProbeByte);
        Wait();
        const std::string answer = port_.Receive(1, kProbeAnswerMs);
        if (answer.empty() || answer[0] != kProbeByte)
            return false;
        SetRts(true);
        Wait();
        delay_ = 100;
        return true;
    }

private:
    Port& port_;
    Clock& clock_;
    LineSettings& line_;
    int delay_;
};

}  // namespace

CradleOptions CradleOptions::Downloader()
{
    CradleOptions o;
    o.firstDelayMs = 100;
    o.probeOrder = {9600, 115200, 38400, 57600, 19200};
    return o;
}

bool CradleSetup(Port& port, Clock& clock, LineSettings& line, int baudIndex, const CradleOptions& options)
{
    CradleSteps steps(port, clock, line, options.firstDelayMs);
    line.baudRate = 38400;
    line.dtr = true;
    steps.SetRts(true);
    steps.Wait();

    bool answered = false;
    for (int speed : options.probeOrder) {
        if (port.Lost())
            return false;
        if (steps.Probe(speed)) {
            if (speed == 9600)
                steps.SetDelay(options.firstDelayMs);
            answered = true;
            break;
        }
    }
    if (!answered)
        return false;

    steps.SetRts(false);
    steps.Wait();
    steps.Send(kSpeedCommand);
    steps.Wait();
    // An index outside 0..4 sends no digit and keeps the speed found, as
    // the download keeps its previous speed for such an index.
    if (baudIndex >= 0 && baudIndex < 5) {
        steps.Send(kSpeedDigits[baudIndex]);
        line.baudRate = kBaudRates[baudIndex];
    }
    steps.Wait();
    steps.Send('Q');
    steps.Wait();
    steps.SetRts(true);
    steps.Wait();
    return true;
}

}  // namespace kestrin
