// kestrin-first-frame FILE: writes the first frame the designer shows on its
// very first start (the face picture and every character the display shows
// at the start, as FirstFrameCache keeps them) at device pixel ratio 1, for
// the build to put into the program. It starts the designer offscreen in a
// temporary program folder, with the built-in texts. Run at build time.

#include "base/FileIo.h"
#include "base/ScriptedPrompter.h"
#include "session/AppState.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/FirstFrameCache.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrin-first-frame FILE\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "kestrin-first-frame: no temporary folder\n");
        return 1;
    }
    // Drawn afresh with the fonts, never taken from an earlier file.
    QFile::remove(output);
    kestrin::FaceWindow::SetFirstFrameCachePath(output);
    kestrin::AppState state;
    kestrin::ScriptedPrompter prompter;
    kestrin::MainWindow window(state, kestrin::EncodeFileName(folder.path()), &prompter);
    window.face()->StopTicks();
    if (window.face()->devicePixelRatioF() != 1.0) {
        std::fprintf(stderr, "kestrin-first-frame: the screen's pixel ratio is not 1\n");
        return 1;
    }
    window.face()->AfterFirstFrame();
    kestrin::FirstFrameCache written;
    if (!written.Load(output, kestrin::FirstFrameCache::KeyFor(1.0))) {
        std::fprintf(stderr, "kestrin-first-frame: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
