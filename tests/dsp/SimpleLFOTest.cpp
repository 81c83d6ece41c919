/*
 * Checks a table-driven oscillator by setting its fields directly, rendering short or long blocks
 * and reading output and state back. generateBlock reads one full sine per phase unit, while
 * generatePulseBlock runs the phase through four units and gives a bump lasting half a unit. Both
 * use phase and resetAt: a resetAt of 0 or more asks for a restart at that sample, and -1 means no
 * request is waiting. The last test also holds both methods to the reference arithmetic, bit for
 * bit.
 */
#include "processor/dsp/SimpleLFO.h"
#include "tests/dsp/ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;
}

TEST (SimpleLFO, RestartBeginsAtTableStart)
{
    SimpleLFO lfo;
    lfo.phase = 0.3f;
    lfo.resetAt = 0;
    std::vector<float> rates (4, 5.0f), out (4);

    lfo.generateBlock (rates.data(), nullptr, out.data(), 4);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (lfo.resetAt, -1);

    // The offset still applies on the restarting sample: 0.25 of the table's 2048 steps is entry
    // 512, the top of the sine.
    std::vector<float> offsets (4, 0.25f);
    lfo.resetAt = 0;
    lfo.generateBlock (rates.data(), offsets.data(), out.data(), 4);
    EXPECT_EQ (out[0], lfo.sineTable[512]);
    EXPECT_EQ (out[0], 1.0f);
}

TEST (SimpleLFO, OffsetShiftsOnlyItsOwnLookup)
{
    SimpleLFO lfo;
    // 0.75 + 0.5 = 1.25 wraps to 0.25 for the lookup, which gives the top of the sine. The stored
    // phase must stay 0.75, or offsets would add up from sample to sample.
    lfo.phase = 0.75f;
    float rate = 0.0f, offset = 0.5f, out = 0.0f;

    lfo.generateBlock (&rate, &offset, &out, 1);

    EXPECT_EQ (out, 1.0f);
    EXPECT_EQ (lfo.phase, 0.75f);
}

TEST (SimpleLFO, NegativeRateWrapsBelowZero)
{
    SimpleLFO lfo;
    lfo.invSampleRate = 1.0f / sampleRate;
    float rate = -480.0f, out = 0.0f;

    lfo.generateBlock (&rate, nullptr, &out, 1);
    EXPECT_GT (lfo.phase, 0.98f);
    EXPECT_LT (lfo.phase, 1.0f);

    SimpleLFO pulse;
    // The pulse step is -480 * 2 / 48000 = -0.02 and its cycle is four units long, so the phase
    // wraps to about 3.98.
    pulse.invSampleRate = 2.0f / sampleRate;
    pulse.generatePulseBlock (&rate, nullptr, &out, 1);
    EXPECT_GT (pulse.phase, 3.9f);
    EXPECT_LT (pulse.phase, 4.0f);
}

TEST (SimpleLFO, InterpolatesBetweenTableEntries)
{
    SimpleLFO lfo;
    // Position 100.25 lies a quarter of the way from entry 100 to entry 101. Dividing by 2048, a
    // power of two, loses no bits, so the result can be compared exactly.
    lfo.phase = 100.25f / 2048.0f;
    float rate = 0.0f, out = 0.0f;

    lfo.generateBlock (&rate, nullptr, &out, 1);

    EXPECT_EQ (out, lfo.sineTable[100] + (lfo.sineTable[101] - lfo.sineTable[100]) * 0.25f);
}

namespace
{
struct PulseWindow
{
    // first and last are inclusive sample indexes and stay -1 when nothing is found. count leaves
    // out zeros between them, so it can be less than last - first + 1.
    int first = -1, last = -1, count = 0;
};

PulseWindow nonZeroWindow (const std::vector<float>& out, size_t from, size_t to)
{
    PulseWindow w;
    for (size_t i = from; i < to; ++i)
        if (out[i] != 0.0f)
        {
            if (w.first < 0) w.first = static_cast<int> (i);
            w.last = static_cast<int> (i);
            ++w.count;
        }
    return w;
}
}

// At 30 RPM with the wow drift at 2/3 the engine's wow rate is 1, so the bump comes every 2 s and lasts 0.25 s.
TEST (SimpleLFO, PulseRepeatsEveryTwoSecondsAtThirtyRpm)
{
    SimpleLFO wow;
    wow.invSampleRate = 2.0f / sampleRate;
    const float drift = 2.0f / 3.0f, speed = 1.0f;
    const float rate = (0.375f * drift + 0.75f) * speed;
    const auto n = static_cast<size_t> (5 * sampleRate);
    std::vector<float> rates (n, rate), out (n);

    wow.generatePulseBlock (rates.data(), nullptr, out.data(), static_cast<int> (n));

    // The phase is a float running sum, so the cycle comes out a few samples off the exact 96000.
    const auto first = nonZeroWindow (out, 0, 48000);
    // Both bounds lie in silence, well after the bumps that end near samples 12000 and 108000, so
    // neither window cuts a bump in two.
    const auto second = nonZeroWindow (out, 48000, 144000);
    EXPECT_EQ (first.first, 1); // sample 0 is sin 0
    EXPECT_NEAR (first.count, 12000, 24);
    EXPECT_NEAR (second.first, 96000, 100);
    EXPECT_NEAR (second.count, 12000, 24);

    for (int i = 1; i < first.last; ++i)
        EXPECT_GT (out[static_cast<size_t> (i)], 0.0f);
    EXPECT_NEAR (out[6000], 1.0f, 1e-3f); // the top at a quarter of the pulse's table half
}

TEST (SimpleLFO, PulseWithOffsetOneRunsFromPhase3Point8To0Point3)
{
    SimpleLFO wow;
    wow.invSampleRate = 1.0f / 1000.0f;
    const int n = 4000;
    std::vector<float> rates (n, 1.0f), offsets (n, 1.0f), out (n), phases (n);

    for (int i = 0; i < n; ++i)
    {
        phases[static_cast<size_t> (i)] = wow.phase;
        wow.generatePulseBlock (&rates[static_cast<size_t> (i)], &offsets[static_cast<size_t> (i)],
                                &out[static_cast<size_t> (i)], 1);
    }

    for (int i = 0; i < n; ++i)
    {
        const float phase = phases[static_cast<size_t> (i)];
        SCOPED_TRACE (phase);
        // An offset of 1 moves the lookup 0.2 units ahead, so the half-unit bump covers stored
        // phases 3.8 to 4 and 0 to 0.3. Phases within 0.001 of those edges go unchecked, because
        // rounding in the running sum can put them on either side.
        if (phase > 3.801f || (phase > 0.0f && phase < 0.299f))
            EXPECT_GT (out[static_cast<size_t> (i)], 0.0f);
        else if (phase < 3.799f && phase > 0.301f)
            EXPECT_EQ (out[static_cast<size_t> (i)], 0.0f);
    }
}

TEST (SimpleLFO, RestartRequestWaitsThroughAnEmptyBlock)
{
    SimpleLFO lfo;
    lfo.phase = 0.4f;
    lfo.resetAt = 0;
    float rate = 100.0f, out = 5.0f;

    // With a count of 0 there is no sample to restart at, so neither method may use up the
    // request, move the phase or write to out.
    lfo.generateBlock (&rate, nullptr, &out, 0);
    lfo.generatePulseBlock (&rate, nullptr, &out, 0);
    EXPECT_EQ (lfo.resetAt, 0);
    EXPECT_EQ (lfo.phase, 0.4f);
    EXPECT_EQ (out, 5.0f);

    lfo.generateBlock (&rate, nullptr, &out, 1);
    EXPECT_EQ (out, 0.0f);
    EXPECT_EQ (lfo.resetAt, -1);
}

// A restart inside a block takes the sample-by-sample path; the fused loop over the block split at the restart,
// and the plain arithmetic, give the same bits.
TEST (SimpleLFO, RestartInsideABlockGivesTheBitsOfTheBlockSplitThere)
{
    struct Case
    {
        bool pulse;
        bool withOffsets;
        int restartAt;
    };
    const Case cases[] { { false, false, 1 }, { false, true, 37 }, { false, false, 99 }, { true, false, 1 }, { true, true, 37 }, { true, true, 99 } };
    constexpr int n = 100;

    std::vector<float> rates (n), offsets (n);
    for (int i = 0; i < n; ++i)
    {
        // Every seventh rate is lowered by 3000: i = 7 gives 900 + 259 - 3000 = -1841, but i = 98
        // still gives 1526. The phase therefore runs backwards as well as forwards.
        rates[(size_t) i] = 900.0f + 37.0f * (float) i - (i % 7 == 0 ? 3000.0f : 0.0f);
        offsets[(size_t) i] = (float) ((i * 13) % 100) / 100.0f;
    }

    for (auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.pulse ? "pulse" : "sine") << (c.withOffsets ? " with offsets" : "")
                                         << " restarting at " << c.restartAt);
        auto* off = c.withOffsets ? offsets.data() : nullptr;
        const auto generate = [&] (SimpleLFO& lfo, int start, float* out, int count) {
            if (c.pulse)
                lfo.generatePulseBlock (rates.data() + start, off != nullptr ? off + start : nullptr, out, count);
            else
                lfo.generateBlock (rates.data() + start, off != nullptr ? off + start : nullptr, out, count);
        };

        SimpleLFO whole, split, plain;
        for (auto* lfo : { &whole, &split, &plain })
        {
            lfo->invSampleRate = 1.0f / sampleRate;
            lfo->phase = c.pulse ? 2.9f : 0.7f;
        }

        std::vector<float> wholeOut (n), splitOut (n), plainOut (n);

        whole.resetAt = c.restartAt;
        generate (whole, 0, wholeOut.data(), n);

        // The first part stops just before the restart sample, which makes that sample number 0 of
        // the second part. That is why resetAt is 0 there and not c.restartAt.
        generate (split, 0, splitOut.data(), c.restartAt);
        split.resetAt = 0;
        generate (split, c.restartAt, splitOut.data() + c.restartAt, n - c.restartAt);

        plain.resetAt = c.restartAt;
        if (c.pulse)
            reference::generatePulseBlock (plain, rates.data(), off, plainOut.data(), n);
        else
            reference::generateBlock (plain, rates.data(), off, plainOut.data(), n);

        EXPECT_EQ (std::memcmp (wholeOut.data(), splitOut.data(), sizeof (float) * n), 0);
        EXPECT_EQ (std::memcmp (wholeOut.data(), plainOut.data(), sizeof (float) * n), 0);
        EXPECT_EQ (whole.phase, split.phase);
        EXPECT_EQ (whole.phase, plain.phase);
        EXPECT_EQ (whole.resetAt, -1);
        if (! c.withOffsets)
            EXPECT_EQ (wholeOut[(size_t) c.restartAt], 0.0f); // the table's start
    }
}
