/*
 * Builds the table on a thread of its own and then matches its lines in chunks on that thread and
 * its helpers. The thread first reads the data files when paths are given; otherwise it uses the
 * bytes it was handed. It then makes the RecordTable and the chunk flags, and publishes them
 * through `ready_`, so a reader that sees `Table()` non-null also sees `chunks_` and `chunkDone_`.
 * Matching threads take chunk numbers from the shared counter `nextChunk_`. Each finished chunk
 * raises its own flag, and `MatchedLines` counts the raised flags from the first chunk on.
 */
#include "records/TableLoader.h"

#include <algorithm>

namespace kestrin {

TableLoader::TableLoader(std::vector<std::string> paths, std::vector<RecordLayout> layouts, int threads)
{
    Start(std::move(paths), {}, std::move(layouts), threads);
}

TableLoader::TableLoader(std::string bytes, std::vector<RecordLayout> layouts, int threads)
{
    Start({}, std::move(bytes), std::move(layouts), threads);
}

TableLoader::~TableLoader()
{
    // Threads check `stop_` only between chunks, so each one finishes its current chunk. The start
    // thread joins its helpers itself, so joining `threads_` here waits for all of them.
    stop_ = true;
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
}

void TableLoader::Start(std::vector<std::string> paths, std::string bytes, std::vector<RecordLayout> layouts,
                        int threads)
{
    // At least one thread, the start thread, always matches.
    threads = std::max(threads, 1);
    threads_.emplace_back(
        [this, paths = std::move(paths), bytes = std::move(bytes), layouts = std::move(layouts), threads]() mutable {
            if (!paths.empty() && !ReadDataFiles(paths, bytes, failedPath_, failedReason_)) {
                failed_.store(true, std::memory_order_release);
                return;
            }
            table_ = std::make_unique<RecordTable>(std::move(bytes), std::move(layouts));
            // Rounds up. 20000 lines make (20000 + 8191) / 8192 = 3 chunks, and the last one is
            // partial.
            chunks_ = (table_->LineCount() + kChunk - 1) / kChunk;
            chunkDone_ = std::make_unique<std::atomic<bool>[]>(chunks_);
            ready_.store(true, std::memory_order_release);
            std::vector<std::thread> helpers;
            for (int t = 1; t < threads; ++t)
                helpers.emplace_back([this] { MatchChunks(); });
            MatchChunks();
            for (std::thread& h : helpers)
                h.join();
        });
}

void TableLoader::MatchChunks()
{
    while (!stop_) {
        // Each chunk number goes to exactly one thread. A number past the last chunk ends that
        // thread's loop.
        const std::size_t c = nextChunk_++;
        if (c >= chunks_)
            return;
        table_->MatchLines(c * kChunk, (c + 1) * kChunk);
        chunkDone_[c].store(true, std::memory_order_release);
    }
}

std::size_t TableLoader::MatchedLines() const
{
    if (!Table())
        return 0;
    // Only chunks done without a gap count. A later chunk that finishes before an earlier one
    // waits here until the earlier one is done.
    while (donePrefix_ < chunks_ && chunkDone_[donePrefix_].load(std::memory_order_acquire))
        ++donePrefix_;
    // With 20000 lines, 3 done chunks give 24576, which is cut to 20000.
    return std::min(donePrefix_ * kChunk, table_->LineCount());
}

void TableLoader::Wait()
{
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
}

}  // namespace kestrin
