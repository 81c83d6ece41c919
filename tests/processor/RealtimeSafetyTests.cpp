/*
 * Checks that processBlock neither allocates nor locks, and that prepareToPlay survives running
 * out of memory. AudioThreadProbe does the counting, and it can also make a chosen allocation
 * fail. The first test shows that the probe notices allocations and locks, which gives the zeros
 * expected in the second their meaning. The third counts the allocations of one preparation, then
 * repeats it with each of them failing in turn.
 */
#include <gtest/gtest.h>

#include "params/Marrowick_ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/AudioThreadProbe.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Addresses rather than copies, since strings defined in another source file may not be
// constructed yet when this array is initialised.
const juce::String* const parameterIds[] { &marrowick::kParameter_Speed, &marrowick::kParameter_Wow,
                                           &marrowick::kParameter_Flutter, &marrowick::kParameter_Scrape,
                                           &marrowick::kParameter_Stereo, &marrowick::kParameter_Feedback,
                                           &marrowick::kParameter_Crosstalk, &marrowick::kParameter_Mix };

struct Counts
{
    int allocations = 0, locks = 0;
};

// Runs fn on a thread of its own, counting only what fn itself does there.
template <typename Fn>
Counts countOnAudioThread (Fn&& fn)
{
    Counts counts;
    // fn receives a function that wraps the code to be measured. Whatever fn does outside that
    // wrapper, such as making buffers or setting parameters, stays uncounted, and the totals of
    // repeated wrapped calls add up.
    std::thread audio ([&] {
        fn ([&] (auto&& probed) {
            AudioThreadProbe::start();
            probed();
            AudioThreadProbe::stop();
            counts.allocations += AudioThreadProbe::allocations();
            counts.locks += AudioThreadProbe::locks();
        });
    });
    // The thread writes to counts by reference, so it must end before counts is returned.
    audio.join();
    return counts;
}
} // namespace

TEST (RealtimeSafety, TheProbeSeesAnAllocationAndALock)
{
    std::mutex mutex;
    const auto counts = countOnAudioThread ([&] (auto&& probe) {
        probe ([&] {
            std::vector<float> scratch (16);
            std::lock_guard<std::mutex> lock (mutex);
            // The volatile pointer keeps the compiler from removing the unused malloc and free
            // pair.
            void* volatile raw = std::malloc (8);
            std::free (raw);
            // Adds the second expected lock, as the C library's rand guards its shared state with
            // one.
            [[maybe_unused]] volatile int draw = std::rand();
        });
    });

    // The vector and the malloc make two; a library may allocate more, so this is a lower bound.
    EXPECT_GE (counts.allocations, 2);
    if (AudioThreadProbe::countsLocks())
        EXPECT_EQ (counts.locks, 2);
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothingAndTakesNoLockUnderAutomation)
{
    MarrowickTemplateAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& tree = processor.getValueTreeState();

    const auto counts = countOnAudioThread ([&] (auto&& probe) {
        // The block size as prepared, a shorter one, an empty one and one beyond the prepared 512
        // samples.
        juce::AudioBuffer<float> buffers[] { juce::AudioBuffer<float> (2, 512), juce::AudioBuffer<float> (2, 37),
                                             juce::AudioBuffer<float> (2, 0), juce::AudioBuffer<float> (2, 1300) };
        juce::MidiBuffer midi;
        // A fixed seed, so that each run sees the same automation and audio.
        juce::Random random (4);

        for (int block = 0; block < 3000; ++block)
        {
            // The host's automation, as its wrapper delivers it before each block (the wrapper's own locks are
            // not ours to count).
            for (auto* id : parameterIds)
                tree.getParameter (*id)->setValueNotifyingHost (random.nextFloat());

            // Six blocks in seven use the prepared size, and each seventh takes the next odd one:
            // block 0 has 37 samples, block 7 none, block 14 has 1300, block 21 has 37 again.
            auto& buffer = buffers[block % 7 == 0 ? 1 + (block / 7) % 3 : 0];
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            probe ([&] { processor.processBlock (buffer, midi); });
        }
    });

    EXPECT_EQ (counts.allocations, 0);
    // The allocation check has already run by now, so the skip gives up the lock check alone.
    if (! AudioThreadProbe::countsLocks())
        GTEST_SKIP() << "locks are not counted on this platform";
    EXPECT_EQ (counts.locks, 0);
}

TEST (RealtimeSafety, AFailedAllocationInPrepareLeavesTheAudioUntouched)
{
    // Count the allocations a preparation makes, then let each one fail in turn.
    int allocationsInPrepare = 0;
    {
        MarrowickTemplateAudioProcessor processor;
        // A number far beyond any real count arms the counter without making anything fail.
        AudioThreadProbe::failAllocation (1 << 30);
        processor.prepareToPlay (48000.0, 512);
        allocationsInPrepare = AudioThreadProbe::allocationsSinceFailureArmed();
        AudioThreadProbe::failAllocation (-1);
    }
    // Guards the loop below: a probe that counted nothing would leave it with no rounds, and the
    // test would pass without testing.
    ASSERT_GE (allocationsInPrepare, 15 + 9 + 3);
    RecordProperty ("allocationsInPrepare", allocationsInPrepare);

    for (int failing = 0; failing < allocationsInPrepare; ++failing)
    {
        SCOPED_TRACE (failing);
        MarrowickTemplateAudioProcessor processor;
        // A good preparation with other settings comes first, so the failing one meets a processor
        // that still holds buffers and state from before.
        processor.prepareToPlay (44100.0, 256);

        // The index counts from zero, so 0 fails the first allocation and the last round fails the
        // last one.
        AudioThreadProbe::failAllocation (failing);
        processor.prepareToPlay (48000.0, 512);
        AudioThreadProbe::failAllocation (-1);

        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 512; ++i)
        {
            // A ramp on the left and a constant on the right, so that swapped, cleared or scaled
            // channels would show.
            buffer.setSample (0, i, 0.001f * static_cast<float> (i));
            buffer.setSample (1, i, -0.5f);
        }
        const juce::AudioBuffer<float> before (buffer);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), before.getSample (ch, i));

        // The next preparation that gets its memory processes again.
        processor.prepareToPlay (48000.0, 512);
        // The buffer still holds the untouched input here, so a last right sample other than -0.5
        // shows that processing is back.
        processor.processBlock (buffer, midi);
        EXPECT_NE (buffer.getSample (1, 511), -0.5f);
    }
}
