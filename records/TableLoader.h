#pragma once

#include "records/RecordTable.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kestrin {

// Reads data files and matches their lines on threads of its own, so that a
// window can show the first rows while the rest is still being matched. The
// window's thread asks, as often as it likes, how far the work has got; the
// table is its to read once Table() returns it, up to MatchedLines().
class TableLoader {
public:
    // Lines matched at a time.
    static constexpr std::size_t kChunk = 8192;

    // Reads `paths` one after another.
    TableLoader(std::vector<std::string> paths, std::vector<RecordLayout> layouts, int threads = 2);
    // Matches bytes already read (another project's layouts over the same
    // file).
    TableLoader(std::string bytes, std::vector<RecordLayout> layouts, int threads = 2);
    // Stops the threads (after the chunk they are on).
    ~TableLoader();
    TableLoader(const TableLoader&) = delete;
    TableLoader& operator=(const TableLoader&) = delete;

    // The table once its lines are found; null before, and when the files
    // could not be read.
    RecordTable* Table() const { return ready_.load(std::memory_order_acquire) ? table_.get() : nullptr; }
    // How many lines, from the first, are matched.
    std::size_t MatchedLines() const;
    bool Done() const { return Table() && MatchedLines() == table_->LineCount(); }
    // Reading failed: the file and the system's reason.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    const std::string& FailedPath() const { return failedPath_; }
    const std::string& FailedReason() const { return failedReason_; }

    // Waits until everything is matched (or reading failed).
    void Wait();

private:
    void Start(std::vector<std::string> paths, std::string bytes, std::vector<RecordLayout> layouts, int threads);
    void MatchChunks();

    std::unique_ptr<RecordTable> table_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    std::string failedPath_;
    std::string failedReason_;
    std::unique_ptr<std::atomic<bool>[]> chunkDone_;
    std::size_t chunks_ = 0;
    std::atomic<std::size_t> nextChunk_{0};
    mutable std::size_t donePrefix_ = 0;  // chunks done from the first (the asking thread's)
    std::vector<std::thread> threads_;
};

}  // namespace kestrin
