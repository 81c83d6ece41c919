/*
 * Runs the same long session through the engine and through the step-by-step reference, then
 * compares everything they produced bit for bit. render takes the processing call as a parameter,
 * so both engines see identical inputs, resets and restarts. It collects the outputs of every
 * block and ends by appending internal state, which catches a difference that has not yet reached
 * the output. A third render without restarts shows that the requested ones really changed the
 * result.
 */
#include "tests/dsp/ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct Rendered
{
    // left also receives the final delay tail and modulation the final state values, so the
    // vectors end up with different lengths.
    std::vector<float> left, right, modulation, stereo;
};

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// A host-like session: automation on every parameter, block sizes from 0 to the scratch capacity, mono and
// stereo blocks, resets and a change of sample rate on the way. With restartsInsideBlocks, oscillators also
// restart at samples inside some blocks, which the engine runs step by step; the blocks between take the
// fused loop, so the state passes from one path to the other and back.
template <typename Process>
Rendered render (Process&& process, bool restartsInsideBlocks = false)
{
    TapeChorus chorus;
    chorus.prepare (48000.0f);
    Rendered r;

    // The fixed seed gives each call of render the same noise, without which two renders could not
    // be compared.
    unsigned noise = 12345;
    const int sizes[] { 512, 512, 1, 0, 480, 2048, 7, 16384, 512, 333, 64, 1024 };

    for (int block = 0; block < 160; ++block)
    {
        if (block == 40 || block == 97)
            chorus.reset();
        if (block == 70)
            chorus.prepare (44100.0f);

        const int n = sizes[block % 12];

        // The size check keeps the requests inside the block and off sample 0: the smallest size
        // let through is 7, which restarts at samples 2 and 3.
        if (restartsInsideBlocks && n > 2 && block % 5 == 2)
        {
            chorus.wowLeft.resetAt = chorus.wowRight.resetAt = n / 3;
            chorus.flutterLeft.resetAt = chorus.flutterRight.resetAt = n / 2;
        }

        if (restartsInsideBlocks && n > 2 && block % 5 == 4)
            chorus.flutterRight.resetAt = n - 1;
        // Nine blocks in every 36 are mono, starting with 27 to 35. The change of sample rate at
        // block 70 falls in a mono stretch, while both resets fall in stereo ones.
        const bool stereo = (block / 9) % 4 != 3;
        // One element more than the block needs keeps the buffers non-empty when n is 0. The extra
        // element is recorded too, so a write past the end by just one of the engines shows up as
        // a difference.
        const auto count = static_cast<size_t> (n) + 1;
        std::vector<float> inL (count), inR (count), speed (count), wow (count), flutter (count),
            scrape (count), feedback (count), stereoAmount (count), outL (count, 0.0f), outR (count, 0.0f),
            modulation (count, 0.0f);

        for (size_t i = 0; i < count; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 give white noise from -0.5 to just under 0.5.
            const float white = static_cast<float> (noise >> 8) / 16777216.0f - 0.5f;
            const float ramp = static_cast<float> (i) / static_cast<float> (count);
            const float b = static_cast<float> (block);
            inL[i] = white + (i == 0 ? 1.0f : 0.0f);
            inR[i] = std::sin (0.01f * static_cast<float> (i) + b);
            speed[i] = (10.0f + 50.0f * (0.5f + 0.5f * std::sin (0.37f * b + ramp))) / 30.0f;
            wow[i] = -std::sin (0.21f * b + ramp);
            flutter[i] = 0.5f + 0.5f * std::cos (0.13f * b);
            scrape[i] = block % 5 == 0 ? 0.0f : ramp;
            feedback[i] = 0.5f * std::abs (std::sin (0.05f * b));
            stereoAmount[i] = block % 7 == 0 ? 0.0f : 0.5f * (0.5f + 0.5f * std::sin (0.11f * b - ramp));
        }

        process (chorus, inL.data(), stereo ? inR.data() : nullptr, speed.data(), wow.data(), flutter.data(),
                 scrape.data(), feedback.data(), stereoAmount.data(), outL.data(), stereo ? outR.data() : nullptr,
                 modulation.data(), n);

        r.left.insert (r.left.end(), outL.begin(), outL.end());
        r.right.insert (r.right.end(), outR.begin(), outR.end());
        r.modulation.insert (r.modulation.end(), modulation.begin(), modulation.end());
        // The stereo amounts are an output as well, since processBlock rescales that buffer in
        // place on stereo blocks.
        r.stereo.insert (r.stereo.end(), stereoAmount.begin(), stereoAmount.end());
    }

    // The states carry on into the next blocks, so a last long block shows any drift in them too.
    std::vector<float> tail (4096, 0.0f), out (4096), times (4096, 0.01f);
    // Feeding silence plays out what the left delay line still holds, so its stored samples are
    // compared and not just its current state.
    chorus.delayLeft.processBlock (tail.data(), times.data(), nullptr, out.data(), 4096);
    r.left.insert (r.left.end(), out.begin(), out.end());
    r.modulation.push_back (chorus.wowSmoothLeft.current);
    r.modulation.push_back (chorus.wowSmoothRight.current);
    r.modulation.push_back (chorus.flutterRight.phase);
    r.modulation.push_back (chorus.wowRight.phase);
    r.modulation.push_back (chorus.scrapeNoise.value);
    r.modulation.push_back (chorus.delayRight.dcState);
    r.modulation.push_back (chorus.delayRight.lastOutput);
    // The next random number agrees only if both engines have drawn equally often, even where a
    // draw left no trace in the sound.
    r.modulation.push_back (static_cast<float> (chorus.randomGenerator.next()));
    return r;
}
}

TEST (TapeChorusReference, EngineGivesTheBitsOfTheStepByStepArithmetic)
{
    const auto engine = render ([] (TapeChorus& c, auto... args) { c.processBlock (args...); });
    const auto plain = render ([] (TapeChorus& c, auto... args) { reference::processBlock (c, args...); });

    EXPECT_TRUE (sameBits (engine.left, plain.left));
    EXPECT_TRUE (sameBits (engine.right, plain.right));
    EXPECT_TRUE (sameBits (engine.modulation, plain.modulation));
    EXPECT_TRUE (sameBits (engine.stereo, plain.stereo));
}

TEST (TapeChorusReference, RestartsInsideBlocksGiveTheBitsOfTheStepByStepArithmetic)
{
    const auto engine = render ([] (TapeChorus& c, auto... args) { c.processBlock (args...); }, true);
    const auto plain = render ([] (TapeChorus& c, auto... args) { reference::processBlock (c, args...); }, true);
    const auto withoutRestarts = render ([] (TapeChorus& c, auto... args) { c.processBlock (args...); });

    EXPECT_TRUE (sameBits (engine.left, plain.left));
    EXPECT_TRUE (sameBits (engine.right, plain.right));
    EXPECT_TRUE (sameBits (engine.modulation, plain.modulation));
    EXPECT_TRUE (sameBits (engine.stereo, plain.stereo));
    EXPECT_FALSE (sameBits (engine.modulation, withoutRestarts.modulation)); // the restarts did happen
}
