#include "link/PacedPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using Clock = std::chrono::steady_clock;

// Notes when each byte is handed over; the other end has sent `incoming`.
class TimedPort final : public Port {
public:
    bool Apply(const LineSettings&) override { return true; }
    bool Send(std::string_view bytes) override
    {
        sends.push_back({Clock::now(), std::string(bytes)});
        return true;
    }
    std::string Receive(std::size_t max, int) override
    {
        std::string got = incoming.substr(0, max);
        incoming.erase(0, got.size());
        return got;
    }
    void PurgeInput() override {}

    struct Sent {
        Clock::time_point at;
        std::string bytes;
    };
    std::vector<Sent> sends;
    std::string incoming;
};

// 9600 bit/s: a byte holds the line for 10 bits, 1041.7 us.
constexpr auto kByte = std::chrono::nanoseconds(10'000'000'000LL / 9600);

TEST(PacedPortTest, HandsOverEachByteNoEarlierThanTheLineWould)
{
    TimedPort line;
    line.incoming = "ENQ\r";
    PacedPort paced(line, 9600);

    const auto start = Clock::now();
    ASSERT_EQ(paced.ReceiveUntil('\r', 64, 100), "ENQ\r");
    // The four bytes read hold the line before the answer can start.
    ASSERT_TRUE(paced.Send("ACK\r"));
    ASSERT_TRUE(paced.Send("OK\r"));

    ASSERT_EQ(line.sends.size(), 7u);
    std::string joined;
    for (std::size_t i = 0; i < line.sends.size(); ++i) {
        EXPECT_EQ(line.sends[i].bytes.size(), 1u) << "send " << i;
        EXPECT_GE(line.sends[i].at - start, kByte * static_cast<long long>(4 + i + 1)) << "byte " << i << " early";
        joined += line.sends[i].bytes;
    }
    EXPECT_EQ(joined, "ACK\rOK\r");
    EXPECT_NE(paced.Report().find("11 bytes both ways"), std::string::npos) << paced.Report();
}

}  // namespace
}  // namespace kestrin
