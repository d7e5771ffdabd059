// kestrin: the designer.

#include "session/AppState.h"
#include "shell/DesignerArguments.h"
#include "shell/DesktopRecentFiles.h"
#include "shell/ui/FacePaintedAhead.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/FirstFrame.h"
#include "shell/ui/FirstFrameCache.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    using Action = kestrin::DesignerArguments::Action;
    // Help and version need no display (the manual page is made from them).
    switch (kestrin::EarlyDesignerAction(argc, argv)) {
    case Action::Help: std::fputs(kestrin::DesignerHelpText().toLocal8Bit().constData(), stdout); return 0;
    case Action::Version: std::fputs(kestrin::DesignerVersionText().toLocal8Bit().constData(), stdout); return 0;
    default: break;
    }

    // With a first frame kept from the last start, or the one the build
    // made, nothing needs the fonts before the window shows, and the
    // processor is left to Qt and the window system. Without either (a
    // build without it), the fonts start while Qt does, and the face is
    // painted while the window is set up.
    std::optional<kestrin::FacePaintedAhead> face;
    if (!QFileInfo::exists(kestrin::FirstFrameCache::DefaultPath()) &&
        !QFileInfo::exists(kestrin::FirstFrameCache::BuiltPath(1.0)))
        face.emplace();
    // The window repaints a small strip twice a second. Through X shared
    // memory each repaint costs a round trip (Qt waits until the server has
    // read the image before painting over it) and a wake-up of Qt's event
    // thread; sent in the request itself it costs neither. A user's own
    // setting of the variable stands; ours is gone again once Qt has read
    // it, so that the programs the designer starts do not inherit it.
    const bool sharedMemoryOff = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (sharedMemoryOff)
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    if (sharedMemoryOff)
        qunsetenv("QT_XCB_NO_MITSHM");
    QApplication::setApplicationName(QStringLiteral("Kestrin"));
    QApplication::setApplicationVersion(QStringLiteral(KESTRIN_VERSION));
    // Ties the windows to kestrin.desktop (its icon and name in task bars).
    QApplication::setDesktopFileName(QStringLiteral("kestrin"));

    // Qt has taken its own options (-platform, -style...) by now.
    const kestrin::DesignerArguments args = kestrin::ParseDesignerArguments(argc, argv);
    if (args.action == Action::Usage) {
        std::fprintf(stderr, "kestrin: %s\nUsage: kestrin [FILE] [DATA.TXT]  (kestrin --help tells more)\n",
                     args.problem.toLocal8Bit().constData());
        return 2;
    }

    if (face)
        face->Paint(QGuiApplication::primaryScreen()->devicePixelRatio());
    kestrin::AppState state;
    const kestrin::ProgramFolders folders = kestrin::DefaultProgramFolders(&state.startProblems);
    state.dataFolder = folders.languages;
    state.desktopRecentList = kestrin::DesktopRecentListPath();
    kestrin::MainWindow window(state, folders.settings, nullptr, args.file, args.dataFile);
    kestrin::ExitAfterFirstFrameIfAsked(window.face());
    return app.exec();
}
