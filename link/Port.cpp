/*
 * Default ReceiveUntil: waits for one byte, then reads single bytes without waiting until `end`,
 * `max` or a dry read.
 */
#include "link/Port.h"

namespace kestrin {

std::string Port::ReceiveUntil(char end, std::size_t max, int timeoutMs)
{
    std::string bytes = Receive(1, timeoutMs);
    while (!bytes.empty() && bytes.back() != end && bytes.size() < max) {
        const std::string more = Receive(1, 0);
        if (more.empty())
            break;
        bytes += more;
    }
    return bytes;
}

}  // namespace kestrin
