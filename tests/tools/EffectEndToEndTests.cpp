/*
 * Renders audio in child processes and judges the WAV files they leave. The fixture's render()
 * passes its arguments on to runHost and loads the result with read(). Where a test needs its own
 * input, write() stores it and read() loads it back, so the comparison is with the samples that
 * the file really holds. All files of a test share one temporary folder, created before the test
 * and deleted after it. Sample counts in the checks rest on 48 kHz.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/tools/HostRun.h"

// The effect through the real bundle: dravik-host renders through the VST3 plug-in as a DAW would.
namespace
{
class EffectEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Renders with the given arguments (the bundle and the output file are added) and reads the result.
    juce::AudioBuffer<float> render (juce::StringArray arguments)
    {
        // A new name for each render keeps an earlier result from being read in place of one that
        // failed to appear.
        const auto out = folder.getChildFile ("out" + juce::String (++renders) + ".wav");
        // The final order is "render", the bundle, the caller's arguments, then --out; runHost
        // puts the host's path in front of them all.
        arguments.insert (0, "render");
        arguments.insert (1, DRAVIK_BUNDLE_PATH);
        arguments.addArray ({ "--out", out.getFullPathName() });

        const auto host = runHost (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        // ASSERT_* cannot be used in a function that returns a value, so a failed run is recorded
        // here and the test goes on with whatever read() finds.
        EXPECT_EQ (host.exitCode, 0) << host.output;

        return read (out);
    }

    // Gives an empty buffer (0 channels, 0 samples) when no reader can be made, so callers need to
    // check the size. The reader takes over the released stream.
    static juce::AudioBuffer<float> read (const juce::File& file)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // A 32-bit float WAV at 48 kHz, so that the samples come back exactly.
    juce::File write (const juce::AudioBuffer<float>& audio)
    {
        // The writer is destroyed on return, which completes the WAV header before the caller can
        // open the file.
        const auto file = folder.getChildFile ("in" + juce::String (++inputs) + ".wav");
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            file.createOutputStream().release(), 48000.0, (unsigned) audio.getNumChannels(), 32, {}, 0));
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    juce::File writeNoise (int channels, int samples)
    {
        juce::AudioBuffer<float> audio (channels, samples);
        // The fixed seed gives the same noise on every run, with samples from -0.4 up to just
        // below 0.4.
        juce::Random random (7);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                audio.setSample (ch, i, 0.8f * (random.nextFloat() - 0.5f));
        return write (audio);
    }

    // An empty buffer passes too, so this does not replace a check of the length.
    static bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (ch, i)))
                    return false;
        return true;
    }

    // GoogleTest builds a new fixture for each test, so each one gets a folder of its own, also
    // when several test processes run at once, and its counters start at 0.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("dravik-effect-e2e-" + juce::Uuid().toString());
    int renders = 0, inputs = 0;
};
} // namespace

// Equality is exact and at the same index, so even one sample of latency or a rounding in the dry
// path fails the test.
TEST_F (EffectEndToEnd, MixZeroGivesTheInputBack)
{
    const auto in = writeNoise (2, 48000);
    const auto input = read (in);
    const auto output = render ({ "--in", in.getFullPathName(), "--set", "Mix=0" });

    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), 48000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 48000; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
}

TEST_F (EffectEndToEnd, DefaultsGiveAModulatedOutput)
{
    // The same sine through the same host with Mix=0 serves as the dry reference for the lag
    // search below.
    const auto dry = render ({ "--signal", "sine", "--seconds", "3", "--set", "Mix=0" });
    const auto wet = render ({ "--signal", "sine", "--seconds", "3" });

    ASSERT_EQ (wet.getNumSamples(), dry.getNumSamples());
    ASSERT_TRUE (allFinite (wet));

    // After the first second (the smoothed Mix has reached the wet side by then).
    const int from = 48000, length = wet.getNumSamples() - from;
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        // Silence would pass the residue check below, since subtracting the sine from it leaves
        // the whole sine, so the level is checked first.
        EXPECT_GT (wet.getRMSLevel (ch, from, length), 0.1f);

        // Not the dry sine, and not a plain delay of it either: the delay swings, so the best lag still leaves
        // a clear residue.
        float bestResidue = 1.0f;
        // At 48 kHz these lags span 12.5 ms to about 29 ms.
        for (int lag = 600; lag < 1400; ++lag)
        {
            double sum = 0.0;
            // Stopping 2000 samples early keeps i + lag inside the buffer: with 144000 samples, i
            // ends at 141999 and the largest lag is 1399, which reaches 143398. Every lag is thus
            // averaged over the same 94000 samples.
            for (int i = from; i < from + length - 2000; ++i)
            {
                const double d = wet.getSample (ch, i + lag) - dry.getSample (ch, i);
                sum += d * d;
            }
            bestResidue = std::min (bestResidue, (float) std::sqrt (sum / (length - 2000)));
        }
        EXPECT_GT (bestResidue, 0.01f);
    }
}

TEST_F (EffectEndToEnd, TheSameRenderInTwoRunsGivesTheSameBits)
{
    // Two processes, the loader placing the bundle where it likes each time.
    const juce::StringArray arguments { "--signal", "sine", "--seconds", "2", "--vary-blocks" };
    // render() works on its own copy of the arguments, so the two runs differ only in the output
    // path.
    const auto first = render (arguments);
    const auto second = render (arguments);

    ASSERT_EQ (first.getNumChannels(), 2);
    ASSERT_EQ (second.getNumSamples(), first.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (first.getReadPointer (ch), second.getReadPointer (ch),
                                sizeof (float) * (size_t) first.getNumSamples()),
                   0)
            << ch;
}

// The file is 32-bit float, so NaN and infinity can pass through it into the plug-in.
TEST_F (EffectEndToEnd, ANonFiniteInputSampleLeavesTheRestOfTheOutputFinite)
{
    // A 3 s stereo sine with one bad frame at 1 s.
    constexpr int length = 3 * 48000, badFrame = 48000;
    const float bads[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() };

    for (float bad : bads)
    {
        SCOPED_TRACE (bad);
        juce::AudioBuffer<float> sine (2, length);
        // A step of 0.0575 radians per sample is about 439 Hz at 48 kHz.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                sine.setSample (ch, i, i == badFrame ? bad : 0.5f * std::sin (0.0575f * (float) i));
        const auto in = write (sine);
        const auto input = read (in);
        // Makes sure that the bad value survived the file; otherwise the renders below would not
        // be testing it.
        ASSERT_FALSE (std::isfinite (input.getSample (0, badFrame)));

        for (const char* mix : { "Mix=100", "Mix=0" })
        {
            SCOPED_TRACE (mix);
            // Feedback is on so that a bad value entering the loop would come round again and
            // raise the count of non-finite samples.
            const auto output = render ({ "--in", in.getFullPathName(), "--set", mix, "--set", "Feedback=50" });
            ASSERT_EQ (output.getNumSamples(), length);

            int nonFinite = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    nonFinite += std::isfinite (output.getSample (ch, i)) ? 0 : 1;
            EXPECT_EQ (nonFinite, 2); // the bad frame itself, on the dry path
            EXPECT_FALSE (std::isfinite (output.getSample (0, badFrame)));

            // Bits are compared because NaN never equals itself: a comparison by value would fail
            // at the bad frame even when it came through unchanged.
            if (juce::String (mix) == "Mix=0")
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_EQ (std::memcmp (output.getReadPointer (ch), input.getReadPointer (ch),
                                            sizeof (float) * (size_t) length),
                               0)
                        << ch;
        }
    }
}

TEST_F (EffectEndToEnd, MonoAndStereoLayoutsRun)
{
    // The channel counts are text because they go straight onto the command line; channels is the
    // count expected in the output file.
    struct LayoutCase
    {
        const char* in;
        const char* out;
        int channels;
    };
    for (auto c : { LayoutCase { "1", "1", 1 }, LayoutCase { "1", "2", 2 }, LayoutCase { "2", "2", 2 } })
    {
        SCOPED_TRACE (juce::String (c.in) + " -> " + c.out);
        const auto audio = render ({ "--signal", "noise", "--seconds", "1", "--channels-in", c.in,
                                     "--channels-out", c.out });

        ASSERT_EQ (audio.getNumChannels(), c.channels);
        EXPECT_TRUE (allFinite (audio));
        // The second half of the one-second render must carry signal in each channel, so for 1 ->
        // 2 the mono input has to reach the right side as well.
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_GT (audio.getRMSLevel (ch, 24000, 24000), 0.05f) << ch;
    }
}

TEST_F (EffectEndToEnd, VaryingBlockSizesUpToTheAnnouncedMaximumRun)
{
    for (const char* block : { "1", "64", "4096", "16384" })
    {
        SCOPED_TRACE (block);
        const auto audio = render ({ "--signal", "noise", "--seconds", "2", "--block", block, "--vary-blocks" });

        // Two seconds are 96000 samples, no multiple of 4096 or 16384, so full blocks of those
        // sizes alone cannot give this length.
        ASSERT_EQ (audio.getNumSamples(), 96000);
        EXPECT_TRUE (allFinite (audio));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_GT (audio.getRMSLevel (ch, 48000, 48000), 0.05f) << ch;
    }
}
