// kestrin-screenshot: renders the designer's window offscreen into a PNG,
// optionally with a project opened and keys pressed, at a fixed clock time,
// or with the Edit sheet open beside it and the picture previewing the sheet.
// It runs in a temporary program folder, so no settings file is touched.

#include "base/FileIo.h"
#include "base/ScriptedPrompter.h"
#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/MenuPage.h"
#include "session/AppState.h"
#include "shell/ui/FaceArtwork.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/MainWindow.h"
#include "simulator/Simulator.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kSheetGap = 16;  // between the picture and the sheet

// The window as the user sees it. Its shape is a mask, which a grab does
// not keep: the picture is cut to the body's outline with soft edges.
QImage PictureOf(QWidget& window)
{
    const QPixmap shot = window.grab();
    const qreal ratio = shot.devicePixelRatio();
    QImage image(shot.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QImage plain = shot.toImage();
    plain.setDevicePixelRatio(1);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(plain));
    p.drawPath(QTransform::fromScale(ratio, ratio).map(kestrin::FaceArtwork::BodyPath()));
    return image;
}

// The picture with the sheet beside it, tops aligned.
QImage Beside(const QImage& picture, const QPixmap& sheet)
{
    const int gap = qRound(kSheetGap * sheet.devicePixelRatio());
    QImage image(picture.width() + gap + sheet.width(), std::max(picture.height(), sheet.height()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(0, 0, picture);
    QImage plain = sheet.toImage();
    plain.setDevicePixelRatio(1);
    p.drawImage(picture.width() + gap, 0, plain);
    return image;
}

} // namespace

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
    const QCommandLineOption sheetPage(QStringLiteral("sheet"),
                                       QStringLiteral("Open the Edit sheet on page \"form\" or \"menu\" beside the "
                                                      "picture, which previews it (after the keys)."),
                                       QStringLiteral("page"));
    const QCommandLineOption select(QStringLiteral("select"),
                                    QStringLiteral("The form or menu (1-10) the page shows (default 1)."),
                                    QStringLiteral("number"), QStringLiteral("1"));
    const QCommandLineOption line(QStringLiteral("line"),
                                  QStringLiteral("The line (form) or item (menu) whose text takes the focus."),
                                  QStringLiteral("number"));
    const QCommandLineOption type(QStringLiteral("type"),
                                  QStringLiteral("Text typed over that line's prompt or item name."),
                                  QStringLiteral("text"));
    parser.addOptions({project, keys, time, scale, hold, sheetPage, select, line, type});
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

    // The sheet as Edit opens it, not modal here so that it can be drawn.
    kestrin::EditSheetContext context{state, state.codec, std::nullopt, std::nullopt, &prompter};
    std::unique_ptr<kestrin::EditSheet> sheet;
    if (parser.isSet(sheetPage)) {
        const QString page = parser.value(sheetPage).toLower();
        if (page != QLatin1String("form") && page != QLatin1String("menu")) {
            std::fprintf(stderr, "kestrin-screenshot: --sheet takes \"form\" or \"menu\"\n");
            return 2;
        }
        sheet = std::make_unique<kestrin::EditSheet>(context, &window);
        kestrin::FaceWindow* face = window.face();
        sheet->StartPreview({&window.simulator(), [face](const kestrin::Simulator& s) { face->ShowPreview(s); },
                             [face] { face->EndPreview(); }});
        const bool menus = page == QLatin1String("menu");
        sheet->tabs()->setCurrentIndex(menus ? 1 : 0);
        kestrin::ControlPanel* panel = menus ? qobject_cast<kestrin::MenuPage*>(sheet->page(1))->panel()
                                             : sheet->formPage()->panel();
        sheet->show();
        panel->combo(451)->setCurrentIndex(std::clamp(parser.value(select).toInt(), 1, 10) - 1);
        if (parser.isSet(line)) {
            QLineEdit* edit = panel->edit(300 + std::clamp(parser.value(line).toInt(), 1, menus ? 10 : 8));
            edit->setFocus();
            if (parser.isSet(type)) {
                edit->selectAll();
                edit->insert(parser.value(type));
            }
        }
        QCoreApplication::processEvents();
    }

    for (const auto& shown : prompter.shown)
        std::fprintf(stderr, "kestrin-screenshot: message \"%s\"\n", shown.text.c_str());

    const QImage picture = PictureOf(window);
    const QImage image = sheet ? Beside(picture, sheet->grab()) : picture;
    const QString output = parser.positionalArguments().first();
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "kestrin-screenshot: cannot write %s\n", kestrin::EncodeFileName(output).c_str());
        return 1;
    }
    return 0;
}
