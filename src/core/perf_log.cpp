// Performance log (see perf_log.h).
#include "core/perf_log.h"

#include <cmath>

void OpenPerfLog(ShowContext& context, const char* fileName, double duration)
{
    // Closing and clearing the fail bits lets a second call replace the file and recover from an
    // earlier failed open.
    if (context.perfStream.is_open())
        context.perfStream.close();
    context.perfStream.clear();
    context.perfStream.open(fileName, std::ios::out | std::ios::trunc);
    context.perfDuration = duration;
    // A duration of 310 gives 3100 samples, while zero or negative durations give none.
    const double count = std::trunc(duration * 10.0);
    context.perfSamples.assign(count > 0.0 ? static_cast<std::size_t>(count) : 0, PerfSample());
    for (std::size_t i = 0; i < context.perfSamples.size(); ++i)
        context.perfSamples[i].time = static_cast<double>(i) * 0.1;
}

void RecordPerfSample(ShowContext& context, double fps, double time, int value)
{
    // For example, time 12.34 goes to index 123. The negated comparison below also rejects NaN.
    const double index = std::trunc(time * 10.0);
    // A negative show time (never reached in the show) would index before the array.
    if (!(index >= 0.0) || index >= static_cast<double>(context.perfSamples.size()))
        return;
    context.perfSamples[static_cast<std::size_t>(index)] = PerfSample{time, fps, value};
}

void WritePerfLog(ShowContext& context)
{
    std::vector<PerfSample>& s = context.perfSamples;
    const int count = static_cast<int>(s.size());
    std::ostream& out = context.perfStream;
    out << count << "\n";
    // Only samples 3..count-4 are smoothed, so the first and last three keep their raw fps. Fewer
    // than 7 samples skip smoothing entirely.
    for (int i = 3; i <= count - 4; ++i)
        s[i].fps = (2.0 * s[i - 3].fps + 3.0 * s[i - 2].fps + 6.0 * s[i - 1].fps + 20.0 * s[i].fps +
                    6.0 * s[i + 1].fps + 3.0 * s[i + 2].fps + 2.0 * s[i + 3].fps) /
                   42.0;
    for (const PerfSample& sample : s)
        out << sample.time << "\n" << sample.fps << "\n" << sample.value << "\n";
    context.perfStream.close();
    // Swapping with an empty vector releases the storage as well as the entries.
    std::vector<PerfSample>().swap(s);
}
