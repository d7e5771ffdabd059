// kestrin: the designer.

#include "shell/AppState.h"
#include "shell/ui/FaceArtwork.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrin"));
    QApplication::setWindowIcon(QIcon(kestrin::FaceArtwork(2.0).Picture(500)));

    kestrin::AppState state;
    kestrin::MainWindow window(state, kestrin::DefaultProgramFolder());
    return app.exec();
}
