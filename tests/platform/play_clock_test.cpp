// The filtered heard position on made-up request times: a device that plays at a steady rate while
// its requests arrive late by a random few milliseconds, one that runs a little fast, one that
// stalls, and starts and seeks.
#include "platform/play_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;
constexpr double kPeriod = static_cast<double>(kBlock) / kRate;

// Spread (max - min) and mean of the position error in milliseconds, read every 7 ms between
// `from` and `to` seconds against a device that hears frame rate * (t - start).
struct ErrorStats {
    double spreadMs = 0.0, meanMs = 0.0;
};

struct Device {
    double rate = kRate;          // frames the device really plays per second
    double start = 100.0;         // counter time of the first request
    double lateMs = 5.0;          // each request comes up to this much after its due time
    int latency = 0;              // frames queued ahead of the one heard
    std::minstd_rand random{7};

    double Due(std::int64_t block) const { return start + block * kBlock / rate; }
    double Heard(double t) const { return (t - start) * rate - latency; }
};

// Runs `seconds` of requests, reading the clock between them; errors count after `settle` s.
ErrorStats PlayDevice(PlayClock& clock, Device& device, double seconds, double settle)
{
    std::uniform_real_distribution<double> late(0.0, device.lateMs / 1000.0);
    double lo = 1e9, hi = -1e9, sum = 0.0;
    int count = 0;
    double read = device.start;
    for (std::int64_t n = 0; device.Due(n) < device.start + seconds; ++n) {
        const double at = device.Due(n) + late(device.random);
        for (; read < at; read += 0.007) {
            if (read - device.start < settle || n == 0) continue;
            const double error = (clock.Position(read) - device.Heard(read)) / device.rate * 1000.0;
            lo = std::min(lo, error);
            hi = std::max(hi, error);
            sum += error;
            ++count;
        }
        clock.OnBlock(at, n * kBlock);
    }
    return {hi - lo, count ? sum / count : 0.0};
}

TEST(PlayClockTest, SmoothsTheJitterOfTheRequests)
{
    // Requests up to 5 ms late: re-anchoring at each would put 5 ms of jitter into the clock.
    PlayClock clock;
    clock.Configure(kRate, kBlock, 0);
    Device device;
    const ErrorStats stats = PlayDevice(clock, device, 20.0, 4.0);
    EXPECT_LT(stats.spreadMs, 2.5);
    // The requests are late on average by half the jitter; the clock lags by about that.
    EXPECT_NEAR(stats.meanMs, -2.5, 1.0);
}

TEST(PlayClockTest, FollowsADeviceThatRunsFastOrSlow)
{
    for (const double ratio : {1.01, 0.99}) {
        PlayClock clock;
        clock.Configure(kRate, kBlock, 0);
        Device device;
        device.rate = kRate * ratio;
        device.lateMs = 1.0;
        const ErrorStats stats = PlayDevice(clock, device, 20.0, 6.0);
        EXPECT_NEAR(clock.Period(), kPeriod / ratio, kPeriod * 0.001) << ratio;
        EXPECT_LT(stats.spreadMs, 1.5) << ratio;
        EXPECT_NEAR(stats.meanMs, -0.5, 1.0) << ratio;
    }
}

TEST(PlayClockTest, CountsTheFramesQueuedInTheDevice)
{
    PlayClock clock;
    clock.Configure(kRate, kBlock, kBlock);
    Device device;
    device.latency = kBlock;
    device.lateMs = 0.0;
    const ErrorStats stats = PlayDevice(clock, device, 5.0, 1.0);
    EXPECT_LT(stats.spreadMs, 0.1);
    EXPECT_NEAR(stats.meanMs, 0.0, 0.1);
}

TEST(PlayClockTest, StallHoldsThePositionAndLocksAgainWhenRequestsResume)
{
    PlayClock clock;
    clock.Configure(kRate, kBlock, 0);
    double t = 10.0;
    std::int64_t n = 0;
    for (; n < 100; ++n, t += kPeriod) clock.OnBlock(t, n * kBlock);
    // The requests stop: the position runs through the last block, half a block on (a late
    // request), and holds there.
    const double last = t - kPeriod;
    EXPECT_EQ(clock.Position(last + 0.5 * kPeriod), 99 * kBlock + kBlock / 2);
    EXPECT_EQ(clock.Position(last + 0.2), 100 * kBlock + kBlock / 2);
    EXPECT_EQ(clock.Position(last + 5.0), 100 * kBlock + kBlock / 2);
    // They resume 200 ms late: the device waited, so the loop locks again from that request,
    // at the block's first frame, and runs on at the learned rate.
    clock.OnBlock(last + 0.2, n * kBlock);
    EXPECT_EQ(clock.Position(last + 0.2), 100 * kBlock);
    EXPECT_NEAR(static_cast<double>(clock.Position(last + 0.2 + 0.01)), 100 * kBlock + 0.01 * kRate, 2.0);
    EXPECT_NEAR(clock.Period(), kPeriod, 1e-9);
}

TEST(PlayClockTest, StartsAndSeeksStandStillUntilTheNextRequest)
{
    PlayClock clock;
    clock.Configure(kRate, kBlock, 0);
    EXPECT_EQ(clock.Position(5.0), 0);
    for (int n = 0; n < 50; ++n) clock.OnBlock(5.0 + n * kPeriod, n * kBlock);
    // A seek: the position is the new frame, whatever the time, until a request mixes from it.
    clock.Restart(441000);
    EXPECT_EQ(clock.Position(6.0), 441000);
    EXPECT_EQ(clock.Position(60.0), 441000);
    clock.OnBlock(6.2, 441000);
    EXPECT_EQ(clock.Position(6.2), 441000);
    EXPECT_EQ(clock.Position(6.2 + 0.01), 441000 + 441);
    // A block that does not follow the last one (the mixer jumped) locks again from its start.
    clock.OnBlock(6.2 + kPeriod, 882000);
    EXPECT_EQ(clock.Position(6.2 + kPeriod), 882000);
}

}  // namespace
