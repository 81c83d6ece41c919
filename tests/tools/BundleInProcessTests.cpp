/*
 * Renders a sine through the built VST3 bundle and compares the results bit by bit. loadPrepared
 * gives a ready instance, processBlock pushes one block through it, and render joins both for a
 * whole run. Between renders or blocks the tests reseed and draw from the C library's rand, whose
 * state belongs to the whole process, so a plug-in that used it would give different output.
 */
#include <gtest/gtest.h>

#include "tools/PluginLoader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The bundle loaded into this process through JUCE's VST3 hosting, as a DAW loads it, beside whatever else the
// process does with the C library's rand.
namespace
{
constexpr int blockSize = 512, numBlocks = 188; // about 2 s at 48 kHz

std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
{
    juce::VST3PluginFormat format;
    dravikhost::LoadedPlugin plugin;
    // A non-fatal check, because the function has to return a value; after a failed load the
    // caller gets a null instance.
    const auto error = dravikhost::loadPlugin (format, DRAVIK_BUNDLE_PATH, plugin);
    EXPECT_TRUE (error.isEmpty()) << error;

    if (plugin.instance != nullptr)
    {
        plugin.instance->setNonRealtime (true);
        plugin.instance->prepareToPlay (48000.0, blockSize);
    }
    return std::move (plugin.instance);
}

// One block of a 440 Hz stereo sine through the plug-in, appended to output.
void processBlock (juce::AudioPluginInstance& plugin, int block, std::vector<float>& output)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        // Time is counted from the start of the render, so the sine runs on without a jump between
        // blocks: block 1 starts at sample 512.
        const auto t = static_cast<double> (block * blockSize + i) / 48000.0;
        const auto x = static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * t));
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }

    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);

    // Each block adds 512 left samples and then 512 right ones, not interleaved.
    for (int ch = 0; ch < 2; ++ch)
        output.insert (output.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
}

std::vector<float> render()
{
    std::vector<float> output;
    if (auto plugin = loadPrepared())
        for (int block = 0; block < numBlocks; ++block)
            processBlock (*plugin, block, output);
    return output;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // The size comparison comes first, so memcmp can't read past the shorter vector. Comparing
    // bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

void drawFromTheCLibrary (unsigned seed)
{
    std::srand (seed);
    for (int i = 0; i < 1000; ++i)
        std::rand();
}
} // namespace

TEST (BundleInProcess, RendersTheSameBitsWhateverTheHostDidWithRand)
{
    const auto first = render();
    // Also catches a failed load: two empty renders would otherwise count as equal.
    ASSERT_EQ (first.size(), static_cast<size_t> (2 * blockSize * numBlocks));

    drawFromTheCLibrary (4242);
    const auto second = render();

    EXPECT_TRUE (sameBits (first, second));
}

TEST (BundleInProcess, TwoInstancesSideBySideGiveTheSameOutput)
{
    auto a = loadPrepared(), b = loadPrepared();
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    std::vector<float> outA, outB;
    for (int block = 0; block < numBlocks; ++block)
    {
        processBlock (*a, block, outA);
        // Falls between the two instances and has a new seed for each block, so a and b never find
        // rand in the same state.
        drawFromTheCLibrary (static_cast<unsigned> (block));
        processBlock (*b, block, outB);
    }

    EXPECT_TRUE (sameBits (outA, outB));
    // A third instance, loaded after the others have run, must match as well.
    EXPECT_TRUE (sameBits (outA, render()));
}
