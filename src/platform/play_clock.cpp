#include "platform/play_clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void PlayClock::Configure(int rate, int blockFrames, int latencyFrames, double bandwidthHz)
{
    blockFrames_ = std::max(1, blockFrames);
    latencyFrames_ = std::max(0, latencyFrames);
    nominalPeriod_ = static_cast<double>(blockFrames_) / std::max(1, rate);
    // Critically damped loop: b = sqrt(2) w, c = w^2 with w = 2 pi B T.
    const double w = 2.0 * std::numbers::pi * bandwidthHz * nominalPeriod_;
    b_ = std::numbers::sqrt2 * w;
    c_ = w * w;
    period_ = nominalPeriod_;
    Restart(0);
}

void PlayClock::Restart(std::int64_t frame)
{
    // The device keeps its rate: the period learned so far stays.
    running_ = false;
    heardAtStart_ = frame;
    nextFirstFrame_ = frame;
}

void PlayClock::OnBlock(double now, std::int64_t firstFrame)
{
    const double error = now - nextBlock_;
    if (!running_ || firstFrame != nextFirstFrame_ || std::fabs(error) > period_) {
        running_ = true;
        blockStart_ = now;
        nextBlock_ = now + period_;
    } else {
        blockStart_ = nextBlock_;
        nextBlock_ += b_ * error + period_;
        // Held within a factor of two of the nominal rate: the loop follows a clock, not a fault.
        period_ = std::clamp(period_ + c_ * error, 0.5 * nominalPeriod_, 2.0 * nominalPeriod_);
        nextBlock_ = std::max(nextBlock_, blockStart_ + 0.5 * nominalPeriod_);
    }
    heardAtStart_ = firstFrame - latencyFrames_;
    nextFirstFrame_ = firstFrame + blockFrames_;
}

std::int64_t PlayClock::Position(double now) const
{
    if (!running_) return heardAtStart_;
    // Before the filtered request time the line runs on backwards (an early request). After the
    // predicted time it runs on into what the device still holds, and half a block into the
    // next when it holds nothing more (the request is merely late); no further: a request that
    // does not come means the output is starved, not playing on.
    const double through = (now - blockStart_) / (nextBlock_ - blockStart_);
    const double limit = 1.0 + std::max(static_cast<double>(latencyFrames_) / blockFrames_, 0.5);
    const double frames = std::clamp(through, -1.0, limit) * blockFrames_;
    return heardAtStart_ + static_cast<std::int64_t>(std::floor(frames + 1e-6));  // not lost to rounding
}
