/*
 * Saves and restores the processor's state as a host does, and checks the byte layout of the
 * block, which blocks a restore accepts and what it leaves alone. Helpers build raw blocks, intact
 * or damaged in one place. A test restores one into a new processor and then compares the
 * parameter values, the preset path and the number of change messages. Those messages arrive
 * through the message loop, so it has to run before they are counted.
 */
#include <gtest/gtest.h>

#include "params/Marrowick_ProductConstants.h"
#include "processor/PluginProcessor.h"
#include "tests/JuceAssertions.h"
#include "tests/MessageLoop.h"

#include <cmath>
#include <vector>

namespace
{
// A ChangeBroadcaster delivers from the message loop and merges messages that are still pending,
// so several sent before the loop runs count as one.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct Instance
{
    Instance() { processor.getPresetManager().addChangeListener (&changes); }
    // Needed because changes is declared after the processor and so is destroyed before it; the
    // preset manager would be left with a pointer to a dead listener.
    ~Instance() { processor.getPresetManager().removeChangeListener (&changes); }

    // Uses the processor's own parameter order, the same that set indexes: 0 is Speed and 7 is
    // Mix.
    std::vector<float> values()
    {
        std::vector<float> result;
        for (auto* p : processor.getParameters())
            result.push_back (dynamic_cast<juce::AudioParameterFloat&> (*p).get());
        return result;
    }

    void set (int index, float v)
    {
        auto& p = dynamic_cast<juce::AudioParameterFloat&> (*processor.getParameters()[index]);
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }

    juce::String path() { return processor.getPresetManager().getPresetPath(); }

    void restore (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Lets pending messages arrive, then returns the count and clears it, so each call reports
    // what came since the one before.
    int takeChanges()
    {
        runMessageLoop (30);
        return std::exchange (changes.count, 0);
    }

    MarrowickTemplateAudioProcessor processor;
    ChangeCounter changes;
};

// A state block around the given text, with the length field set as asked (by default the text's length).
juce::MemoryBlock block (const juce::String& text, juce::int64 length = -1, juce::uint32 magic = 0x21324356)
{
    // writeInt is little-endian, so the default magic becomes the bytes 56 43 32 21, which read
    // "VC2!". With the length and the closing zero, a block is 9 bytes longer than its text.
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    // The 64-bit argument lets a test pass 0xfffffff0, which is stored as -16, while a plain -1
    // still stands for the text's own length.
    out.writeInt ((int) (length >= 0 ? length : (juce::int64) text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The block of head + tail with the first byte of the tail replaced.
juce::MemoryBlock withByteAfter (const juce::String& head, const juce::String& tail, char byte)
{
    // The byte is swapped in after the block is built, so the length field still covers the whole
    // text. A zero placed in the string itself would end it there and shorten the length too.
    auto data = block (head + tail);
    data[8 + head.getNumBytesAsUTF8()] = byte;
    return data;
}

const char* const validState = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Marrowick presetPath=\"/x/Y.mwk\">"
                               "<Parameters><PARAM id=\"Mix\" value=\"25.0\"/></Parameters></Marrowick>";
} // namespace

TEST (HostState, BlockOfANewProcessorHoldsDefaultsAndTheDefaultPreset)
{
    Instance instance;
    const auto data = instance.save();
    const auto* bytes = static_cast<const char*> (data.getData());

    ASSERT_GT (data.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length leaves out the 8 bytes of header and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) data.getSize() - 9);
    EXPECT_EQ (bytes[data.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) data.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Marrowick presetPath=\""
                                  + marrowick::kDefaultPresetPath + "\"><Parameters><PARAM id=\""))
        << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    Instance target;
    // Moves Mix off its default of 100 first, since otherwise a restore that did nothing would
    // pass as well.
    target.set (7, 25.0f);
    target.restore (data);
    EXPECT_EQ (target.values(), (std::vector<float> { 20, 50, 50, 50, 10, 20, 10, 100 }));
}

TEST (HostState, RoundTripGivesTheSameValuesAndPresetPath)
{
    Instance source;
    // Each value is a binary fraction of its range, such as 22.5 between 10 and 60, which is 0.25.
    // The conversion to 0 to 1 and back is then exact, and the values can be compared for
    // equality.
    const float values[] { 22.5f, -50.0f, 25.0f, 75.0f, 25.0f, 12.5f, 75.0f, 25.0f };
    for (int i = 0; i < 8; ++i)
        source.set (i, values[i]);
    source.processor.getPresetManager().setPresetPath ("/Presets/User/Missing One.mwk");

    // Saved at once after the changes, before the tree's timer has copied them into its state.
    const auto data = source.save();

    Instance target;
    target.restore (data);
    EXPECT_EQ (target.values(), std::vector<float> (std::begin (values), std::end (values)));
    EXPECT_EQ (target.path(), "/Presets/User/Missing One.mwk");
    EXPECT_EQ (target.takeChanges(), 1);
}

TEST (HostState, MalformedBlocksChangeNothing)
{
    const juce::String valid (validState);
    const juce::String unclosed ("<Marrowick presetPath=\"/x/Y.mwk\">");
    // These two checks show that the zero-byte case below turns on the cut alone: the full text
    // parses, and the part before the X does not.
    ASSERT_NE (juce::parseXML (unclosed + "X</Marrowick>"), nullptr);
    ASSERT_EQ (juce::parseXML (unclosed), nullptr);
    auto wrongMagic = block (valid, -1, 0x21324357);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    // The length of 60 ends the valid text right after the attribute name presetPath: 38
    // characters of declaration, a space, and 21 of the root element. The magic 0x21324357 changes
    // only the first byte, from V to W.
    const Case cases[] {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (block (valid).getData(), 8) },
        { "wrong magic", wrongMagic },
        { "length 0", block (valid, 0) },
        { "negative length", block (valid, 0xfffffff0) },
        { "empty text", block ("") },
        { "not XML", block ("presetPath=/x/Y.mwk") },
        { "text cut by its length", block (valid, 60) },
        { "text cut by a zero byte", withByteAfter (unclosed, "X</Marrowick>", 0) },
        { "text that is not UTF-8", withByteAfter ("<Marrowick presetPath=\"/x/", "X", (char) 0xf0) },
        { "a processing instruction inside the root", block (valid.replace ("<Parameters>", "<?pi?>text<Parameters>")) },
        { "text ending inside a character reference", block ("<Marrowick presetPath=\"/x/Y.mwk\">&#x0") },
        { "root in other case", block (valid.replace ("Marrowick", "marrowick")) },
        { "other root", block (valid.replace ("Marrowick", "Acme")) },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Instance instance;
        // Differs from the default of 20, so a restore that merely fell back to defaults would be
        // noticed too.
        instance.set (0, 35.0f);
        const auto before = instance.values();
        // Discards messages from the setup, so the count below belongs to the restore alone.
        instance.takeChanges();

        // JUCE's parser steps past the end of a text cut inside a reference, onto the padding the store adds
        allowingJuceAssertionsFrom ({ "juce_CharPointer_UTF8.h" }, [&] { instance.restore (c.data); });
        EXPECT_EQ (instance.values(), before);
        EXPECT_EQ (instance.path(), marrowick::kDefaultPresetPath);
        EXPECT_EQ (instance.takeChanges(), 0);
    }
}

TEST (HostState, AcceptedBlocksApplyTreeAndPathApart)
{
    const juce::String valid (validState);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        float mix;
        const char* path;
    };
    // A null path marks a block with no path or an empty one: the default stays and no message is
    // sent. A block without parameters still sets its path and leaves Mix at 100, and a length
    // beyond the block is read as reaching its end.
    const Case cases[] {
        { "whole", block (valid), 25.0f, "/x/Y.mwk" },
        { "length beyond the block", block (valid, 100000), 25.0f, "/x/Y.mwk" },
        { "no parameter element", block ("<Marrowick presetPath=\"/x/Gone.mwk\"/>"), 100.0f, "/x/Gone.mwk" },
        { "no preset path", block (valid.replace (" presetPath=\"/x/Y.mwk\"", "")), 25.0f, nullptr },
        { "empty preset path", block (valid.replace ("/x/Y.mwk", "")), 25.0f, nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Instance instance;
        instance.restore (c.data);
        EXPECT_EQ (instance.values()[7], c.mix);
        EXPECT_EQ (instance.path(), c.path != nullptr ? juce::String (c.path) : marrowick::kDefaultPresetPath);
        EXPECT_EQ (instance.takeChanges(), c.path != nullptr ? 1 : 0);
    }
}

TEST (HostState, NonFiniteValuesNeverReachProcessing)
{
    Instance instance;
    instance.restore (block ("<Marrowick presetPath=\"/x/Y.mwk\"><Parameters>"
                             "<PARAM id=\"Speed\" value=\"nan\"/><PARAM id=\"Wow\" value=\"nan\"/>"
                             "<PARAM id=\"Flutter\" value=\"inf\"/><PARAM id=\"Scrape\" value=\"-inf\"/>"
                             "<PARAM id=\"Stereo\" value=\"nan\"/><PARAM id=\"Feedback\" value=\"nan\"/>"
                             "<PARAM id=\"Crosstalk\" value=\"nan\"/><PARAM id=\"Mix\" value=\"nan\"/>"
                             "</Parameters></Marrowick>"));

    // NaN and -inf take the start of the parameter's range, +inf its end.
    EXPECT_EQ (instance.values(), (std::vector<float> { 10, -100, 100, 0, 0, 0, 0, 0 }));
    for (auto* id : { "Speed", "Wow", "Mix" })
        EXPECT_TRUE (std::isfinite (instance.processor.getValueTreeState().getRawParameterValue (id)->load())) << id;

    // 200 blocks of 256 are 51200 samples, a little over a second at 48 kHz, which gives a bad
    // value time to surface through the delay and the smoothers.
    constexpr int blockSize = 256;
    instance.processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < 200; ++b)
    {
        // The phase is counted over all blocks, so the sine runs on without a jump at block
        // borders.
        for (int i = 0; i < blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (b * blockSize + i)));

        instance.processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "block " << b << " sample " << i;
    }
}
