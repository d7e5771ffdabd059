/*
 * Implements Prompter with modal Qt message boxes and file dialogs, each owned by the window
 * active at the time of the call, or else by the fallback widget. Every caption and text arrives
 * as bytes and passes through toQt_ before it is shown, so one conversion rule covers all dialogs.
 * Opening and saving share RunFileDialog: the request's filters become Qt filter strings, unnamed
 * controls of Qt's dialog get accessible names, and the chosen file comes back as a string, or
 * empty when nothing was chosen.
 */
#include "controls/ui/QtPrompter.h"

#include "base/FileIo.h"
#include "text/TextCodec.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>

namespace kestrin {

namespace {

QMessageBox::Icon ToQt(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Question: return QMessageBox::Question;
    case Prompter::Icon::Error: return QMessageBox::Critical;
    case Prompter::Icon::None: break;
    }
    // Icon::None, and any value outside the enum, shows no icon.
    return QMessageBox::NoIcon;
}

// Filters for QFileDialog: the label as the text has it ("Kestrin projects
// (*.KPR)", as desktops write a filter), then the patterns the dialog
// matches, in either case as on the system the files come from. The dialog
// shows only the label (HideNameFilterDetails).
QString Filters(const Prompter::FileRequest& request, const QtPrompter::TextToQt& toQt)
{
    QStringList out;
    for (const auto& f : request.filters) {
        const QString label = toQt(f.label);
        QString pattern = toQt(f.pattern);
        // The lower-case form is added for case-sensitive file systems, so "*.KPR" becomes "*.KPR
        // *.kpr"; "*.*" becomes "*", which also matches names without a dot.
        if (pattern != QLatin1String("*.*"))
            pattern += QLatin1Char(' ') + pattern.toLower();
        else
            pattern = QStringLiteral("*");
        out << QStringLiteral("%1 (%2)").arg(label, pattern);
    }
    // Qt separates filters with ";;"; the example entry becomes "Kestrin projects (*.KPR) (*.KPR
    // *.kpr)", of which only the label is shown.
    return out.join(QStringLiteral(";;"));
}

}  // namespace

// The lambda holds `codec` by reference, so the codec must outlive this prompter.
QtPrompter::QtPrompter(const TextCodec& codec, QWidget* fallback)
    : toQt_([&codec](std::string_view bytes) { return codec.ToQt(bytes); }), fallback_(fallback)
{
}

QWidget* QtPrompter::Owner() const
{
    // Asked again on every call. fallback_ is a QPointer, so once that widget is deleted the
    // result is null and the dialog has no parent.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback_;
}

void QtPrompter::Message(const std::string& caption, const std::string& text, Icon icon)
{
    QMessageBox box(ToQt(icon), toQt_(caption), toQt_(text), QMessageBox::Ok, Owner());
    box.exec();
}

void QtPrompter::MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                                  const std::string& reason, Icon icon)
{
    QMessageBox box(ToQt(icon), toQt_(caption), FileMessageToQt(toQt_(text), path, reason), QMessageBox::Ok, Owner());
    box.exec();
}

Prompter::Answer QtPrompter::AskYesNo(const std::string& caption, const std::string& text, Icon icon, Answer byDefault)
{
    QMessageBox box(ToQt(icon), toQt_(caption), toQt_(text), QMessageBox::Yes | QMessageBox::No, Owner());
    // Any default other than No, Cancel included, makes Yes the default button.
    box.setDefaultButton(byDefault == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Prompter::Answer QtPrompter::AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon)
{
    QMessageBox box(ToQt(icon), toQt_(caption), toQt_(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    Owner());
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any result other than Yes or No, such as Escape, maps to Cancel.
    default: return Answer::Cancel;
    }
}

namespace {

// Qt's own file dialog (used where the desktop offers none) leaves two lists
// and the file list's header without a name for assistive tools.
void NameFileDialogControls(QFileDialog& dialog)
{
    const std::pair<const char*, const char*> lists[] = {{"lookInCombo", "lookInLabel"},
                                                         {"fileTypeCombo", "fileTypeLabel"}};
    // These are the object names inside Qt's widget-based dialog; when either child of a pair is
    // missing, that pair is skipped.
    for (auto [listName, labelName] : lists) {
        auto* list = dialog.findChild<QComboBox*>(QLatin1String(listName));
        auto* label = dialog.findChild<QLabel*>(QLatin1String(labelName));
        if (!list || !label)
            continue;
        label->setBuddy(list);
        // Strips the mnemonic and colon, so a label such as "&Look in:" gives the name "Look in".
        const QString name = label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
        list->setAccessibleName(name);
        // On Linux a list's name is its current entry; this tells what it is.
        list->setAccessibleDescription(name);
    }
    // Only headers that are still unnamed get the generic name.
    for (QHeaderView* header : dialog.findChildren<QHeaderView*>())
        if (header->accessibleName().isEmpty())
            header->setAccessibleName(QStringLiteral("Columns"));
}

}  // namespace

std::string QtPrompter::RunFileDialog(const FileRequest& request, bool save)
{
    QFileDialog dialog(Owner(), toQt_(request.title), QString(), Filters(request, toQt_));
    NameFileDialogControls(dialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening insists on an existing file only when mustExist is set; saving always accepts a new
    // name.
    dialog.setFileMode(!save && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save && !request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromLatin1(request.defaultExtension.c_str()));
    if (!request.initialFolder.empty())
        dialog.setDirectory(DecodeFileName(request.initialFolder));
    if (!request.initialPath.empty())
        dialog.selectFile(DecodeFileName(request.initialPath));
    // A cancel, or an accept with no selection, returns an empty string, which RunPushwell treats
    // as Cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Both file modes used here allow a single file, so the first selection is the whole answer.
    return ResolveShownFileName(dialog.selectedFiles().first());
}

std::string QtPrompter::OpenFile(const FileRequest& request)
{
    return RunFileDialog(request, false);
}

std::string QtPrompter::SaveFile(const FileRequest& request)
{
    return RunFileDialog(request, true);
}

}  // namespace kestrin
