// kestrin-preview-bench: how quickly the terminal picture follows the Edit
// sheet, and whether the sheet keeps up with typing while it does. In the
// designer's own windows (a main window and the sheet beside it, on the
// platform Qt is given), it times
//   - a key typed into a prompt of the Form page, from the key event's
//     arrival to the picture repainted with the preview;
//   - a switch of the form's font, from the list's change to the picture
//     repainted;
//   - a key typed into the prompt, from its arrival to the prompt's own
//     repaint (the echo), with the preview on and with it off.
// Keys are posted to the sheet's window as the window system hands them
// over; each sample starts when everything has settled from the one before.

#include "base/FileIo.h"
#include "base/ScriptedPrompter.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FormPage.h"
#include "session/AppState.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace kestrin;

// Notes when a widget has painted (after its paint event ran).
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_ || event->type() != QEvent::Paint)
            return false;
        // Paint now, so that the mark comes after the picture is drawn.
        widget_->removeEventFilter(this);
        QCoreApplication::sendEvent(widget_, event);
        widget_->installEventFilter(this);
        painted = true;
        return true;
    }

private:
    QWidget* widget_;
};

// Runs the event loop until `done` holds (or a second passed); false on time-out.
bool RunUntil(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Lets whatever the last sample started finish: 10 ms of events.
void Settle()
{
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 10)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void PostKey(QWindow* window, int key, const QString& text)
{
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

Figures FiguresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    const auto at = [&samples](double q) { return samples[static_cast<std::size_t>(q * double(samples.size() - 1))]; };
    return {at(0.5), at(0.95), samples.back()};
}

// A sample: starts the change, then waits for `watch` to paint. Milliseconds,
// or a negative number when the paint never came.
double Time(PaintWatch& watch, const std::function<void()>& change)
{
    Settle();
    watch.painted = false;
    QElapsedTimer timer;
    timer.start();
    change();
    if (!RunUntil([&watch] { return watch.painted; }))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the Edit sheet's live preview on the terminal picture, and typing in the sheet."));
    parser.addHelpOption();
    const QCommandLineOption samplesOption(QStringLiteral("samples"),
                                           QStringLiteral("Samples of each kind (default 200)."), QStringLiteral("n"),
                                           QStringLiteral("200"));
    parser.addOption(samplesOption);
    parser.process(app);
    const int samples = std::max(10, parser.value(samplesOption).toInt());

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "kestrin-preview-bench: no temporary folder\n");
        return 1;
    }
    AppState state;
    ScriptedPrompter prompter;
    FaceWindow::SetFirstFrameCachePath(QString());
    MainWindow window(state, EncodeFileName(folder.path()), &prompter);
    window.face()->StopTicks();  // no clock repaints between samples
    // Form 1 as a user lays it out: a few lines to draw.
    FormRecord& form = state.project.forms[0];
    const struct {
        Byte type;
        const char* prompt;
        int length;
    } lines[] = {
        {TypeFixed, "RECEIVING", 0}, {TypeText, "Item:", 12}, {TypeInteger, "Qty:", 5}, {TypeCounter, "No.", 0}};
    for (int i = 0; i < 4; ++i) {
        form.dataType[i] = lines[i].type;
        SetText(form.prompt[i], lines[i].prompt);
        form.maxLength[i] = static_cast<Byte>(lines[i].length);
    }
    form.inputMark[2] = '_';
    window.simulator().ShowMainMenu(true);

    const auto run = [&](bool preview, std::vector<double>* toPicture, std::vector<double>* fontSwitch,
                         std::vector<double>* echo) {
        EditSheetContext context{state, state.codec, std::nullopt, std::nullopt, &prompter};
        EditSheet sheet(context, &window);
        if (preview)
            sheet.StartPreview({&window.simulator(), [&window](const Simulator& s) { window.face()->ShowPreview(s); },
                                [&window] { window.face()->EndPreview(); }});
        sheet.move(window.geometry().topRight() + QPoint(16, 0));
        sheet.show();
        sheet.activateWindow();
        RunUntil([&sheet] { return sheet.windowHandle() && sheet.windowHandle()->isExposed(); });
        QLineEdit* prompt = sheet.formPage()->edit(302);
        QComboBox* font = sheet.formPage()->combo(452);
        prompt->setFocus();
        prompt->end(false);
        PaintWatch face(window.face());
        PaintWatch edit(prompt);
        QWindow* keys = sheet.windowHandle();

        // A letter, then Backspace, and again: the prompt stays short.
        const auto typeOne = [&](int i) {
            if (i % 2 == 0)
                PostKey(keys, Qt::Key_A, QStringLiteral("a"));
            else
                PostKey(keys, Qt::Key_Backspace, QString());
        };
        const int warmUp = 10;
        for (int i = -warmUp; i < samples; ++i) {
            const double echoed = Time(edit, [&] { typeOne(i); });
            if (i >= 0 && echo)
                echo->push_back(echoed);
        }
        if (toPicture)
            for (int i = -warmUp; i < samples; ++i) {
                const double shown = Time(face, [&] { typeOne(i); });
                if (i >= 0)
                    toPicture->push_back(shown);
            }
        if (fontSwitch)
            for (int i = -warmUp; i < samples; ++i) {
                const double shown = Time(face, [&] { font->setCurrentIndex(1 - font->currentIndex()); });
                if (i >= 0)
                    fontSwitch->push_back(shown);
            }
        sheet.reject();
    };

    std::vector<double> toPicture;
    std::vector<double> fontSwitch;
    std::vector<double> echoOn;
    std::vector<double> echoOff;
    run(true, &toPicture, &fontSwitch, &echoOn);
    run(false, nullptr, nullptr, &echoOff);

    for (const auto* set : {&toPicture, &fontSwitch, &echoOn, &echoOff})
        if (std::any_of(set->begin(), set->end(), [](double ms) { return ms < 0; })) {
            std::fprintf(stderr, "kestrin-preview-bench: a repaint never came\n");
            return 1;
        }

    std::printf("platform %s, %d samples each, milliseconds\n\n", qPrintable(QGuiApplication::platformName()), samples);
    std::printf("| %-38s | median | 95th percentile | max |\n", "");
    std::printf("|---|---|---|---|\n");
    const struct {
        const char* name;
        const std::vector<double>* set;
    } rows[] = {
        {"prompt key to picture repainted", &toPicture},
        {"font switch to picture repainted", &fontSwitch},
        {"prompt key to echo, preview on", &echoOn},
        {"prompt key to echo, preview off", &echoOff},
    };
    for (const auto& row : rows) {
        const Figures f = FiguresOf(*row.set);
        std::printf("| %-38s | %.2f | %.2f | %.2f |\n", row.name, f.median, f.p95, f.max);
    }
    return 0;
}
