/*
 * Checks the whole chorus engine through processBlock and through the state of its oscillators,
 * smoothers, random walks and delay lines. prepare must come first, as processBlock writes nothing
 * before it. Both prepare and reset leave restart requests behind, which the next non-empty block
 * carries out. Each test fills Controls and Signals and passes them to run, which chooses mono or
 * stereo. On stereo blocks the engine rescales the stereo buffer in place, so a test that needs
 * the same amount again has to start from a new copy.
 */
#include "processor/dsp/TapeChorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// One block of the six parameter buffers the processor hands over, at fixed values.
struct Controls
{
    Controls (int n, float speedValue, float wowValue, float flutterValue, float scrapeValue, float feedbackValue,
              float stereoValue)
        : speed (static_cast<size_t> (n), speedValue), wow (static_cast<size_t> (n), wowValue),
          flutter (static_cast<size_t> (n), flutterValue), scrape (static_cast<size_t> (n), scrapeValue),
          feedback (static_cast<size_t> (n), feedbackValue), stereo (static_cast<size_t> (n), stereoValue)
    {
    }

    std::vector<float> speed, wow, flutter, scrape, feedback, stereo;
};

struct Signals
{
    // Outputs start at 9, a value the sine input of at most 1 does not lead to in these tests, so
    // a sample still at 9 was not written. Both inputs are equal, so differences between the sides
    // come from the engine.
    explicit Signals (int n)
        : inL (static_cast<size_t> (n)), inR (static_cast<size_t> (n)), outL (static_cast<size_t> (n), 9.0f),
          outR (static_cast<size_t> (n), 9.0f), modulation (static_cast<size_t> (n), 9.0f)
    {
        for (size_t i = 0; i < inL.size(); ++i)
        {
            inL[i] = std::sin (0.03f * static_cast<float> (i));
            inR[i] = inL[i];
        }
    }

    std::vector<float> inL, inR, outL, outR, modulation;
};

void run (TapeChorus& chorus, Signals& s, Controls& c, bool stereo, int n)
{
    // Null right-hand pointers are what select mono. The right vectors still exist then, which
    // lets a test check that outR was left alone.
    chorus.processBlock (s.inL.data(), stereo ? s.inR.data() : nullptr, c.speed.data(), c.wow.data(),
                         c.flutter.data(), c.scrape.data(), c.feedback.data(), c.stereo.data(), s.outL.data(),
                         stereo ? s.outR.data() : nullptr, s.modulation.data(), n);
}
}

TEST (TapeChorus, WithoutModulationTheDelayIs15Point1Ms)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);
    const int n = 512;
    Signals s (n);
    Controls c (n, 1.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.3f);

    for (int block = 0; block < 4; ++block)
    {
        run (chorus, s, c, false, n);
        for (int i = 0; i < n; ++i)
        {
            // 0.0151 s is about 725 samples at 48 kHz. Feedback and stereo are not zero here,
            // which shows that neither affects the delay time.
            ASSERT_EQ (chorus.delayTimeBuffer[i], 0.0151f);
            ASSERT_EQ (s.modulation[static_cast<size_t> (i)], 0.0f);
        }
    }
}

TEST (TapeChorus, PositiveWowParameterShortensTheDelay)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);
    const int n = 4800;
    Signals s (n);
    // The wow buffer holds -1, and with this sign the bump may only take time away from 0.0151 s.
    // Ten blocks of 4800 samples last one second, in which the delay has to drop by more than 1 ms
    // at least once.
    Controls c (n, 2.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f);

    float shortest = 1.0f;
    for (int block = 0; block < 10; ++block)
    {
        run (chorus, s, c, false, n);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_LE (chorus.delayTimeBuffer[i], 0.0151f);
            shortest = std::min (shortest, chorus.delayTimeBuffer[i]);
        }
    }
    EXPECT_LT (shortest, 0.0151f - 0.001f);
}

TEST (TapeChorus, MonoWritesOnlyTheLeftAndLeavesStereoAlone)
{
    TapeChorus chorus;
    chorus.prepare (44100.0f);
    const int n = 256;
    Signals s (n);
    Controls c (n, 0.66f, -0.5f, 0.5f, 0.5f, 0.2f, 0.05f);

    run (chorus, s, c, false, n);

    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ (s.outR[static_cast<size_t> (i)], 9.0f);
        EXPECT_EQ (c.stereo[static_cast<size_t> (i)], 0.05f);
        EXPECT_NE (s.outL[static_cast<size_t> (i)], 9.0f);
        EXPECT_NE (s.modulation[static_cast<size_t> (i)], 9.0f);
    }

    // The same Controls are used again on purpose: the mono block left the stereo amount at 0.05,
    // and this single stereo block scales it once, to 0.00175.
    run (chorus, s, c, true, n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ (c.stereo[static_cast<size_t> (i)], 0.05f * 0.035f);
}

TEST (TapeChorus, StereoZeroGivesTheSameOutputOnBothSides)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);
    const int n = 512;
    Signals s (n);

    for (int block = 0; block < 200; ++block)
    {
        Controls c (n, 0.66f, -0.5f, 0.5f, 0.5f, 0.2f, 0.0f);
        // The sine runs on across blocks instead of starting again at 0. A jump at a block edge
        // would be steeper than 0.03 per sample and break the tolerance below, which allows for
        // 2.4e-4 * 0.03, or about 7e-6.
        for (size_t i = 0; i < s.inL.size(); ++i)
            s.inL[i] = s.inR[i] = std::sin (0.03f * static_cast<float> (static_cast<size_t> (block * n) + i));

        run (chorus, s, c, true, n);

        // The right channel's flutter term multiplies in another order, so only to within rounding: one rounding
        // step of the read position (2.4e-4 samples near index 2048) on this input's slope of at most 0.03.
        for (size_t i = 0; i < s.outL.size(); ++i)
            ASSERT_NEAR (s.outL[i], s.outR[i], 2e-5f) << block << " " << i;
    }
}

TEST (TapeChorus, EmptyBlockChangesNothing)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);
    const int n = 64;
    Signals s (n);
    Controls c (n, 1.0f, -0.5f, 0.5f, 0.5f, 0.2f, 0.1f);
    run (chorus, s, c, true, n);
    // reset leaves its requests pending: state and resetAt are 0 and needsReset is true. The empty
    // block below must not use them up, or the next real block would start without its restart.
    chorus.reset();
    // The first run overwrote these, so they need known values again before the empty block.
    s.outL[0] = s.outR[0] = s.modulation[0] = 9.0f;
    c.stereo[0] = 0.1f;

    run (chorus, s, c, true, 0);

    EXPECT_EQ (s.outL[0], 9.0f);
    EXPECT_EQ (s.outR[0], 9.0f);
    EXPECT_EQ (s.modulation[0], 9.0f);
    EXPECT_EQ (chorus.wowSmoothLeft.state, 0);
    EXPECT_EQ (chorus.wowLeft.resetAt, 0);
    EXPECT_TRUE (chorus.wowDrift.needsReset);
    EXPECT_EQ (c.stereo[0], 0.1f);
    EXPECT_EQ (chorus.delayLeft.writeIndex, 0);
}

TEST (TapeChorus, ResetStartsEveryWowCycleAtTheNextBlock)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);
    const int n = 512;
    Signals s (n);
    Controls c (n, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.4f);
    for (int block = 0; block < 30; ++block)
    {
        // Each block gets its own copy because run scales stereo in place. Passing c itself would
        // shrink 0.4 by a factor of 0.035 per block and leave the right bump almost no lead after
        // the reset.
        Controls fresh = c;
        run (chorus, s, fresh, true, n);
    }

    chorus.reset();
    Controls fresh = c;
    run (chorus, s, fresh, true, n);

    EXPECT_EQ (chorus.wowLeft.resetAt, -1);
    EXPECT_EQ (chorus.flutterRight.resetAt, -1);
    EXPECT_EQ (chorus.wowSmoothLeft.state, -1);
    // The left bump starts at phase 0 (value 0), so the first wow term and modulation are 0.
    EXPECT_EQ (s.modulation[0], 0.0f);
    // The right bump starts 0.2 * 0.4 units in, above 0.
    EXPECT_GT (chorus.wowSmoothRight.current, 0.0f);
}

TEST (TapeChorus, BeforePrepareNothingIsWritten)
{
    TapeChorus chorus;
    const int n = 32;
    Signals s (n);
    Controls c (n, 1.0f, -0.5f, 0.5f, 0.5f, 0.2f, 0.1f);

    run (chorus, s, c, true, n);

    for (size_t i = 0; i < s.outL.size(); ++i)
    {
        EXPECT_EQ (s.outL[i], 9.0f);
        EXPECT_EQ (s.outR[i], 9.0f);
        EXPECT_EQ (s.modulation[i], 9.0f);
    }
}

TEST (TapeChorus, PrepareSetsRatesAndRestartsTheWalks)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);

    EXPECT_EQ (chorus.scratchCapacity, 16384);
    // The wow oscillators get twice the step of the flutter oscillators. Their pulse cycle is four
    // units long, so at rate 1 it takes two seconds.
    EXPECT_EQ (chorus.wowLeft.invSampleRate, 2.0f / 48000.0f);
    EXPECT_EQ (chorus.flutterRight.invSampleRate, 1.0f / 48000.0f);
    EXPECT_EQ (chorus.scrapeNoise.invSampleRate, 1.0f / 48000.0f);
    EXPECT_TRUE (chorus.flutterDepthDrift.needsReset);
    EXPECT_EQ (chorus.wowSmoothRight.sampleRate, 48000.0f);
    EXPECT_TRUE (chorus.delayLeft.dcEnabled);
    EXPECT_TRUE (chorus.delayRight.dcEnabled);
    EXPECT_FALSE (chorus.scrapeDelay.dcEnabled);
    EXPECT_EQ (chorus.delayLeft.size, 2402);
}

TEST (TapeChorus, WalksDrawFromTheEnginesOwnGeneratorWhichRestartsContinue)
{
    TapeChorus chorus;
    for (auto* walk : { &chorus.scrapeNoise, &chorus.wowDrift, &chorus.flutterRateDrift, &chorus.flutterDepthDrift })
        EXPECT_EQ (walk->generator, &chorus.randomGenerator);

    // One-sample blocks: each walk restarts with two draws, in the order scrape, wow, flutter rate, flutter depth.
    RandomGenerator sequence;
    Signals s (1);
    Controls c (1, 1.0f, 0.5f, 0.5f, 0.5f, 0.2f, 0.05f);

    // Takes eight numbers from sequence, just as the engine does when its four walks restart. The
    // declarators run from left to right, so each start is drawn before its target. The four
    // numbers of the two flutter walks are skipped, but must still be taken to keep both
    // generators in step.
    const auto expectStartsFromTheNextDraws = [&] (float sampleRate) {
        const float scrapeStart = sequence.draw(), scrapeTarget = sequence.draw();
        const float wowStart = sequence.draw(), wowTarget = sequence.draw();
        for (int i = 0; i < 4; ++i)
            sequence.next();

        run (chorus, s, c, true, 1);
        const float inv = 1.0f / sampleRate;
        // After one sample each walk has gone one step from its start towards its target. At 48
        // kHz that is 90 / 48000 = 0.001875 of the way for scrape and about 0.00001 for wow.
        EXPECT_EQ (chorus.scrapeNoise.value, scrapeStart + (scrapeTarget - scrapeStart) * (inv * 90.0f));
        EXPECT_EQ (chorus.wowDrift.value, wowStart + (wowTarget - wowStart) * (inv * 0.5f));
    };

    chorus.prepare (48000.0f);
    expectStartsFromTheNextDraws (48000.0f);
    chorus.reset();
    expectStartsFromTheNextDraws (48000.0f);
    chorus.prepare (44100.0f);
    expectStartsFromTheNextDraws (44100.0f);

    // The engine's generator was neither reseeded by prepare or reset nor used for anything
    // besides the three restarts, so both give the same next number.
    EXPECT_EQ (chorus.randomGenerator.next(), sequence.next());
}

TEST (TapeChorus, NonFiniteInputSamplesAreProcessedAsSilence)
{
    const float bads[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() };

    for (float bad : bads)
        for (bool stereo : { false, true })
        {
            SCOPED_TRACE (testing::Message() << bad << (stereo ? " stereo" : " mono"));
            // Both engines begin with the same random sequence, so their modulation matches and
            // the one differing sample is all that could set the outputs apart.
            TapeChorus withBad, withZero;
            withBad.prepare (48000.0f);
            withZero.prepare (48000.0f);

            // Feedback at its top, so that the bad sample would come round again and again.
            for (int block = 0; block < 8; ++block)
            {
                Signals a (512), b (512);
                // cb is copied before either run, while the stereo amounts are still unscaled.
                Controls ca (512, 0.67f, -0.5f, 0.5f, 0.5f, 0.5f, 0.05f), cb = ca;
                if (block == 1)
                {
                    a.inL[37] = a.inR[37] = bad;
                    b.inL[37] = b.inR[37] = 0.0f;
                }
                run (withBad, a, ca, stereo, 512);
                run (withZero, b, cb, stereo, 512);

                ASSERT_EQ (std::memcmp (a.outL.data(), b.outL.data(), 512 * sizeof (float)), 0) << block;
                ASSERT_EQ (std::memcmp (a.outR.data(), b.outR.data(), 512 * sizeof (float)), 0) << block;
            }
        }
}

TEST (TapeChorus, ADelayLineWhoseStateOverflowedStartsAgainFromSilenceAtTheNextBlock)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);
    Controls c (512, 0.67f, -0.5f, 0.5f, 0.5f, 0.5f, 0.05f);

    // Finite but huge: the interpolation overflows once the delay reaches it.
    Signals huge (512);
    // Neighbouring samples have opposite signs, so their difference is twice the largest float and
    // becomes infinite.
    for (size_t i = 0; i < 512; ++i)
        huge.inL[i] = huge.inR[i] = (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max();
    run (chorus, huge, c, true, 512);
    // A second block is needed because the unmodulated delay of about 725 samples is longer than
    // the first block of 512.
    run (chorus, huge, c, true, 512);
    // If the output had not overflowed, the checks below would prove nothing, so the test stops
    // here.
    ASSERT_FALSE (std::isfinite (huge.outL[511]));

    // The states are already zero before another block runs, so the overflow is not carried into
    // the next one.
    EXPECT_EQ (chorus.delayLeft.dcState, 0.0f);
    EXPECT_EQ (chorus.delayRight.lastOutput, 0.0f);

    Signals after (512);
    run (chorus, after, c, true, 512);
    for (size_t i = 0; i < 512; ++i)
    {
        ASSERT_TRUE (std::isfinite (after.outL[i])) << i;
        ASSERT_TRUE (std::isfinite (after.outR[i])) << i;
    }
}
