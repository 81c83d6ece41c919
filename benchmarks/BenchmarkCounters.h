#pragma once

#include <benchmark/benchmark.h>

// Nanoseconds per sample and the realtime factor (audio seconds processed per second of CPU time) for a
// benchmark that processes one block of blockSize samples per iteration.
inline void addCounters (benchmark::State& state, int blockSize, double sampleRate)
{
    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1e-9, benchmark::Counter::kIsRate
                                                                              | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}
