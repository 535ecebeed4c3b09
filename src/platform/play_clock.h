// The heard position of a block-wise audio output as a steady clock. The output asks for a block
// of frames at a time, and its requests arrive with the jitter of the thread that makes them. A
// second-order delay-locked loop (F. Adriaensen, "Using a DLL to filter time", 2005) turns the
// request times into a filtered block period and a predicted time for the next request; between
// two requests the position runs linearly through the block. The clock is continuous across
// requests and follows the device's real rate; when the requests stop coming it moves at most
// `latencyFrames` (at least half a block) beyond the last block handed over.
#pragma once
#include <cstdint>

class PlayClock {
public:
    // `rate` frames per second, `blockFrames` per request, `latencyFrames` queued in the device
    // ahead of the frame being heard when a request is answered; `bandwidthHz` of the loop.
    // 0.3 Hz: a few milliseconds of request jitter leave well under 2 ms in the clock, and a
    // device 1 % off its nominal rate is followed within a few seconds.
    void Configure(int rate, int blockFrames, int latencyFrames, double bandwidthHz = 0.3);

    // A start or a seek: the position stands at `frame` until the next request. The learned
    // period stays.
    void Restart(std::int64_t frame);

    // A request answered at `now` seconds; `firstFrame` is the first frame of the block just
    // handed over. A block that does not follow the previous one, or a request further than
    // one period from its prediction (a stalled output), locks the loop again from here.
    void OnBlock(double now, std::int64_t firstFrame);

    // The frame being heard at `now` seconds (may be negative right after a start).
    std::int64_t Position(double now) const;

    // The filtered block period in seconds (the nominal one until the loop runs).
    double Period() const { return period_; }

private:
    int blockFrames_ = 1024;
    int latencyFrames_ = 0;
    double nominalPeriod_ = 1024.0 / 44100.0;
    double b_ = 0.0, c_ = 0.0;  // loop gains

    bool running_ = false;
    std::int64_t heardAtStart_ = 0;  // frame heard at blockStart_ (the block's first frame less the latency)
    std::int64_t nextFirstFrame_ = 0;
    double blockStart_ = 0.0;        // filtered time of the last request
    double nextBlock_ = 0.0;         // predicted time of the next request
    double period_ = nominalPeriod_;
};
