// kestrin: the designer.

#include "shell/AppState.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/FirstFrame.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrin"));

    kestrin::AppState state;
    kestrin::MainWindow window(state, kestrin::DefaultProgramFolder());
    kestrin::ExitAfterFirstFrameIfAsked(window.face());
    return app.exec();
}
