#pragma once

#include "base/Prompter.h"

#include <deque>
#include <string>
#include <vector>

namespace kestrin {

// A prompter that records what was shown and answers from queues; used by
// tests and by the command line tool (which has nobody to ask).
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        std::string kind;  // "message", "yesno", "yesnocancel", "open", "save"
        std::string caption;
        std::string text;
        Icon icon = Icon::None;
        Answer byDefault = Answer::Yes;  // of a yes/no question
    };

    std::vector<Shown> shown;
    std::deque<Answer> answers;     // for AskYesNo / AskYesNoCancel; empty: No / Cancel
    std::deque<std::string> files;  // for OpenFile / SaveFile; empty: cancel
    std::vector<FileRequest> fileRequests;

    void Message(const std::string& caption, const std::string& text, Icon icon) override
    {
        shown.push_back({"message", caption, text, icon});
    }
    Answer AskYesNo(const std::string& caption, const std::string& text, Icon icon,
                    Answer byDefault = Answer::Yes) override
    {
        shown.push_back({"yesno", caption, text, icon, byDefault});
        return Next(Answer::No);
    }
    Answer AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon) override
    {
        shown.push_back({"yesnocancel", caption, text, icon});
        return Next(Answer::Cancel);
    }
    std::string OpenFile(const FileRequest& request) override
    {
        shown.push_back({"open", {}, {}, Icon::None});
        fileRequests.push_back(request);
        return NextFile();
    }
    std::string SaveFile(const FileRequest& request) override
    {
        shown.push_back({"save", {}, {}, Icon::None});
        fileRequests.push_back(request);
        return NextFile();
    }

    // Texts of everything shown, in order; handy for assertions.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& s : shown)
            out.push_back(s.text);
        return out;
    }

private:
    Answer Next(Answer fallback)
    {
        if (answers.empty())
            return fallback;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string NextFile()
    {
        if (files.empty())
            return {};
        std::string f = files.front();
        files.pop_front();
        return f;
    }
};

}  // namespace kestrin
