// kestrin-screenshot: renders the designer's window offscreen into a PNG,
// optionally with a project opened and keys pressed, at a fixed clock time,
// or with the Edit sheet open beside it and the picture previewing the sheet,
// or one of the dialogs the user guide shows (--dialog, --list), or with
// --data the data window over a data file. It runs in a temporary program
// folder, so no settings file is touched.

#include "base/FileIo.h"
#include "base/ScriptedPrompter.h"
#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/MenuPage.h"
#include "records/ui/DataWindow.h"
#include "session/AppState.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/FaceArtwork.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PreferencesDlg.h"
#include "simulator/Simulator.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Logical pixels; Beside scales this by the sheet's device pixel ratio.
constexpr int kSheetGap = 16;  // between the picture and the sheet

// The window as the user sees it. Its shape is a mask, which a grab does
// not keep: the picture is cut to the body's outline with soft edges.
QImage PictureOf(QWidget& window)
{
    const QPixmap shot = window.grab();
    const qreal ratio = shot.devicePixelRatio();
    QImage image(shot.size(), QImage::Format_ARGB32_Premultiplied);
    // Only the body path is filled below, so everything outside the outline stays transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QImage plain = shot.toImage();
    // The grab is in device pixels. With the image ratio reset to 1, the brush uses it pixel for
    // pixel, aligned with the logical body path scaled up by the same ratio.
    plain.setDevicePixelRatio(1);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(plain));
    p.drawPath(QTransform::fromScale(ratio, ratio).map(kestrin::FaceArtwork::BodyPath()));
    return image;
}

// The picture with the sheet beside it, tops aligned.
QImage Beside(const QImage& picture, const QPixmap& sheet)
{
    // Example: at ratio 2 the 16-unit gap becomes 32 pixels, keeping the same visual width in the
    // device-pixel image.
    const int gap = qRound(kSheetGap * sheet.devicePixelRatio());
    // Width is both images plus the gap, and height is the taller of the two; the shorter image
    // leaves transparent space below it.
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

// A dialog of the Edit sheet, opened by the button `buttonId` on the page
// at `pageIndex`; a negative page marks the window's own dialogs.
struct DialogShot {
    // What --dialog accepts and --list prints; DialogNamed compares it with the user's value
    // lower-cased.
    const char* name;
    // Index into EditSheetPages, or -1 for preferences and about, which main opens directly.
    int pageIndex;
    // Id passed to ControlPanel::button; unused for the window's own dialogs.
    int buttonId;
};

constexpr std::array<DialogShot, 10> kDialogs = {{
    {"preferences", -1, 0},
    {"about", -1, 0},
    {"field-properties", 0, 201},
    {"time-stamp", 0, 210},
    {"branch", 0, 211},
    {"symbology", 3, 201},
    {"code-id", 3, 218},
    {"security", 4, 202},
    {"wedge", 4, 203},
    {"function-keys", 4, 204},
}};

const DialogShot* DialogNamed(const QString& name)
{
    for (const DialogShot& d : kDialogs)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// The dialog `button` opens, drawn while it waits for the user and then
// closed unchanged.
QPixmap DialogOpenedBy(QPushButton* button, QWidget* opener)
{
    QPixmap shot;
    // The button's dialog runs its own modal event loop inside click(). The zero-delay timer fires
    // within that loop and sees the dialog as the active modal widget. If nothing modal opens,
    // shot stays null, and main reports the dialog as not opened.
    QTimer::singleShot(0, [&shot, opener] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Never grabs the opener itself in place of the dialog it opens.
        if (!dialog || dialog == opener)
            return;
        // Lets the dialog lay out and paint before the grab.
        QCoreApplication::processEvents();
        shot = dialog->grab();
        // Rejecting ends the dialog's loop, so click() returns with the shot filled.
        dialog->reject();
    });
    button->click();
    return shot;
}

QPixmap DialogShown(QDialog& dialog)
{
    // Shown without a nested loop; one round of event processing lets it lay out and paint before
    // the grab.
    dialog.show();
    QCoreApplication::processEvents();
    QPixmap shot = dialog.grab();
    dialog.reject();
    return shot;
}

QString PageName(int index)
{
    // Page names are the sheet's tab titles lower-cased, the same strings that --list prints and
    // --sheet matches.
    return QString::fromLatin1(kestrin::EditSheetPages()[index].title).toLower();
}

int PageIndex(const QString& name)
{
    for (std::size_t i = 0; i < kestrin::EditSheetPages().size(); ++i)
        if (PageName(int(i)) == name)
            return int(i);
    // Unknown names give -1, which main reports with exit code 2.
    return -1;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform lets the tool run without a display; a platform already set by the
    // caller stays.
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
                                       QStringLiteral("Open the Edit sheet on a page (form, menu, lookup, barcode, "
                                                      "settings, startup) beside the picture, which previews "
                                                      "it (after the keys)."),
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
    const QCommandLineOption dialogName(QStringLiteral("dialog"),
                                        QStringLiteral("Draw only this dialog (see --list), over the project."),
                                        QStringLiteral("name"));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Print the pages and dialogs that can be drawn, one a line."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Render the data window over this data file instead."),
                                  QStringLiteral("file"));
    const QCommandLineOption row(QStringLiteral("row"),
                                 QStringLiteral("With --data: the row to select in the first tab (default 1)."),
                                 QStringLiteral("number"), QStringLiteral("1"));
    parser.addOptions({project, keys, time, scale, hold, sheetPage, select, line, type, dialogName, list, data, row});
    parser.process(app);
    // --list prints and exits before the output file is required.
    if (parser.isSet(list)) {
        for (std::size_t i = 0; i < kestrin::EditSheetPages().size(); ++i)
            std::printf("page %s\n", qPrintable(PageName(int(i))));
        for (const DialogShot& d : kDialogs)
            std::printf("dialog %s\n", d.name);
        return 0;
    }
    // Anything other than exactly one output file prints usage and exits with code 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    // The main window gets this folder as its program folder, and QTemporaryDir removes it when
    // main returns.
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
    // With --time absent the option's default applies; a value that does not parse falls back to
    // the current time.
    const QDateTime at = parsed.isValid() ? parsed : QDateTime::currentDateTime();
    window.simulator().Tick(at);
    // Passed-down records carry the same time as the clock line.
    window.simulator().SetLocalClock([at] { return at; });
    // Empty entries are skipped, so "1,,22" presses 1 then 22; an entry that is not a number
    // converts to 0.
    const QStringList pressed = parser.value(keys).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pressed.size(); ++i) {
        window.face()->PressKey(pressed[i].toInt());
        // Every key is released after its press except the last one under --hold, so the picture
        // shows that key held down.
        if (i + 1 < pressed.size() || !parser.isSet(hold))
            window.face()->ReleaseKey();
    }

    // The sheet as Edit opens it, not modal here so that it can be drawn.
    kestrin::EditSheetContext context{state, state.codec, std::nullopt, std::nullopt, &prompter};
    std::unique_ptr<kestrin::EditSheet> sheet;
    const DialogShot* dialog = nullptr;
    if (parser.isSet(dialogName)) {
        dialog = DialogNamed(parser.value(dialogName).toLower());
        if (!dialog) {
            std::fprintf(stderr, "kestrin-screenshot: no dialog \"%s\" (see --list)\n",
                         qPrintable(parser.value(dialogName)));
            return 2;
        }
    }
    // A dialog on a sheet page opens the sheet on that page; --sheet, if also given, replaces that
    // page.
    int pageIndex = dialog ? dialog->pageIndex : -1;
    if (parser.isSet(sheetPage)) {
        pageIndex = PageIndex(parser.value(sheetPage).toLower());
        if (pageIndex < 0) {
            std::fprintf(stderr, "kestrin-screenshot: no page \"%s\" (see --list)\n",
                         qPrintable(parser.value(sheetPage)));
            return 2;
        }
    }
    if (pageIndex >= 0) {
        // The sheet is shown without exec, so main carries on and can draw it. StartPreview hands
        // the face callbacks to show and end the sheet's preview.
        sheet = std::make_unique<kestrin::EditSheet>(context, &window);
        kestrin::FaceWindow* face = window.face();
        sheet->StartPreview({&window.simulator(), [face](const kestrin::Simulator& s) { face->ShowPreview(s); },
                             [face] { face->EndPreview(); }});
        sheet->tabs()->setCurrentIndex(pageIndex);
        sheet->show();
        QCoreApplication::processEvents();
    }
    // The form and menu pages pick the form or menu, and a line to type over.
    if (pageIndex == 0 || pageIndex == 1) {
        const bool menus = pageIndex == 1;
        kestrin::ControlPanel* panel =
            menus ? qobject_cast<kestrin::MenuPage*>(sheet->page(1))->panel() : sheet->formPage()->panel();
        // --select is clamped to 1..10 and made 0-based, so 0 selects the first entry and 12 the
        // tenth.
        panel->combo(451)->setCurrentIndex(std::clamp(parser.value(select).toInt(), 1, 10) - 1);
        if (parser.isSet(line)) {
            QLineEdit* edit = panel->edit(300 + std::clamp(parser.value(line).toInt(), 1, menus ? 10 : 8));
            edit->setFocus();
            if (parser.isSet(type)) {
                // Selecting all first makes insert replace the existing prompt or item name
                // instead of adding to it.
                edit->selectAll();
                edit->insert(parser.value(type));
            }
        }
        QCoreApplication::processEvents();
    }

    QPixmap dialogShot;
    if (dialog && dialog->pageIndex >= 0) {
        // A missing panel or button leaves dialogShot null, which is reported below.
        auto* panel = sheet->page(dialog->pageIndex)->findChild<kestrin::ControlPanel*>();
        QPushButton* button = panel ? panel->button(dialog->buttonId) : nullptr;
        if (button) {
            // click() does nothing on a disabled button, so the button is enabled first.
            button->setEnabled(true);
            dialogShot = DialogOpenedBy(button, sheet.get());
        }
    } else if (dialog && QLatin1String(dialog->name) == QLatin1String("preferences")) {
        kestrin::PreferencesDlg preferences(state, &window);
        dialogShot = DialogShown(preferences);
    } else if (dialog) {
        kestrin::AboutBox about(&window);
        dialogShot = DialogShown(about);
    }
    // A null shot means the dialog never became the active modal widget or its button was not
    // found.
    if (dialog && dialogShot.isNull()) {
        std::fprintf(stderr, "kestrin-screenshot: the dialog \"%s\" did not open\n", dialog->name);
        return 1;
    }

    // Messages the scripted prompter was asked to show are echoed to stderr, since no one sees
    // them offscreen.
    for (const auto& shown : prompter.shown)
        std::fprintf(stderr, "kestrin-screenshot: message \"%s\"\n", shown.text.c_str());

    const QString output = parser.positionalArguments().first();
    // With --data only the data window is drawn; any face picture, sheet or dialog prepared above
    // is not written.
    if (parser.isSet(data)) {
        window.ShowData({kestrin::EncodeFileName(parser.value(data))}, false);
        kestrin::DataWindow* shown = window.DataWindows().value(0);
        shown->WaitUntilShown();
        shown->resize(780, 400);
        QCoreApplication::processEvents();
        if (QTableView* view = shown->View(); view->model() && view->model()->rowCount() > 0) {
            // --row is clamped to the table's rows and made 0-based, so --row 0 selects the first
            // row; column 1 of that row becomes current.
            const int selected = std::clamp(parser.value(row).toInt(), 1, view->model()->rowCount()) - 1;
            view->setCurrentIndex(view->model()->index(selected, 1));
            kestrin::DataWindow::FitColumns(view);
        }
        QCoreApplication::processEvents();
        if (!shown->grab().save(output, "PNG")) {
            std::fprintf(stderr, "kestrin-screenshot: cannot write %s\n", kestrin::EncodeFileName(output).c_str());
            return 1;
        }
        return 0;
    }

    // A dialog is written at its device pixels with the ratio reset; otherwise the masked face
    // picture is written, with the sheet to its right when one is open.
    QImage image;
    if (dialog) {
        image = dialogShot.toImage();
        image.setDevicePixelRatio(1);
    } else {
        const QImage picture = PictureOf(window);
        image = sheet ? Beside(picture, sheet->grab()) : picture;
    }
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "kestrin-screenshot: cannot write %s\n", kestrin::EncodeFileName(output).c_str());
        return 1;
    }
    return 0;
}
