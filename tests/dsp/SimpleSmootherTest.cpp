/*
 * Checks a one-pole smoother that moves current towards its input by (x - current) * coefficient
 * on each sample. generateBlock glides to one fixed target and processBlock follows a buffer,
 * which may also be the output. Setting state to 0 asks for a jump to the target or first input,
 * after which state is -1; current carries the glide from one call to the next.
 */
#include "processor/dsp/SimpleSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (SimpleSmoother, GenerateBlockAfterSnapRequestHoldsTheTarget)
{
    SimpleSmoother s;
    s.coefficient = 0.01f;
    s.state = 0;
    std::vector<float> out (64, -1.0f);

    s.generateBlock (5.0f, out.data(), 64);

    for (float v : out)
        EXPECT_EQ (v, 5.0f);
    EXPECT_EQ (s.current, 5.0f);
    EXPECT_EQ (s.state, -1);
}

TEST (SimpleSmoother, ProcessBlockAfterSnapRequestStartsAtTheFirstInput)
{
    SimpleSmoother s;
    s.coefficient = 0.3f;
    s.current = 7.0f;
    s.state = 0;
    float io[] { 0.25f, 1.0f, -2.0f };

    s.processBlock (io, io, 3);

    EXPECT_EQ (io[0], 0.25f);
    // The first sample jumped from 7 to 0.25, so the glide goes on from there: 0.75 * 0.3 + 0.25 =
    // 0.475.
    EXPECT_EQ (io[1], (1.0f - 0.25f) * 0.3f + 0.25f);
    EXPECT_EQ (s.state, -1);
}

TEST (SimpleSmoother, GlidesFromZeroWithTheOnePoleResponse)
{
    SimpleSmoother s;
    s.coefficient = 0.00057f;
    std::vector<float> out (2000);

    // The step is taken before the sample is written, so out[0] is already 0.00057 and the
    // exponent below is i + 1, not i.
    s.generateBlock (1.0f, out.data(), 2000);

    // The closed form is only approximately what the rounded single-precision recurrence gives.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR (out[i], 1.0 - std::pow (1.0 - 0.00057, static_cast<double> (i + 1)), 1e-5) << i;
    EXPECT_EQ (s.current, out.back());
}

TEST (SimpleSmoother, CoefficientOneStillTakesTheWrittenStep)
{
    SimpleSmoother s;
    s.coefficient = 1.0f;
    float io[] { 0.5f, -0.25f, 3.0f };

    s.processBlock (io, io, 3);

    EXPECT_EQ (io[0], 0.5f);
    EXPECT_EQ (io[1], -0.25f);
    EXPECT_EQ (io[2], 3.0f);

    // (x - current) * 1 + current loses x when it is tiny against current: no shortcut to a plain copy.
    s.current = 1.0f;
    // 1e-8 - 1 rounds to -1 in single precision, and -1 + 1 is 0, so the input is lost entirely.
    float tiny[] { 1e-8f };
    s.processBlock (tiny, tiny, 1);
    EXPECT_EQ (tiny[0], 0.0f);
}

TEST (SimpleSmoother, CoefficientZeroHoldsCurrent)
{
    SimpleSmoother s;
    s.current = 0.75f;
    std::vector<float> out (16, 0.0f);
    std::vector<float> in (16, 9.0f);

    s.generateBlock (2.0f, out.data(), 16);
    for (float v : out)
        EXPECT_EQ (v, 0.75f);

    s.processBlock (in.data(), out.data(), 16);
    for (float v : out)
        EXPECT_EQ (v, 0.75f);
}

TEST (SimpleSmoother, EmptyBlocks)
{
    SimpleSmoother s;
    s.state = 0;
    float untouched = 42.0f;

    // A pending snap still takes the target on an empty generateBlock...
    s.generateBlock (3.0f, &untouched, 0);
    EXPECT_EQ (s.current, 3.0f);
    EXPECT_EQ (s.state, -1);

    // ...but waits through an empty processBlock.
    s.state = 0;
    // The jump here needs a first input sample, which an empty block does not have; generateBlock
    // gets its target as an argument.
    s.processBlock (&untouched, &untouched, 0);
    EXPECT_EQ (s.state, 0);
    EXPECT_EQ (s.current, 3.0f);
    EXPECT_EQ (untouched, 42.0f);
}

TEST (SimpleSmoother, StuckOneRoundingShortKeepsWritingItsValue)
{
    SimpleSmoother s;
    s.coefficient = 0.01f;
    // This is the float just below 1. The remaining gap is about 6e-8, and a hundredth of it is
    // too small to change current, so the glide never reaches 1.
    s.current = std::nextafter (1.0f, 0.0f);
    std::vector<float> out (32, 0.0f);

    s.generateBlock (1.0f, out.data(), 32);

    for (float v : out)
        EXPECT_EQ (v, std::nextafter (1.0f, 0.0f));
    EXPECT_NE (s.current, 1.0f);
}

TEST (SimpleSmoother, GlideContinuesAcrossBlocks)
{
    SimpleSmoother whole, split;
    whole.coefficient = split.coefficient = 0.002f;
    std::vector<float> a (3000), b (3000);

    whole.generateBlock (-0.4f, a.data(), 3000);
    split.generateBlock (-0.4f, b.data(), 1000);
    split.generateBlock (-0.4f, b.data() + 1000, 7);
    split.generateBlock (-0.4f, b.data() + 1007, 1993);

    EXPECT_EQ (a, b);
    EXPECT_EQ (whole.current, split.current);
}
