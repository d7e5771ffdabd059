#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// The records that forms completed in the simulator save, as the terminal
// would save them, kept for this run of the designer in data files of the
// program folder: "simulator-records.TXT", or a file a form
// ("simulator-records-form3.TXT") when the project keeps each form's data
// apart. A file gets CR LF after each record, like a received data file.
class SessionRecords {
public:
    void SetFolder(std::string folder) { folder_ = std::move(folder); }

    // Adds the record of form `form` (1..10). The run's first record in a
    // file replaces what an earlier run left there. False, with the
    // system's reason, when the file cannot be written.
    bool Add(int form, bool separateFiles, std::string_view record, std::string& error);
    // Forgets the run's records and removes their files (a new project).
    void Clear();

    int Count() const { return count_; }
    // The files of this run's records: the one file, then the forms' own
    // files in form order.
    std::vector<std::string> Files() const;

    // The file of form `form`, or with 0 the one file for every form.
    std::string FilePath(int form) const;

private:
    std::string folder_;
    std::vector<int> written_;  // files of this run: 0 the one file, else the form
    int count_ = 0;
};

}  // namespace kestrin
