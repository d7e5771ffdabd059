#pragma once

#include "base/Prompter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string_view>

namespace kestrin {

class TextCodec;

// Message boxes and file dialogs owned by the active window (or `fallback`).
class QtPrompter : public Prompter {
public:
    // How the texts' bytes are shown.
    using TextToQt = std::function<QString(std::string_view)>;

    QtPrompter(const TextCodec& codec, QWidget* fallback = nullptr);
    QtPrompter(TextToQt toQt, QWidget* fallback = nullptr) : toQt_(std::move(toQt)), fallback_(fallback) {}

    void Message(const std::string& caption, const std::string& text, Icon icon) override;
    // The path as the desktop shows a file name, not as the code page reads its bytes.
    void MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                          const std::string& reason, Icon icon) override;
    Answer AskYesNo(const std::string& caption, const std::string& text, Icon icon,
                    Answer byDefault = Answer::Yes) override;
    Answer AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon) override;
    std::string OpenFile(const FileRequest& request) override;
    std::string SaveFile(const FileRequest& request) override;

private:
    QWidget* Owner() const;
    std::string RunFileDialog(const FileRequest& request, bool save);

    TextToQt toQt_;
    QPointer<QWidget> fallback_;
};

}  // namespace kestrin
