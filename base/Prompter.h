#pragma once

#include <string>
#include <vector>

namespace kestrin {

// Every message box and file dialog goes through one of these, so the core
// never opens a window itself and tests answer the questions from a script.
// Texts are the model's 8-bit bytes; the ui converts them for display.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Answer { Ok, Yes, No, Cancel };

    struct FileFilter {
        std::string label;    // "Kestrin projects (*.KPR)"
        std::string pattern;  // "*.KPR"
    };
    struct FileRequest {
        std::string title;  // the dialog's caption, may be empty
        std::vector<FileFilter> filters;
        std::string initialPath;        // pre-filled file name, may be empty
        std::string initialFolder;      // the folder shown first, may be empty
        std::string defaultExtension;   // without the dot, may be empty
        bool mustExist = false;         // open: the file must exist
        bool confirmOverwrite = false;  // save: ask before replacing
    };

    virtual ~Prompter() = default;

    virtual void Message(const std::string& caption, const std::string& text, Icon icon) = 0;
    // A message about a file (see FileMessage in FileIo.h): `text` is the
    // system's own text in the code page, but `path` is the file system's
    // bytes and `reason` the system's words, neither of them in the code
    // page. A prompter that shows them shows each as what it is; this one
    // passes the joined message to Message.
    virtual void MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                                  const std::string& reason, Icon icon);
    // Yes or No; `byDefault` is the answer Enter gives (No where Yes risks
    // something the user may not have meant).
    virtual Answer AskYesNo(const std::string& caption, const std::string& text, Icon icon,
                            Answer byDefault = Answer::Yes) = 0;
    // Yes, No or Cancel.
    virtual Answer AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon) = 0;
    // The chosen path, or an empty string when the user cancelled.
    virtual std::string OpenFile(const FileRequest& request) = 0;
    virtual std::string SaveFile(const FileRequest& request) = 0;
};

}  // namespace kestrin
