/*
 * Drives the audio processor with seeded noise and compares its output, often bit for bit, with a
 * reference, a second processor or a closed formula. The longest test replays one script of
 * preparations, resets and blocks twice: first through the processor, recording audio, history and
 * parameter values, then through the reference, which is fed those recorded values. Later tests
 * use a session object that sets the layout, prepares the processor and feeds it from its own
 * generator. Seeds are fixed, so two runs see the same input as long as they ask for blocks of the
 * same shapes in the same order.
 */
#include <gtest/gtest.h>

#include "params/Marrowick_ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/ReferenceBlockProcessor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Set = juce::AudioChannelSet;

// The order is a contract: index p here is also index p of the lows, highs and positions in
// hostSession, of Step::values and of the raw values handed to the reference. The entries are
// addresses, so building this table does not read the strings and does not depend on when they are
// constructed.
const juce::String* const parameterIds[] { &marrowick::kParameter_Speed, &marrowick::kParameter_Wow,
                                           &marrowick::kParameter_Flutter, &marrowick::kParameter_Scrape,
                                           &marrowick::kParameter_Feedback, &marrowick::kParameter_Stereo,
                                           &marrowick::kParameter_Crosstalk, &marrowick::kParameter_Mix };

// Takes a value in the parameter's own units and sends it through the normalised 0 to 1 form that
// hosts use. That round trip can round, so a caller that needs the exact value in use has to read
// it back.
void setParameter (MarrowickTemplateAudioProcessor& p, const juce::String& id, float value)
{
    // The id must exist, since the pointer is dereferenced at once. A parameter of another type
    // makes the reference cast throw std::bad_cast, which ends the test instead of setting
    // something else.
    auto& parameter = dynamic_cast<juce::AudioParameterFloat&> (*p.getValueTreeState().getParameter (id));
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// ASSERT macros return from the enclosing function, so they need one that returns void; this
// helper makes one usable on behalf of the Session constructor. A refused layout is recorded as a
// failure, but only the helper returns early: its caller still goes on to prepare the processor.
void setLayout (MarrowickTemplateAudioProcessor& p, Set input, Set output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    ASSERT_TRUE (p.setBusesLayout (layout));
}

std::vector<float> history (const MarrowickTemplateAudioProcessor& p)
{
    std::vector<float> h;
    for (auto& e : p.envelopeHistory)
        h.push_back (e.load());
    return h;
}

// Compares representations, not values: 0.0 and -0.0 differ, and a NaN equals a NaN of the same
// bits, both unlike ==. The sizes are tested first because memcmp reads a.size() floats from both
// vectors.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// The whole state is one integer that wraps on overflow, so copying the object forks the sequence:
// the copy yields the numbers the original is about to yield. Tests use this to know a session's
// input before the session draws it.
struct Lcg
{
    unsigned state;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in
        // [0, 1) and cannot round up to 1. From state 0 the next state is 1013904223, which gives
        // 3960563 / 16777216, about 0.236.
        return static_cast<float> (state >> 8) / 16777216.0f;
    }
};

// Fills one channel after the other, so where a draw lands depends on the block length: two stereo
// blocks of 256 do not carry the same signal as one of 512. Channels that are only outputs draw as
// well. Values lie in [-0.5, 0.5).
void fillInput (juce::AudioBuffer<float>& buffer, Lcg& noise)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, noise.next() - 0.5f);
}

// One step of a host session: a block of n samples with the given channel counts, or a reset, or a new
// preparation (with a change of layout).
struct Step
{
    enum Kind
    {
        block,
        reset,
        prepare
    } kind;
    int n = 0, numIn = 2, numOut = 2;
    double rate = 48000.0;
    // Plain values in the order of parameterIds, read for block steps only, just as rate is read
    // for prepare steps only.
    float values[8] {};
};

// Builds the script up front so that both passes run identical steps. It covers three layouts and
// three sample rates, with resets and new preparations falling between blocks of running audio.
std::vector<Step> hostSession()
{
    std::vector<Step> steps;
    Lcg automation { 99 };
    // The ends of each range by index. A position from 0 to 1 is mapped between them: 0.2 for
    // Speed means 10 + 50 * 0.2 = 20, and 0.75 for Wow means -100 + 200 * 0.75 = 50.
    const float lows[] { 10, -100, 0, 0, 0, 0, 0, 0 }, highs[] { 60, 100, 100, 100, 50, 100, 100, 100 };
    float position[8] { 0.2f, 0.75f, 0.5f, 0.5f, 0.4f, 0.1f, 0.1f, 1.0f };
    int numIn = 2, numOut = 2;

    // Also stores the counts in numIn and numOut, from which the following blocks take their
    // shape, so their channels agree with the last preparation.
    const auto prepare = [&] (int in, int out, double rate) {
        numIn = in;
        numOut = out;
        Step s { Step::prepare };
        s.numIn = in;
        s.numOut = out;
        s.rate = rate;
        steps.push_back (s);
    };

    prepare (2, 2, 48000.0);
    // Repeats every 8 blocks and mixes full blocks with an empty one, a single sample and uneven
    // lengths. None exceeds the 512 announced at preparation, so slicing of oversized blocks is
    // left to its own test.
    const int sizes[] { 512, 512, 0, 333, 1, 512, 64, 500 };

    for (int b = 0; b < 420; ++b)
    {
        if (b == 60 || b == 200)
            steps.push_back ({ Step::reset });
        if (b == 61)
            steps.push_back ({ Step::block }); // an empty block right after the reset
        // Layout and rate stay as they were, so this tests a second preparation by itself, apart
        // from any change of format.
        if (b == 120)
            prepare (2, 2, 48000.0);
        if (b == 150)
            prepare (1, 2, 44100.0);
        if (b == 260)
            prepare (1, 1, 44100.0);
        if (b == 320)
            prepare (2, 2, 22050.0);

        Step s { Step::block };
        s.n = sizes[b % 8];
        s.numIn = numIn;
        s.numOut = numOut;

        // Host automation: every parameter moves a little every block, and now and then jumps to an end.
        for (int p = 0; p < 8; ++p)
        {
            position[p] += (automation.next() - 0.5f) * 0.1f;
            // In every run of 37 blocks the first eight each move one parameter to an end. Block
            // 37 sends Speed to its top because 37 is odd, and block 38 sends Wow to its bottom
            // because 38 is even.
            if (b % 37 == p)
                position[p] = b % 2 == 0 ? 0.0f : 1.0f;
            // The random walk and its steps of up to 0.05 would otherwise drift out of the range.
            position[p] = std::min (1.0f, std::max (0.0f, position[p]));
            s.values[p] = lows[p] + (highs[p] - lows[p]) * position[p];
        }
        // Held for a while, so that the smoothers settle and take their fill paths.
        if (b >= 380)
            std::copy (steps.back().values, steps.back().values + 8, s.values);

        // Pushed only after the copy above, so steps.back() there is still the previous block, and
        // blocks 380 to 419 all repeat the values of block 379. No reset or preparation is
        // inserted that late, so the last step is indeed a block.
        steps.push_back (s);
    }
    return steps;
}

// What one pass produced, joined over all blocks: the audio by block, then channel, then sample,
// and the histories as one full snapshot after each block.
struct Rendered
{
    std::vector<float> audio, histories;
};
} // namespace

// The processor's pass has to come first, because it supplies the raw parameter values that the
// reference's pass computes from.
TEST (BlockProcessing, GivesTheBitsOfTheStepByStepArithmeticThroughAHostSession)
{
    const auto steps = hostSession();
    std::vector<std::vector<float>> rawValues;
    Rendered processed, expected;
    size_t changedSamples = 0;

    {
        MarrowickTemplateAudioProcessor processor;
        Lcg noise { 1 };

        for (auto& step : steps)
        {
            if (step.kind == Step::prepare)
            {
                // Follows a host's order for a change of format: release, set the bus layout, then
                // prepare at the new rate.
                processor.releaseResources();
                setLayout (processor, step.numIn == 1 ? Set::mono() : Set::stereo(),
                           step.numOut == 1 ? Set::mono() : Set::stereo());
                processor.prepareToPlay (step.rate, 512);
                continue;
            }
            if (step.kind == Step::reset)
            {
                processor.reset();
                continue;
            }

            std::vector<float> raw;
            for (int p = 0; p < 8; ++p)
            {
                setParameter (processor, *parameterIds[p], step.values[p]);
                // Read back after the normalised round trip, so the reference computes from the
                // float the parameter tree really holds and a rounding in the conversion cannot
                // appear as a difference in the audio.
                raw.push_back (processor.getValueTreeState().getRawParameterValue (*parameterIds[p])->load());
            }
            rawValues.push_back (raw);

            juce::AudioBuffer<float> buffer (std::max (step.numIn, step.numOut), step.n);
            fillInput (buffer, noise);
            // A deep copy, taken now because processBlock writes its output over the input.
            const juce::AudioBuffer<float> input (buffer);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < step.n; ++i)
                    changedSamples += buffer.getSample (ch, i) != input.getSample (ch, i) ? 1 : 0;

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                processed.audio.insert (processed.audio.end(), buffer.getReadPointer (ch),
                                        buffer.getReadPointer (ch) + step.n);
            const auto h = history (processor);
            processed.histories.insert (processed.histories.end(), h.begin(), h.end());
        }
    }

    {
        ReferenceBlockProcessor reference;
        // The same seed as in the first pass. Both passes fill buffers of the same shapes in the
        // same order, so the reference receives the same samples.
        Lcg noise { 1 };
        size_t block = 0;

        for (auto& step : steps)
        {
            if (step.kind == Step::prepare)
            {
                reference.prepare (step.rate, 512);
                continue;
            }
            if (step.kind == Step::reset)
            {
                reference.reset();
                continue;
            }

            juce::AudioBuffer<float> buffer (std::max (step.numIn, step.numOut), step.n);
            fillInput (buffer, noise);
            // The index advances once for each block step, empty blocks included, which matches
            // the single push_back for each block in the first pass. Preparations and resets have
            // no entry.
            reference.process (buffer.getArrayOfWritePointers(), step.numIn, step.numOut, step.n,
                               rawValues[block++].data());

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                expected.audio.insert (expected.audio.end(), buffer.getReadPointer (ch),
                                       buffer.getReadPointer (ch) + step.n);
            expected.histories.insert (expected.histories.end(), reference.history, reference.history + 256);
        }
    }

    ASSERT_EQ (processed.audio.size(), expected.audio.size());
    EXPECT_TRUE (sameBits (processed.audio, expected.audio));
    EXPECT_TRUE (sameBits (processed.histories, expected.histories));

    // The session must really have run the effect, not passed the audio through.
    EXPECT_GT (changedSamples, processed.audio.size() * 3 / 4);
}

namespace
{
// A prepared processor with its parameters set, fed with blocks of its own noise.
struct Session
{
    explicit Session (double rate = 48000.0, int maxBlock = 512, Set input = Set::stereo(), Set output = Set::stereo())
    {
        setLayout (processor, input, output);
        processor.prepareToPlay (rate, maxBlock);
    }

    void set (const juce::String& id, float value) { setParameter (processor, id, value); }

    // Draws channels * n numbers, so two sessions stay comparable only while they are run with the
    // same shapes. Here n may exceed the prepared maximum and channels may be fewer than the
    // layout has; tests below rely on both.
    juce::AudioBuffer<float> run (int n, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, n);
        fillInput (buffer, noise);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer;
    }

    MarrowickTemplateAudioProcessor processor;
    // Every session starts from this seed, so two new ones get the same input and one can serve as
    // the control for the other.
    Lcg noise { 3 };
};
} // namespace

// The comparison is exact: at Mix 0 the wet part may not add even a rounding error. The glide
// starts from dry, as the next test shows, so no settling time is needed first.
TEST (BlockProcessing, MixZeroGivesTheInputBack)
{
    Session s;
    s.set (marrowick::kParameter_Mix, 0.0f);

    for (int block = 0; block < 20; ++block)
    {
        // Forked anew for each block, because run moves the session's generator on by 1024 draws.
        Lcg copy = s.noise;
        juce::AudioBuffer<float> input (2, 512);
        fillInput (input, copy);

        const auto output = s.run (512);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << block << " " << ch << " " << i;
    }
}

TEST (BlockProcessing, FirstBlockStartsDryAndGlidesTowardTheWet)
{
    // Without modulation and feedback the wet signal is the input 15.1 ms (666 samples) later, so during the
    // first block it is silence and the output is (1 - smoothed Mix) times the input.
    Session s (44100.0, 512);
    for (auto* id : { &marrowick::kParameter_Wow, &marrowick::kParameter_Flutter, &marrowick::kParameter_Scrape,
                      &marrowick::kParameter_Feedback })
        s.set (*id, 0.0f);

    // With a constant input of 1 and a silent wet signal, 1 minus the output is the smoothed Mix
    // itself.
    juce::AudioBuffer<float> ones (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (ones.getWritePointer (ch), 1.0f, 512);
    juce::MidiBuffer midi;
    s.processor.processBlock (ones, midi);

    // The share of the remaining distance that the smoother covers in each sample, about 5.7e-4
    // here. After sample i the smoothed Mix is 1 - (1 - c)^(i + 1): 5.7e-4 at i = 0 and about
    // 0.253 at i = 511.
    const double c = 1.0 - std::exp (-2.0 * 3.141592653589793 / (0.25 * 44100.0));
    for (int i = 0; i < 512; ++i)
    {
        // The closed form of the glide, to within the single-precision recurrence's rounding.
        EXPECT_NEAR (1.0f - ones.getSample (0, i), 1.0 - std::pow (1.0 - c, i + 1), 1e-5) << i;
        EXPECT_EQ (ones.getSample (1, i), ones.getSample (0, i));
    }
    // Pins the glide to a plain number, so a mistaken formula for c could not go unnoticed along
    // with the code it checks.
    EXPECT_NEAR (1.0f - ones.getSample (0, 511), 0.25, 0.01);
}

// The left channel is blended first, and the right one is then blended with the new left. At 50
// this gives L = 0.5 l + 0.5 r and R = 0.5 r + 0.5 L = 0.75 r + 0.25 l. At 100 the left becomes r,
// and the right, taking all of the new left, is r as well.
TEST (BlockProcessing, CrosstalkBlendsTheWetChannelsLeftFirst)
{
    // Three sessions, each on its engine's own draws, differ only in Crosstalk, which leaves the engine alone.
    const auto render = [] (float crosstalk) {
        Session s;
        s.set (marrowick::kParameter_Crosstalk, crosstalk);
        for (int block = 0; block < 200; ++block) // 2 s: every smoother settles
            s.run (512);
        return s.run (512);
    };

    const auto apart = render (0.0f);
    const auto half = render (50.0f);
    const auto full = render (100.0f);

    // A settled smoother rests where its step falls below half a rounding step: up to about 1e-4 short of its
    // target, which lets that much dry signal through and blends that much off.
    const float tolerance = 2e-4f;
    for (int i = 0; i < 512; ++i)
    {
        const float l = apart.getSample (0, i), r = apart.getSample (1, i);
        EXPECT_NEAR (half.getSample (0, i), 0.5f * l + 0.5f * r, tolerance) << i;
        EXPECT_NEAR (half.getSample (1, i), 0.75f * r + 0.25f * l, tolerance) << i;
        EXPECT_NEAR (full.getSample (0, i), r, tolerance) << i;
        EXPECT_NEAR (full.getSample (1, i), r, tolerance) << i;
    }
}

TEST (BlockProcessing, TwoInstancesSideBySideGiveTheSameOutput)
{
    // Each draws from its own engine's generator, whatever the other and the C library's rand do meanwhile.
    Session first, second;
    for (int block = 0; block < 200; ++block)
    {
        const auto a = first.run (512);
        // Disturbs the C library's generator between the two runs of each block, so an engine
        // drawing from rand would make the second output differ from the first.
        std::srand (static_cast<unsigned> (block));
        std::rand();
        const auto b = second.run (512);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), 512 * sizeof (float)), 0)
                << block << " " << ch;
    }
}

// Outside the one bad sample the two sessions must agree exactly, which shows that the value
// entered neither the delayed sound, nor the feedback, nor any state that lasts into later blocks.
TEST (BlockProcessing, ANonFiniteInputSampleReachesNoOtherOutputSample)
{
    struct LayoutCase
    {
        Set input, output;
    };
    struct SettingCase
    {
        const char* name;
        const juce::String* id;
        float value;
    };
    const LayoutCase layouts[] { { Set::mono(), Set::mono() }, { Set::mono(), Set::stereo() }, { Set::stereo(), Set::stereo() } };
    const SettingCase settings[] { { "defaults", nullptr, 0.0f },
                                   { "feedback at its top", &marrowick::kParameter_Feedback, 50.0f },
                                   { "mix 0", &marrowick::kParameter_Mix, 0.0f } };
    const float bads[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() };
    // Leaves 10240 samples of ordinary sound before the bad one and 19 whole blocks after it. The
    // wet signal lags by roughly 15 ms, some 725 samples at 48 kHz, so an echo of the bad sample
    // would be due in block 21, well within the stretch that is checked.
    constexpr int badBlock = 20, badSample = 100;

    for (auto& layout : layouts)
        for (auto& setting : settings)
            for (float bad : bads)
            {
                const int numIn = layout.input.size(), numOut = layout.output.size();
                SCOPED_TRACE (testing::Message() << numIn << " -> " << numOut << ", " << setting.name << ", " << bad);

                // The same session twice, once with the bad sample and once with silence in its place.
                Session withBad (48000.0, 512, layout.input, layout.output);
                Session withZero (48000.0, 512, layout.input, layout.output);
                if (setting.id != nullptr)
                {
                    withBad.set (*setting.id, setting.value);
                    withZero.set (*setting.id, setting.value);
                }

                for (int block = 0; block < 40; ++block)
                {
                    juce::AudioBuffer<float> a (std::max (numIn, numOut), 512), b (a.getNumChannels(), 512);
                    fillInput (a, withBad.noise);
                    fillInput (b, withZero.noise);
                    if (block == badBlock)
                        for (int ch = 0; ch < numIn; ++ch)
                        {
                            // Only real inputs are altered. From mono to stereo the second channel
                            // is not an input and keeps its noise.
                            a.setSample (ch, badSample, bad);
                            b.setSample (ch, badSample, 0.0f);
                        }

                    const juce::AudioBuffer<float> input (a);
                    juce::MidiBuffer midi;
                    withBad.processor.processBlock (a, midi);
                    withZero.processor.processBlock (b, midi);

                    for (int ch = 0; ch < numOut; ++ch)
                        for (int i = 0; i < 512; ++i)
                        {
                            const float x = a.getSample (ch, i);
                            if (block == badBlock && i == badSample)
                            {
                                // The dry path carries the host's input as it is.
                                ASSERT_FALSE (std::isfinite (x)) << ch;
                                continue;
                            }
                            ASSERT_TRUE (std::isfinite (x)) << block << " " << ch << " " << i;
                            ASSERT_EQ (x, b.getSample (ch, i)) << block << " " << ch << " " << i;
                        }

                    // At Mix 0 even the bad sample must come through bit for bit, which takes
                    // memcmp because a NaN does not compare equal to itself. From mono to stereo,
                    // min (ch, numIn - 1) compares both outputs with input 0.
                    if (setting.id == &marrowick::kParameter_Mix)
                        for (int ch = 0; ch < numOut; ++ch)
                            ASSERT_EQ (std::memcmp (a.getReadPointer (ch), input.getReadPointer (std::min (ch, numIn - 1)),
                                                    512 * sizeof (float)),
                                       0)
                                << block << " " << ch;
                }
            }
}

// The buffer has one channel more than the layout and goes through ten times without being
// refilled, so a change made to channel 1 in one pass stays there to be found.
TEST (BlockProcessing, MonoToMonoTouchesOnlyChannelZero)
{
    Session s (48000.0, 512, Set::mono(), Set::mono());
    juce::AudioBuffer<float> buffer (2, 512);
    fillInput (buffer, s.noise);
    const juce::AudioBuffer<float> before (buffer);
    juce::MidiBuffer midi;

    for (int block = 0; block < 10; ++block)
        s.processor.processBlock (buffer, midi);

    int changed = 0;
    for (int i = 0; i < 512; ++i)
    {
        EXPECT_EQ (buffer.getSample (1, i), before.getSample (1, i));
        changed += buffer.getSample (0, i) != before.getSample (0, i) ? 1 : 0;
    }
    EXPECT_GT (changed, 500);
}

TEST (BlockProcessing, MonoToStereoWritesBothChannelsFromTheLeftInput)
{
    Session s (48000.0, 512, Set::mono(), Set::stereo());
    // Both are switched off for the comparison of the channels: a stereo offset would make them
    // differ by design, and crosstalk would blend a difference away.
    s.set (marrowick::kParameter_Stereo, 0.0f);
    s.set (marrowick::kParameter_Crosstalk, 0.0f);

    for (int block = 0; block < 50; ++block)
    {
        // The fill covers both channels before channel 1 is overwritten with 1000. That is 2000
        // times the peak of the noise, so even a hundred-thousandth of it reaching one output
        // would break the 1e-3 tolerance.
        juce::AudioBuffer<float> buffer (2, 512);
        fillInput (buffer, s.noise);
        for (int i = 0; i < 512; ++i)
            buffer.setSample (1, i, 1000.0f); // not an input: cleared first
        juce::MidiBuffer midi;
        s.processor.processBlock (buffer, midi);

        // With no stereo offset both channels carry the same signal, to within rounding: the read positions may
        // differ by a rounding step (2.4e-4 samples) on noise that moves by up to 1 per sample.
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (buffer.getSample (1, i), buffer.getSample (0, i), 1e-3f) << block << " " << i;
    }
}

TEST (BlockProcessing, HistoryTakesAnEntryEvery800SamplesAt48k)
{
    Session s (48000.0, 512);
    // Counts the non-zero entries, which works because the history starts as zeros and the noise
    // leaves a non-zero level at each entry. An appended 0 would not be counted.
    const auto entries = [&s] {
        int count = 0;
        for (auto& e : s.processor.envelopeHistory)
            count += e.load() != 0.0f ? 1 : 0;
        return count;
    };

    EXPECT_EQ (entries(), 0);

    // Stream samples 0, 800, 1600, 2400: blocks 1, 2, 4 and 5.
    const int expected[] { 1, 2, 2, 3, 4, 4 };
    // The third block covers samples 1024 to 1535, which hold no multiple of 800, and the sixth
    // ends at 3071, before 3200, so the count stands still in both.
    for (int count : expected)
    {
        s.run (512);
        EXPECT_EQ (entries(), count);
    }

    // An empty block appends nothing; after a reset the next sample is appended.
    s.run (0);
    EXPECT_EQ (entries(), 4);
    s.processor.reset();
    // The stream is at sample 3072 and the next entry would be due at 3200. A fifth entry from a
    // single sample therefore shows that the reset restarted the spacing, while the four older
    // entries stayed.
    s.run (1);
    EXPECT_EQ (entries(), 5);
    EXPECT_EQ (s.processor.envelopeHistory[0].load(), 0.0f);

    // Preparing again clears the history.
    s.processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (entries(), 0);
}

TEST (BlockProcessing, EmptyBlockLeavesTheBufferAlone)
{
    Session s;
    s.run (512);
    const auto before = history (s.processor);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    s.processor.processBlock (empty, midi);

    // With no samples to compare, the history is where an effect of the empty block would show.
    EXPECT_TRUE (sameBits (history (s.processor), before));
}

TEST (BlockProcessing, WithoutPreparationTheAudioPassesUntouched)
{
    MarrowickTemplateAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 256);
    Lcg noise { 8 };
    fillInput (buffer, noise);
    const juce::AudioBuffer<float> before (buffer);
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);
    // Releasing without a preparation must not make the processor count as prepared, hence a
    // second pass after it.
    processor.releaseResources();
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), before.getSample (ch, i));
    // The newest entry sits at index 255, so zero there means that neither pass appended one.
    EXPECT_EQ (processor.envelopeHistory[255].load(), 0.0f);
}

TEST (BlockProcessing, ReleaseResourcesKeepsTheBuffers)
{
    Session a;
    a.run (512);
    a.processor.releaseResources();
    const auto afterRelease = a.run (512);

    // The control: the same two blocks without the release. The wet signal lags by more than the
    // 10.7 ms of one block, so the second block plays sound stored during the first, and would
    // differ if the release had cleared it.
    Session b;
    b.run (512);
    const auto straight = b.run (512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (afterRelease.getSample (ch, i), straight.getSample (ch, i));
}

TEST (BlockProcessing, OversizedBlocksGoInSlicesThatFit)
{
    struct SliceCase
    {
        int prepared, block;
        std::vector<int> slices;
    };
    // A slice is as long as the prepared size, but at most 16384: 1500 = 512 + 512 + 476, while
    // 40000 = 16384 + 16384 + 7232 even though 40000 was announced.
    const SliceCase cases[] { { 512, 1500, { 512, 512, 476 } }, { 40000, 40000, { 16384, 16384, 7232 } } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        Session whole (48000.0, c.prepared);
        const auto one = whole.run (c.block);

        Session sliced (48000.0, c.prepared);
        // The input is drawn whole and then cut. Since fillInput goes channel by channel, letting
        // the session draw each slice would put the numbers in other places than in the single
        // large block.
        Lcg noise = sliced.noise;
        juce::AudioBuffer<float> input (2, c.block);
        fillInput (input, noise);

        int start = 0;
        for (int n : c.slices)
        {
            juce::AudioBuffer<float> part (2, n);
            for (int ch = 0; ch < 2; ++ch)
                part.copyFrom (ch, 0, input, ch, start, n);
            juce::MidiBuffer midi;
            sliced.processor.processBlock (part, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (one.getSample (ch, start + i), part.getSample (ch, i)) << ch << " " << start + i;
            start += n;
        }
        EXPECT_TRUE (sameBits (history (whole.processor), history (sliced.processor)));
    }
}

TEST (BlockProcessing, AnUnusableRateLeavesTheProcessorUnpreparedUntilAUsableOne)
{
    const double rates[] { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 1.0e9, 4.0e9,
                           std::numeric_limits<double>::infinity() };

    for (auto rate : rates)
    {
        SCOPED_TRACE (rate);
        Session s (rate);
        Lcg noise = s.noise;
        juce::AudioBuffer<float> input (2, 512);
        fillInput (input, noise);

        const auto output = s.run (512);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (output.getReadPointer (ch), input.getReadPointer (ch), 512 * sizeof (float)), 0);
        EXPECT_EQ (s.processor.envelopeHistory[255].load(), 0.0f);

        s.processor.prepareToPlay (48000.0, 512);
        // These samples include positions 0 and 800, where entries are due, so a non-zero newest
        // entry shows that the second preparation took effect.
        s.run (1600);
        EXPECT_NE (s.processor.envelopeHistory[255].load(), 0.0f);
    }
}

// An announced size of 1 sends the 300 samples through one at a time. Sizes 0 and -7 must give the
// same bits, since slices of no length would make no progress.
TEST (BlockProcessing, AnAnnouncedBlockSizeBelowOneIsTakenAsOne)
{
    std::srand (41);
    Session one (48000.0, 1);
    const auto expected = one.run (300);

    for (int announced : { 0, -7 })
    {
        SCOPED_TRACE (announced);
        std::srand (41);
        Session s (48000.0, announced);
        const auto output = s.run (300);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (output.getReadPointer (ch), expected.getReadPointer (ch), 300 * sizeof (float)), 0);
        EXPECT_TRUE (sameBits (history (s.processor), history (one.processor)));
    }
}

TEST (BlockProcessing, ABufferWithFewerChannelsThanTheLayoutRunsOnTheChannelsItHas)
{
    std::srand (43);
    Session mono (48000.0, 512, Set::mono(), Set::mono());
    // The yardstick: with one channel in the buffer, the wider layouts must give the same output
    // and history as mono to mono.
    const auto expected = mono.run (512, 1);

    struct LayoutCase
    {
        const char* what;
        Set input, output;
    };
    const LayoutCase cases[] { { "stereo->stereo", Set::stereo(), Set::stereo() },
                               { "mono->stereo", Set::mono(), Set::stereo() } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::srand (43);
        Session s (48000.0, 512, c.input, c.output);

        const auto output = s.run (512, 1);
        EXPECT_EQ (std::memcmp (output.getReadPointer (0), expected.getReadPointer (0), 512 * sizeof (float)), 0);
        EXPECT_TRUE (sameBits (history (s.processor), history (mono.processor)));

        // no channel at all: nothing to process, nothing touched
        juce::AudioBuffer<float> none (0, 512);
        juce::MidiBuffer midi;
        s.processor.processBlock (none, midi);
        // Had the 512 samples been processed, the stream would have passed the entry due at sample
        // 800, so an unchanged history shows that the block was skipped.
        EXPECT_TRUE (sameBits (history (s.processor), history (mono.processor)));
    }
}
