#include "processor/dsp/RandomTriangleLFO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
    float draw() { return static_cast<float> (std::rand()) / static_cast<float> (RAND_MAX); }
}

// The test seeds rand only to know the draws; the walk itself never seeds.
TEST (RandomTriangleLFO, RestartDrawsStartAndTargetThenWalksStraight)
{
    RandomTriangleLFO walk;
    walk.invSampleRate = 1.0f / 1024.0f; // with rate 16 a step of 1/64, so the phase sums exactly
    walk.needsReset = true;

    std::srand (11);
    const float start = draw(), target = draw(), nextTarget = draw();
    std::srand (11);

    const float step = walk.invSampleRate * 16.0f;
    const float increment = (target - start) * step;
    std::vector<float> out (100);
    walk.generateBlock (16.0f, out.data(), 100);

    EXPECT_FALSE (walk.needsReset);
    EXPECT_EQ (out[0], start + increment);

    // One period is 64 samples: the value ends it within one increment of the target, then heads for the next.
    EXPECT_NEAR (out[63], target, std::abs (increment) * 1.01f);
    EXPECT_NEAR (out[62] - out[61], increment, 1e-6f);
    EXPECT_NEAR (out[64] - out[63], (nextTarget - out[63]) * step, 1e-6f);
}

TEST (RandomTriangleLFO, StaysWithinOneIncrementOfTheUnitRange)
{
    RandomTriangleLFO walk;
    walk.invSampleRate = 1.0f / 44100.0f;
    walk.needsReset = true;
    std::vector<float> out (44100);

    for (int block = 0; block < 20; ++block)
    {
        walk.generateBlock (57.0f, out.data(), static_cast<int> (out.size()));
        const float slack = 1.0f / 44100.0f * 57.0f * 1.01f;
        EXPECT_GE (*std::min_element (out.begin(), out.end()), -slack);
        EXPECT_LE (*std::max_element (out.begin(), out.end()), 1.0f + slack);
    }
}

TEST (RandomTriangleLFO, RateZeroHoldsItsValue)
{
    RandomTriangleLFO walk;
    walk.needsReset = true;
    std::vector<float> out (1000);

    walk.generateBlock (0.0f, out.data(), 1000);

    for (float v : out)
        EXPECT_EQ (v, out[0]);
    EXPECT_EQ (walk.phase, 0.0f);
}

TEST (RandomTriangleLFO, EmptyBlockLeavesARestartPending)
{
    RandomTriangleLFO walk;
    walk.needsReset = true;
    float out = 3.0f;

    walk.generateBlock (10.0f, &out, 0);

    EXPECT_TRUE (walk.needsReset);
    EXPECT_EQ (out, 3.0f);
}
