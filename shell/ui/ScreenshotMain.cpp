// kestrin-screenshot: renders the designer's window offscreen into a PNG,
// optionally with a project opened and keys pressed, at a fixed clock time.
// It runs in a temporary program folder, so no settings file is touched.

#include "base/FileIo.h"
#include "base/ScriptedPrompter.h"
#include "session/AppState.h"
#include "shell/ui/FaceArtwork.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/MainWindow.h"
#include "simulator/Simulator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The scale must be known before the application starts.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--scale") == 0)
            qputenv("QT_SCALE_FACTOR", argv[i + 1]);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the Kestrin designer's window to a PNG file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PNG file to write"));
    const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("Project file to open."),
                                     QStringLiteral("file"));
    const QCommandLineOption keys(QStringLiteral("keys"),
                                  QStringLiteral("Terminal keys to press in order, e.g. 1,22,16."),
                                  QStringLiteral("list"));
    const QCommandLineOption time(QStringLiteral("time"), QStringLiteral("Clock time, yyyy-MM-dd hh:mm."),
                                  QStringLiteral("time"), QStringLiteral("2026-03-05 14:30"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Device pixel ratio (default 1)."),
                                   QStringLiteral("ratio"));
    const QCommandLineOption hold(QStringLiteral("hold"), QStringLiteral("Keep the last key pressed."));
    parser.addOptions({project, keys, time, scale, hold});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "kestrin-screenshot: no temporary folder\n");
        return 1;
    }
    kestrin::AppState state;
    kestrin::ScriptedPrompter prompter;
    // A picture for the docs leaves the user's cache alone.
    kestrin::FaceWindow::SetFirstFrameCachePath(QString());
    kestrin::MainWindow window(state, kestrin::EncodeFileName(folder.path()), &prompter);
    window.face()->StopTicks();

    if (parser.isSet(project)) {
        state.currentFilePath = kestrin::EncodeFileName(parser.value(project));
        if (!window.commands().ReadCurrentFile().ok()) {
            std::fprintf(stderr, "kestrin-screenshot: cannot read %s\n", state.currentFilePath.c_str());
            return 1;
        }
        window.simulator().ShowMainMenu(true);
    }
    const QDateTime parsed = QDateTime::fromString(parser.value(time), QStringLiteral("yyyy-MM-dd hh:mm"));
    const QDateTime at = parsed.isValid() ? parsed : QDateTime::currentDateTime();
    window.simulator().Tick(at);
    // Passed-down records carry the same time as the clock line.
    window.simulator().SetLocalClock([at] { return at; });
    const QStringList pressed = parser.value(keys).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pressed.size(); ++i) {
        window.face()->PressKey(pressed[i].toInt());
        if (i + 1 < pressed.size() || !parser.isSet(hold))
            window.face()->ReleaseKey();
    }
    for (const auto& shown : prompter.shown)
        std::fprintf(stderr, "kestrin-screenshot: message \"%s\"\n", shown.text.c_str());

    // The window's shape is a mask, which a grab does not keep: cut the
    // picture to the body's outline with soft edges.
    const QPixmap shot = window.grab();
    const qreal ratio = shot.devicePixelRatio();
    QImage image(shot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QImage plain = shot.toImage();
        plain.setDevicePixelRatio(1);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(plain));
        p.drawPath(QTransform::fromScale(ratio, ratio).map(kestrin::FaceArtwork::BodyPath()));
    }
    const QString output = parser.positionalArguments().first();
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "kestrin-screenshot: cannot write %s\n", kestrin::EncodeFileName(output).c_str());
        return 1;
    }
    return 0;
}
