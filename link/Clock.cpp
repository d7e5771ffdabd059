/*
 * NowMs counts on the steady clock, which never goes back; Sleep skips zero and negative delays.
 */
#include "link/Clock.h"

#include <chrono>
#include <thread>

namespace kestrin {

std::int64_t SteadyClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::Sleep(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace kestrin
