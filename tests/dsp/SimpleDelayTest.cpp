/*
 * Exercises the delay line through whole blocks and through its cursor, which ticks sample by
 * sample or reads a block ahead. Many tests feed a prepared line an impulse, a sine or a constant,
 * with one delay time in seconds per sample, and compare exactly, which works because a
 * whole-sample delay leaves the interpolation nothing to do. Others give two lines equal work and
 * compare their bits. State carries over from block to block until reset or another preparation.
 */
#include "processor/dsp/SimpleDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// A power-of-two rate makes every delay of whole samples exact in float.
constexpr float exactRate = 32768.0f;

std::vector<float> impulse (size_t n)
{
    std::vector<float> v (n, 0.0f);
    v[0] = 1.0f;
    return v;
}
}

TEST (SimpleDelay, RingHoldsTheLongestDelayPlusTwo)
{
    struct RingCase
    {
        float rate;
        int maxDelay;
    };
    // The longest delay is 50 ms: 44100 * 0.05 = 2205. A read that far back also touches the
    // sample one older, and the newest one counts too, hence two places more.
    for (auto c : { RingCase { 44100.0f, 2205 }, RingCase { 48000.0f, 2400 }, RingCase { 96000.0f, 4800 } })
    {
        SCOPED_TRACE (c.rate);
        SimpleDelay d;
        d.prepare (c.rate);
        EXPECT_EQ (d.maxDelaySamples, c.maxDelay);
        EXPECT_EQ (d.size, c.maxDelay + 2);
        EXPECT_NE (d.buffer, nullptr);
    }
}

TEST (SimpleDelay, DelayTimesAreClampedToTheRing)
{
    struct ClampCase
    {
        float seconds;
        int samplesBack;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (auto c : { ClampCase { 1.0f, 2205 }, ClampCase { -0.01f, 0 }, ClampCase { nan, 0 },
                    ClampCase { std::numeric_limits<float>::infinity(), 2205 } })
    {
        SCOPED_TRACE (c.seconds);
        SimpleDelay d;
        d.prepare (44100.0f);
        // 2300 samples outlast the longest delay of 2205, so the impulse gets out in the clamped
        // cases too.
        const size_t n = 2300;
        auto in = impulse (n);
        std::vector<float> times (n, c.seconds), out (n);

        d.processBlock (in.data(), times.data(), nullptr, out.data(), static_cast<int> (n));

        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ (out[i], i == static_cast<size_t> (c.samplesBack) ? 1.0f : 0.0f) << i;
    }
}

TEST (SimpleDelay, WholeSampleDelayReturnsTheSampleWrittenThatEarly)
{
    SimpleDelay d;
    d.prepare (exactRate);
    const size_t n = 3000;
    // 37 / 32768 times the rate is exactly 37, so the read falls on a sample with no fraction. The
    // first 37 outputs come from before the input and are not checked.
    std::vector<float> in (n), times (n, 37.0f / exactRate), out (n);
    for (size_t i = 0; i < n; ++i)
        in[i] = std::sin (0.1f * static_cast<float> (i));

    d.processBlock (in.data(), times.data(), nullptr, out.data(), static_cast<int> (n));

    for (size_t i = 37; i < n; ++i)
        ASSERT_EQ (out[i], in[i - 37]) << i;
}

TEST (SimpleDelay, ZeroDelayReturnsTheInputPlusFeedback)
{
    SimpleDelay d;
    d.prepare (exactRate);
    float in[] { 1.0f, 0.0f, 0.0f }, times[] { 0.0f, 0.0f, 0.0f }, gains[] { 0.5f, 0.5f, 0.5f }, out[3];

    d.processBlock (in, times, gains, out, 3);

    // With no delay the loop is one sample long: 1, then 0 + 0.5 * 1, then 0 + 0.5 * 0.5.
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[1], 0.5f);
    EXPECT_EQ (out[2], 0.25f);
}

TEST (SimpleDelay, FeedbackRepeatsAddOneSampleEachTrip)
{
    SimpleDelay d;
    d.prepare (exactRate);
    const int delay = 100;
    const float g = 0.5f;
    const size_t n = 400;
    auto in = impulse (n);
    std::vector<float> times (n, static_cast<float> (delay) / exactRate), gains (n, g), out (n);

    d.processBlock (in.data(), times.data(), gains.data(), out.data(), static_cast<int> (n));

    for (size_t i = 0; i < n; ++i)
    {
        // The output at 100 is fed into the sample written at 101, which returns at 201; the next
        // trip ends at 302.
        const float expected = i == 100 ? 1.0f : i == 201 ? g
                                           : i == 302     ? g * g
                                                          : 0.0f;
        EXPECT_EQ (out[i], expected) << i;
    }
}

TEST (SimpleDelay, DcBlockerRemovesAConstant)
{
    SimpleDelay d;
    d.dcEnabled = true;
    d.prepare (44100.0f);
    const size_t n = 44100;
    std::vector<float> in (n, 1.0f), times (n, 0.01f), out (n);

    d.processBlock (in.data(), times.data(), nullptr, out.data(), static_cast<int> (n));
    // The blocker's state stalls a rounding step short of the input, leaving a residue of about 1e-5.
    EXPECT_LT (std::abs (out.back()), 1e-4f);

    // Reset clears the blocker too, so an all-zero ring comes out as silence, and so it does after a preparation.
    std::vector<float> noDelay (100, 0.0f);
    for (bool prepare : { false, true })
    {
        // Undelayed input reaches the blocker at once; at 0.01 s, 441 samples, a cleared ring
        // would give it nothing within 100 samples and dcState would stay 0.
        d.processBlock (in.data(), noDelay.data(), nullptr, out.data(), 100);
        ASSERT_NE (d.dcState, 0.0f);
        if (prepare)
            d.prepare (48000.0f);
        else
            d.reset();
        EXPECT_EQ (d.dcState, 0.0f);

        // In the first pass the ring is full of ones when the reset comes, and this read, 441
        // samples back, would find them if they were left.
        std::vector<float> zeros (100, 0.0f);
        d.processBlock (zeros.data(), times.data(), nullptr, out.data(), 100);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (out[static_cast<size_t> (i)], 0.0f) << prepare << " " << i;
    }
}

TEST (SimpleDelay, BelowOneSampleReadsTheNewestAndTheOldest)
{
    // At 64 Hz the ring holds 5 samples.
    SimpleDelay d;
    d.prepare (64.0f);
    ASSERT_EQ (d.size, 5);
    float in[] { 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f }, zeros[6] {}, out[6];
    d.processBlock (in, zeros, nullptr, out, 5);

    // Written at index 0; the read position 4.5 wraps y1 to index 0 (just written) and y2 to index 1 (oldest).
    float half = 0.5f / 64.0f;
    d.processBlock (in + 5, &half, nullptr, out, 1);

    // c1 = 12, c2 = 31 and c3 = -27 give 26.375, above the 24 of a straight line between y0 and
    // y1.
    const float ym1 = 8.0f, y0 = 16.0f, y1 = 32.0f, y2 = 2.0f, t = 0.5f;
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    EXPECT_EQ (out[0], ((c3 * t + c2) * t + c1) * t + y0);
}

TEST (SimpleDelay, InPlaceEqualsSeparateBuffers)
{
    SimpleDelay a, b;
    a.dcEnabled = b.dcEnabled = true;
    a.prepare (48000.0f);
    b.prepare (48000.0f);
    const size_t n = 5000;
    std::vector<float> in (n), times (n), gains (n, 0.45f), out (n);
    for (size_t i = 0; i < n; ++i)
    {
        in[i] = std::sin (0.02f * static_cast<float> (i)) + (i % 97 == 0 ? 1.0f : 0.0f);
        // Past sample 4000 the time dips below zero, so the clamp to no delay is covered; there
        // the output depends on the input of the same sample, which in-place work must read before
        // overwriting.
        times[i] = 0.0151f + 0.012f * std::sin (0.003f * static_cast<float> (i)) - (i > 4000 ? 0.02f : 0.0f);
    }
    std::vector<float> inPlace = in;

    a.processBlock (in.data(), times.data(), gains.data(), out.data(), static_cast<int> (n));
    b.processBlock (inPlace.data(), times.data(), gains.data(), inPlace.data(), static_cast<int> (n));

    EXPECT_EQ (out, inPlace);
}

TEST (SimpleDelay, WithoutRingOrSamplesNothingIsWritten)
{
    SimpleDelay unprepared;
    float in = 1.0f, time = 0.0f, out = 7.0f;
    unprepared.processBlock (&in, &time, nullptr, &out, 1);
    EXPECT_EQ (out, 7.0f);

    SimpleDelay prepared;
    prepared.prepare (44100.0f);
    prepared.processBlock (&in, &time, nullptr, &out, 0);
    EXPECT_EQ (out, 7.0f);
    EXPECT_EQ (prepared.writeIndex, 0);
}

TEST (SimpleDelay, ResetClearsRingAndFeedbackMemory)
{
    SimpleDelay d;
    d.prepare (exactRate);
    std::vector<float> in (50, 1.0f), times (50, 10.0f / exactRate), gains (50, 0.5f), out (50);
    d.processBlock (in.data(), times.data(), gains.data(), out.data(), 50);

    d.reset();
    EXPECT_EQ (d.writeIndex, 0);
    EXPECT_EQ (d.lastOutput, 0.0f);

    std::vector<float> zeros (50, 0.0f);
    // The gains stay at 0.5, so a lastOutput left over would be written into the ring and come out
    // ten samples later.
    d.processBlock (zeros.data(), times.data(), gains.data(), out.data(), 50);
    for (float v : out)
        EXPECT_EQ (v, 0.0f);
}

#if defined(__SSE2__) || defined(_M_X64)
TEST (SimpleDelay, BlockReadsGiveTheBitsOfSampleBySampleReads)
{
    // Two copies of one line, one ticking sample by sample, the other reading each block ahead.
    SimpleDelay plain, ahead;
    plain.dcEnabled = ahead.dcEnabled = true;
    plain.prepare (48000.0f);
    ahead.prepare (48000.0f);

    unsigned noise = 77;
    // A linear congruential sequence, wrapping at 32 bits by unsigned arithmetic; its upper 24
    // bits fit a float exactly and give values from 0 up to, but not including, 1.
    const auto next = [&noise] { noise = noise * 1664525u + 1013904223u; return static_cast<float> (noise >> 8) / 16777216.0f; };

    SimpleDelay::Cursor a (plain), b (ahead);
    int blocksReadAhead = 0;
    // The sizes add up to 153, so 3000 blocks run 57375 samples through a ring of 2402, close to
    // 24 rounds.
    const int sizes[] { 32, 7, 1, 32, 13, 4, 32, 32 };

    // Enough blocks to pass the ring's end several times; delays from 1 ms to past the longest.
    for (int block = 0; block < 3000; ++block)
    {
        const int m = sizes[block % 8];
        float times[32], reads[32];
        // Every fiftieth block asks for 1 s, which is clamped. The other delays are at least about
        // 48 samples, more than the largest block of 32 needs, so every block can be read ahead.
        for (int j = 0; j < m; ++j)
            times[j] = block % 50 == 0 ? 1.0f : 0.001f + 0.049f * next();

        const bool readAhead = b.readBlock (times, m, reads);
        blocksReadAhead += readAhead ? 1 : 0;

        for (int j = 0; j < m; ++j)
        {
            const float x = next() - 0.5f;
            const float expected = a.tick (x + 0.4f * a.lastOutput, times[j]);
            const float got = readAhead ? b.tickRead (x + 0.4f * b.lastOutput, reads[j])
                                        : b.tick (x + 0.4f * b.lastOutput, times[j]);
            ASSERT_EQ (std::memcmp (&expected, &got, sizeof (float)), 0) << block << " " << j;
        }
    }

    EXPECT_EQ (blocksReadAhead, 3000);
}

TEST (SimpleDelay, BlockReadsRefuseToReadTheBlocksOwnSamples)
{
    SimpleDelay line;
    line.prepare (exactRate);
    SimpleDelay::Cursor cursor (line);
    float reads[32];

    // The newest neighbour read lies the delay rounded up, less 2, samples back; the block writes 0 to count - 1.
    struct ReachCase
    {
        float samplesBack;
        int count;
        bool readAhead;
    };
    // In a block of 32 the last sample has index 31. At 33.5 samples back its newest neighbour is
    // 34 - 2 = 32 back, index -1, just before the block; at 33 it is 31 back, index 0, which the
    // block itself writes.
    const ReachCase cases[] { { 0.0f, 1, false }, { 2.0f, 1, false }, { 3.0f, 1, true }, { 34.0f, 32, true }, { 33.5f, 32, true }, { 33.0f, 32, false }, { 30.0f, 32, false }, { 2000.0f, 32, true } };

    for (auto c : cases)
    {
        SCOPED_TRACE (c.samplesBack);
        float times[32];
        for (float& t : times)
            t = c.samplesBack / exactRate;
        EXPECT_EQ (cursor.readBlock (times, c.count, reads), c.readAhead);
    }
}
#endif

TEST (SimpleDelay, NonFiniteInputIsWrittenAsSilence)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        SimpleDelay withBad, withZero;
        for (auto* d : { &withBad, &withZero })
        {
            d->dcEnabled = true;
            d->prepare (exactRate);
        }

        const size_t n = 600;
        // The delay of about 131 samples lets the replaced sample go round the feedback loop
        // several times within 600.
        std::vector<float> in (n), times (n, 0.004f), gains (n, 0.5f), out (n), expected (n);
        for (size_t i = 0; i < n; ++i)
            in[i] = std::sin (0.05f * static_cast<float> (i));
        std::vector<float> zeroed (in);
        in[37] = bad;
        zeroed[37] = 0.0f;

        withBad.processBlock (in.data(), times.data(), gains.data(), out.data(), static_cast<int> (n));
        withZero.processBlock (zeroed.data(), times.data(), gains.data(), expected.data(), static_cast<int> (n));

        EXPECT_EQ (std::memcmp (out.data(), expected.data(), n * sizeof (float)), 0);
        // NaN equals nothing, itself included, so this also fails if one got into the blocker's
        // state.
        EXPECT_EQ (withBad.dcState, withZero.dcState);
    }
}
