/*
 * Checks the random walk that goes in straight lines from one drawn target to the next. The tests
 * set the walk's public fields directly, render blocks and compare the samples and the state left
 * behind. Draw order carries much of the weight, since walks that share a generator take their
 * targets from one sequence.
 */
#include "processor/dsp/RandomTriangleLFO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

TEST (RandomTriangleLFO, RestartDrawsStartAndTargetThenWalksStraight)
{
    // A generator some way into its sequence, and a copy of it that tells the walk's draws.
    RandomGenerator generator;
    for (int i = 0; i < 11; ++i)
        generator.next();
    RandomGenerator copy = generator;
    // The walk will draw in this order: its start, its first target and, once the phase has run a
    // full period, the next target.
    const float start = copy.draw(), target = copy.draw(), nextTarget = copy.draw();

    RandomTriangleLFO walk;
    walk.generator = &generator;
    walk.invSampleRate = 1.0f / 1024.0f; // with rate 16 a step of 1/64, so the phase sums exactly
    walk.needsReset = true;

    const float step = walk.invSampleRate * 16.0f;
    const float increment = (target - start) * step;
    std::vector<float> out (100);
    walk.generateBlock (16.0f, out.data(), 100);

    EXPECT_FALSE (walk.needsReset);
    // The value moves before it is written, so the drawn start itself is not output.
    EXPECT_EQ (out[0], start + increment);

    // One period is 64 samples: the value ends it within one increment of the target, then heads for the next.
    EXPECT_NEAR (out[63], target, std::abs (increment) * 1.01f);
    EXPECT_NEAR (out[62] - out[61], increment, 1e-6f);
    // Sample 63 brings the phase to 64/64, so the new slope applies from sample 64 and is measured
    // from the value reached, not from the old target.
    EXPECT_NEAR (out[64] - out[63], (nextTarget - out[63]) * step, 1e-6f);
}

TEST (RandomTriangleLFO, StaysWithinOneIncrementOfTheUnitRange)
{
    RandomGenerator generator;
    RandomTriangleLFO walk;
    walk.generator = &generator;
    walk.invSampleRate = 1.0f / 44100.0f;
    walk.needsReset = true;
    std::vector<float> out (44100);

    for (int block = 0; block < 20; ++block)
    {
        walk.generateBlock (57.0f, out.data(), static_cast<int> (out.size()));
        // The step is about 0.00129, so 773.7 steps make a period; the walk takes whole steps and
        // can pass its target by less than one of them. The extra 1% is for rounding.
        const float slack = 1.0f / 44100.0f * 57.0f * 1.01f;
        EXPECT_GE (*std::min_element (out.begin(), out.end()), -slack);
        EXPECT_LE (*std::max_element (out.begin(), out.end()), 1.0f + slack);
    }
}

TEST (RandomTriangleLFO, RateZeroHoldsItsValue)
{
    RandomGenerator generator;
    RandomTriangleLFO walk;
    walk.generator = &generator;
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

TEST (RandomTriangleLFO, WalksSideBySideDrawAsWalksInTurn)
{
    // Rates from a period per block to one per minute, so that every mix of drawing and quiet walks comes up.
    const float rates[] { 140.0f, 0.5f, 5.0f, 0.0167f };
    const int sizes[] { 512, 1, 4096, 77, 16384, 0, 333 };

    const auto render = [&] (bool together) {
        RandomGenerator generator;
        RandomTriangleLFO walks[4];
        RandomTriangleLFO* pointers[4];
        for (int j = 0; j < 4; ++j)
        {
            walks[j].generator = &generator;
            walks[j].invSampleRate = 1.0f / 48000.0f;
            pointers[j] = &walks[j];
        }

        std::vector<float> all;
        for (int block = 0; block < 80; ++block)
        {
            const int n = sizes[block % 7];
            // Block 40 has size 0 (40 % 7 = 5), so the restart asked for here has to stay pending
            // until block 41.
            if (block == 40)
                walks[2].needsReset = true;

            std::vector<float> out (4 * static_cast<size_t> (n) + 4);
            float* outputs[4];
            for (size_t j = 0; j < 4; ++j)
                outputs[j] = out.data() + j * static_cast<size_t> (n);

            if (together)
                RandomTriangleLFO::generateBlocks (pointers, rates, outputs, 4, n);
            else
                for (int j = 0; j < 4; ++j)
                    walks[j].generateBlock (rates[j], outputs[j], n);

            all.insert (all.end(), out.begin(), out.end());
        }

        // End states and the generator's next value are compared as well, which shows up a draw
        // too many or too few that the samples have not yet revealed.
        for (auto& w : walks)
            all.insert (all.end(), { w.phase, w.value, w.increment });
        all.push_back (static_cast<float> (generator.next()));
        return all;
    };

    const auto inTurn = render (false);
    const auto sideBySide = render (true);
    ASSERT_EQ (inTurn.size(), sideBySide.size());
    EXPECT_EQ (std::memcmp (inTurn.data(), sideBySide.data(), inTurn.size() * sizeof (float)), 0);
}
