/*
 * Measures how long the chorus engine takes per block when it is called directly, without the
 * plugin around it. Each run builds a fixture that prepares the engine and precomputes the input
 * and 64 blocks of parameter values, so none of that work falls inside the timed loop. The loop
 * feeds those blocks in turn, starting over after the last, and the totals become per-sample
 * counters. The registered cases differ only in two flags: stereo or mono, and swept or held
 * parameters.
 */
#include "processor/dsp/TapeChorus.h"

#include "benchmarks/BenchmarkCounters.h"

#include <benchmark/benchmark.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;
constexpr int automationBlocks = 64;


// The parameter buffers as the processor hands them over: the default settings, held or swept block by block.
struct EngineFixture
{
    explicit EngineFixture (bool automated)
    {
        chorus.prepare (sampleRate);

        for (int i = 0; i < blockSize; ++i)
        {
            inL[static_cast<size_t> (i)] = std::sin (0.05f * static_cast<float> (i));
            inR[static_cast<size_t> (i)] = std::cos (0.031f * static_cast<float> (i));
        }

        for (int b = 0; b < automationBlocks; ++b)
        {
            const float sweep = automated ? 0.5f + 0.5f * std::sin (0.3f * static_cast<float> (b)) : 0.5f;
            // One block is six planes of 512 floats laid end to end, so block b starts at b *
            // 3072. run() relies on this same layout.
            auto* block = &parameters[static_cast<size_t> (b * 6 * blockSize)];

            for (int i = 0; i < blockSize; ++i)
            {
                // Swept, block 0 ramps from 0.5 to about 0.551 and block 1 starts near 0.648, so
                // values move within a block and jump between blocks. Held, ramp stays at 0.5 and
                // plane 0 is (10 + 12.5) / 30 = 0.75.
                const float ramp = automated ? sweep + 0.0001f * static_cast<float> (i) : sweep;
                block[0 * blockSize + i] = (10.0f + 50.0f * ramp * ramp) / 30.0f;
                block[1 * blockSize + i] = -(ramp * 2.0f - 1.0f) * 0.5f;
                block[2 * blockSize + i] = ramp;
                block[3 * blockSize + i] = ramp;
                block[4 * blockSize + i] = 0.4f * ramp;
                block[5 * blockSize + i] = 0.1f * ramp;
            }
        }
    }

    void run (bool stereo, int block)
    {
        auto* p = &parameters[static_cast<size_t> ((block % automationBlocks) * 6 * blockSize)];
        // Plane 5 is passed as a copy, the other planes straight from the table. The copy is part
        // of the measured time.
        std::memcpy (stereoBuffer.data(), p + 5 * blockSize, sizeof (float) * blockSize);

        chorus.processBlock (inL.data(), stereo ? inR.data() : nullptr, p, p + blockSize, p + 2 * blockSize,
                             p + 3 * blockSize, p + 4 * blockSize, stereoBuffer.data(), outL.data(),
                             stereo ? outR.data() : nullptr, modulation.data(), blockSize);
    }

    TapeChorus chorus;
    std::vector<float> inL = std::vector<float> (blockSize), inR = std::vector<float> (blockSize);
    std::vector<float> outL = std::vector<float> (blockSize), outR = std::vector<float> (blockSize);
    std::vector<float> modulation = std::vector<float> (blockSize);
    std::vector<float> stereoBuffer = std::vector<float> (blockSize);
    std::vector<float> parameters = std::vector<float> (static_cast<size_t> (automationBlocks * 6 * blockSize));
};

// The processor runs the engine with denormals flushed to zero (flush-to-zero and denormals-are-zero).
void flushDenormals()
{
#if defined(__SSE__)
    // ORing keeps the other control bits. The register belongs to the thread, so this has to run
    // on the thread that runs the loop.
    _mm_setcsr (_mm_getcsr() | 0x8040);
#endif
}

void runEngine (benchmark::State& state, bool stereo, bool automated)
{
    flushDenormals();
    EngineFixture fixture (automated);
    int block = 0;

    for (auto _ : state)
    {
        fixture.run (stereo, block++);
        benchmark::DoNotOptimize (fixture.outL.data());
        benchmark::DoNotOptimize (fixture.outR.data());
        benchmark::ClobberMemory();
    }

    // Called after the loop, when the iteration count is complete.
    addCounters (state, blockSize, sampleRate);
}

void TapeChorusStereoSettled (benchmark::State& state) { runEngine (state, true, false); }
void TapeChorusStereoAutomated (benchmark::State& state) { runEngine (state, true, true); }
void TapeChorusMonoSettled (benchmark::State& state) { runEngine (state, false, false); }
}

BENCHMARK (TapeChorusStereoSettled);
BENCHMARK (TapeChorusStereoAutomated);
BENCHMARK (TapeChorusMonoSettled);

BENCHMARK_MAIN();
