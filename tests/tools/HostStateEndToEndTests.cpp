#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#include "tests/tools/HostRun.h"

// The plug-in's state through a real VST3 host: dravik-host saves and loads JUCE's host state, in which the
// component's state (the plug-in's own block) sits base64-encoded under "IComponent".
namespace
{
class HostStateEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // The "value" lines of one run of the host; the run must succeed.
    juce::StringArray run (juce::StringArray arguments)
    {
        const auto host = runHost (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_EQ (host.exitCode, 0) << host.output;

        juce::StringArray lines, values;
        lines.addLines (host.output);
        for (auto& line : lines)
            if (line.startsWith ("value "))
                values.add (line);
        return values;
    }

    juce::File file (const char* name) const { return folder.getChildFile (name); }

    // A host state file that carries the given plug-in block as the component's state.
    juce::File writeHostState (const char* name, const juce::MemoryBlock& pluginBlock)
    {
        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (hostState, data);

        const auto result = file (name);
        EXPECT_TRUE (result.replaceWithData (data.getData(), data.getSize()));
        return result;
    }

    juce::File writeHostState (const char* name, const juce::XmlElement& pluginXml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (pluginXml, block);
        return writeHostState (name, block);
    }

    // The component's state inside a host state file, empty if there is none.
    static juce::MemoryBlock componentStateIn (const juce::File& hostStateFile)
    {
        juce::MemoryBlock data, component;
        if (! hostStateFile.loadFileAsData (data))
            return {};

        auto hostState = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
        if (hostState == nullptr || ! component.fromBase64Encoding (hostState->getChildElementAllSubText ("IComponent", {})))
            return {};

        return component;
    }

    // The plug-in's state XML inside a host state file.
    static std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::File& hostStateFile)
    {
        const auto component = componentStateIn (hostStateFile);
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }

    const juce::String bundle { DRAVIK_BUNDLE_PATH };
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("dravik-state-e2e-" + juce::Uuid().toString());
};
} // namespace

TEST_F (HostStateEndToEnd, StateRestoredInAFreshInstanceGivesTheSameValuesAndPresetPath)
{
    const auto saved = run ({ "info", bundle, "--set", "Speed=30", "--set", "Wow=-25", "--set", "Feedback=40",
                              "--set", "Mix=60", "--save-state", file ("a.state").getFullPathName() });

    // The host cannot load a preset, so the path that a preset load would leave is put into the saved block.
    auto state = pluginStateIn (file ("a.state"));
    ASSERT_NE (state, nullptr);
    state->setAttribute ("presetPath", "/Presets/User/Mine.mwk");
    const auto withPreset = writeHostState ("b.state", *state);

    const auto restored = run ({ "info", bundle, "--load-state", withPreset.getFullPathName(),
                                 "--save-state", file ("c.state").getFullPathName() });
    EXPECT_EQ (restored, saved);
    ASSERT_EQ (saved.size(), 9) << saved.joinIntoString ("\n");
    EXPECT_TRUE (saved[0].startsWith ("value 0: Speed = \"30.0 RPM\"")) << saved[0];

    auto again = pluginStateIn (file ("c.state"));
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (again->isEquivalentTo (state.get(), false)) << again->toString();
    EXPECT_EQ (again->getStringAttribute ("presetPath"), "/Presets/User/Mine.mwk");
}

TEST_F (HostStateEndToEnd, GarbageBlocksChangeNothing)
{
    const auto defaults = run ({ "info", bundle, "--save-state", file ("defaults.state").getFullPathName() });
    const auto defaultState = pluginStateIn (file ("defaults.state"));
    ASSERT_NE (defaultState, nullptr);

    juce::MemoryBlock noise (3000);
    juce::Random (20261227).fillBitsRandomly (noise.getData(), noise.getSize());
    // A length beyond the block, cutting the text; text that is not XML.
    const char cutText[] = "VC2!\xff\0\0\0<Marrowick presetPath=\"/x/";
    const char notXmlText[] = "VC2!\x13\0\0\0presetPath=/x/Y.mwk\0";
    juce::MemoryBlock cutShort (cutText, sizeof (cutText) - 1);
    juce::MemoryBlock notXml (notXmlText, sizeof (notXmlText) - 1);

    for (auto* block : { &noise, &cutShort, &notXml })
    {
        const auto garbage = writeHostState ("garbage.state", *block);
        const auto values = run ({ "info", bundle, "--load-state", garbage.getFullPathName(),
                                   "--save-state", file ("after.state").getFullPathName() });
        EXPECT_EQ (values, defaults);

        const auto after = pluginStateIn (file ("after.state"));
        ASSERT_NE (after, nullptr);
        EXPECT_TRUE (after->isEquivalentTo (defaultState.get(), false)) << after->toString();
    }
}

TEST_F (HostStateEndToEnd, StateWithNonFiniteValuesRendersFiniteAudio)
{
    auto state = juce::parseXML ("<Marrowick presetPath=\"/x/Y.mwk\"><Parameters>"
                                 "<PARAM id=\"Speed\" value=\"nan\"/><PARAM id=\"Wow\" value=\"nan\"/>"
                                 "<PARAM id=\"Flutter\" value=\"inf\"/><PARAM id=\"Scrape\" value=\"-inf\"/>"
                                 "<PARAM id=\"Stereo\" value=\"nan\"/><PARAM id=\"Feedback\" value=\"nan\"/>"
                                 "<PARAM id=\"Crosstalk\" value=\"nan\"/><PARAM id=\"Mix\" value=\"nan\"/>"
                                 "</Parameters></Marrowick>");
    const auto hostState = writeHostState ("nan.state", *state);
    const auto out = file ("nan.wav");

    const auto values = run ({ "render", bundle, "--load-state", hostState.getFullPathName(), "--signal", "sine",
                               "--seconds", "2", "--out", out.getFullPathName() });

    // NaN and -inf take the start of the range, +inf its end.
    ASSERT_GE (values.size(), 8) << values.joinIntoString ("\n");
    EXPECT_TRUE (values[0].startsWith ("value 0: Speed = \"10.0 RPM\"")) << values[0];
    EXPECT_TRUE (values[1].startsWith ("value 1: Wow = \"- 100.0 %\"")) << values[1];
    EXPECT_TRUE (values[2].startsWith ("value 2: Flutter = \"100.0 %\"")) << values[2];
    EXPECT_TRUE (values[7].startsWith ("value 7: Mix = \"0.0 %\"")) << values[7];

    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (out.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_GT (reader->lengthInSamples, 0);

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << "channel " << ch << " sample " << i;
}

// JUCE's VST3 wrapper ends the component's state with its own private data (its bypass switch): eight zero bytes,
// the data, the data's length as 8 bytes little-endian, then "JUCEPrivateData".
class WrapperPrivateData : public HostStateEndToEnd
{
protected:
    void SetUp() override
    {
        HostStateEndToEnd::SetUp();
        run ({ "info", bundle, "--save-state", file ("defaults.state").getFullPathName() });
        state = componentStateIn (file ("defaults.state"));

        const juce::String marker ("JUCEPrivateData");
        const auto size = (int) state.getSize();
        const auto* bytes = static_cast<const char*> (state.getData());
        ASSERT_GT (size, marker.length() + 16);
        ASSERT_EQ (juce::String::fromUTF8 (bytes + size - marker.length(), marker.length()), marker);

        lengthAt = size - marker.length() - 8;
        start = lengthAt - (int) juce::ByteOrder::littleEndianInt64 (bytes + lengthAt) - 8;
        ASSERT_GT (start, 8);
    }

    juce::MemoryBlock withBitFlipped (int at, int bit) const
    {
        auto damaged = state;
        static_cast<juce::uint8*> (damaged.getData())[at] ^= (juce::uint8) bit;
        return damaged;
    }

    // Loads the component's state into a new instance in a child process: true if the host came through and
    // reported the values. JUCE reports exit code 0 for a child that a signal ended, so the report must be whole.
    bool loadsAndReports (const juce::MemoryBlock& componentState)
    {
        const auto hostState = writeHostState ("damaged.state", componentState);
        // JUCE's reader of that data asserts on what the damage makes of it
        const auto host = runHost ({ "info", bundle, "--load-state", hostState.getFullPathName() },
                                   juce::ChildProcess::wantStdOut, "juce_ValueTree.cpp");
        return host.exitCode == 0 && host.output.contains ("value 8: Bypass = ");
    }

    juce::String nameOf (int at) const { return "byte size-" + juce::String ((int) state.getSize() - at); }

    juce::MemoryBlock state;
    int start = 0, lengthAt = 0;
};

TEST_F (WrapperPrivateData, DamageOutsideItsLengthLeavesTheHostRunning)
{
    juce::StringArray failed;

    const auto check = [&] (const juce::MemoryBlock& damaged, const juce::String& what) {
        if (! loadsAndReports (damaged))
            failed.add (what);
    };

    for (int at = start; at < (int) state.getSize(); ++at)
    {
        check (juce::MemoryBlock (state.getData(), (size_t) at), "cut to " + juce::String (at) + " bytes");

        if (at < lengthAt || at >= lengthAt + 8)
            check (withBitFlipped (at, 0x80), "bit 80 of " + nameOf (at));
    }

    // The plug-in's own block: its header's magic number and text length.
    for (int at : { 0, 4, 7 })
        check (withBitFlipped (at, 0x80), "bit 80 of byte " + juce::String (at));

    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
}

// A known fault of JUCE 7.0.5's VST3 wrapper: setStateInformation in juce_VST3_Wrapper.cpp subtracts the stored
// length from the state's size unchecked and reads its private data (a ValueTree) there, before the plug-in's own
// code gets any of the bytes. With a top bit of the length set that read lies far outside the state and the host
// dies. This test fails once JUCE checks the length; these cases then belong to the test above.
TEST_F (WrapperPrivateData, KnownJuceFault_TopBitsOfItsLengthCrashTheHost)
{
    ASSERT_TRUE (loadsAndReports (state));

    for (int at : { lengthAt + 6, lengthAt + 7 })
        for (auto bit : { 0x01, 0x80 })
            EXPECT_FALSE (loadsAndReports (withBitFlipped (at, bit)))
                << "bit " << juce::String::toHexString (bit) << " of " << nameOf (at)
                << ": JUCE's wrapper no longer crashes here";
}

// Where a new instance of the built bundle looks for the default preset is where the install puts the factory
// preset: a staged install (DESTDIR) into the test's folder leaves the generated preset at exactly that path.
TEST_F (HostStateEndToEnd, NewInstanceNamesTheDefaultPresetWhereTheInstallPutsIt)
{
    run ({ "info", bundle, "--save-state", file ("new.state").getFullPathName() });
    const auto state = pluginStateIn (file ("new.state"));
    ASSERT_NE (state, nullptr);
    const auto presetPath = state->getStringAttribute ("presetPath");
    ASSERT_TRUE (presetPath.startsWith ("/") && presetPath.endsWith ("/Factory/Default.mwk")) << presetPath;

    const auto stage = file ("stage");
    const auto install = runCommand ({ "/usr/bin/env", "DESTDIR=" + stage.getFullPathName(), DRAVIK_CMAKE_COMMAND,
                                       "--install", DRAVIK_BUILD_DIR },
                                     juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr, 120000);
    ASSERT_EQ (install.exitCode, 0) << install.output;

    const juce::File installed (stage.getFullPathName() + presetPath);
    ASSERT_TRUE (installed.existsAsFile()) << installed.getFullPathName();
    EXPECT_EQ (installed.loadFileAsString(), juce::File (DRAVIK_FACTORY_DEFAULT_PRESET).loadFileAsString());
}
