/*
 * Runs the command-line host on the built bundle and checks its exit code, its printed lines and
 * the files it writes. The output is read as "key: value" lines, which linesOf splits and valueOf
 * looks up, so the exact wording of those lines is part of what is tested. The info tests share
 * the output of a single run; the other tests start their own and keep their files in a
 * TemporaryFolder. Exit code 0 means success, 1 a request that failed, and 2 a command line that
 * was wrong.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#include "tests/params/ParameterTable.h"
#include "tests/tools/HostRun.h"
#include "tests/tools/TemporaryFolder.h"

namespace
{
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text.trimEnd());
    // With false, lines made of spaces are kept and only truly empty ones go, so stray output
    // still counts as a line.
    lines.removeEmptyStrings (false);
    return lines;
}

// The value after "key: " on the line that starts with the key, or "<missing>".
juce::String valueOf (const juce::StringArray& lines, const juce::String& key)
{
    // The ": " is part of the match, so asking for "parameter" can't find the "parameters" line.
    // The first match wins.
    for (const auto& line : lines)
        if (line.startsWith (key + ": "))
            return line.fromFirstOccurrenceOf (": ", false, false);

    return "<missing>";
}

bool hasLineStartingWith (const juce::StringArray& lines, const juce::String& start)
{
    for (const auto& line : lines)
        if (line.startsWith (start))
            return true;

    return false;
}

// The WAV format alone: the shared code's JUCE build has no FLAC or Ogg libraries linked.
std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    // The format takes over the released stream, and the final true makes it delete the stream if
    // the file can't be read as WAV.
    return std::unique_ptr<juce::AudioFormatReader> (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
}
} // namespace

class DravikHostInfo : public ::testing::Test
{
protected:
    // Runs once for the whole suite rather than before each test, as the tests only read the
    // result. Each of them asserts the exit code first, since the lines mean nothing after a
    // failed run.
    static void SetUpTestSuite()
    {
        const auto run = runHost ({ "info", DRAVIK_BUNDLE_PATH });
        exitCode = run.exitCode;
        lines = linesOf (run.output);
    }

    // Starts at -1 so that a run that never happened can't pass for a success.
    static inline int exitCode = -1;
    static inline juce::StringArray lines;
};

TEST_F (DravikHostInfo, ShowsTheIdentity)
{
    ASSERT_EQ (exitCode, 0);
    EXPECT_EQ (valueOf (lines, "name"), "Dravik");
    EXPECT_EQ (valueOf (lines, "maker"), "Marrowick");
    EXPECT_EQ (valueOf (lines, "version"), "1.0.2");
    EXPECT_TRUE (valueOf (lines, "category").contains ("Fx")) << valueOf (lines, "category");
    EXPECT_TRUE (valueOf (lines, "category").contains ("Modulation")) << valueOf (lines, "category");
}

TEST_F (DravikHostInfo, ShowsTheEightParametersInOrderThenTheWrappersBypass)
{
    ASSERT_EQ (exitCode, 0);

    for (int i = 0; i < 8; ++i)
    {
        const auto& e = parameterTable[i];
        // Compared as the start of a line, so the host may print more after the at1 text.
        const auto line = juce::String ("parameter ") + juce::String (i) + ": \"" + e.id + "\" default=\""
                        + e.defaultText + "\" at0=\"" + e.at0 + "\" at0.5=\"" + e.atHalf + "\" at1=\"" + e.at1
                        + "\"";
        EXPECT_TRUE (hasLineStartingWith (lines, line)) << line;
    }

    // The eight parameters plus the bypass that JUCE's wrapper adds, which therefore gets index 8.
    EXPECT_EQ (valueOf (lines, "parameters"), "9");
    EXPECT_EQ (valueOf (lines, "bypass"), "8 \"Bypass\"");
}

TEST_F (DravikHostInfo, AcceptsTheThreeLayoutsAndRefusesTheOthers)
{
    // Disabled buses are left out: JUCE's VST3 wrapper lets the host switch buses off whatever the processor
    // answers, so those answers never reach a host.
    const char* accepted[] { "mono->mono", "mono->stereo", "stereo->stereo" };
    const char* refused[] { "stereo->mono", "discrete2->discrete2", "5.1->5.1", "mono->5.1" };

    ASSERT_EQ (exitCode, 0);

    // A layout the host didn't print reads as "<missing>", which fails in both loops, so a missing
    // line can't pass for a refusal.
    for (auto* name : accepted)
        EXPECT_EQ (valueOf (lines, juce::String ("layout ") + name), "accepted") << name;

    for (auto* name : refused)
        EXPECT_EQ (valueOf (lines, juce::String ("layout ") + name), "refused") << name;
}

TEST_F (DravikHostInfo, ShowsTailProgramAndNoMidi)
{
    ASSERT_EQ (exitCode, 0);
    // Compared as a number, so the count of printed decimals doesn't matter; a missing line reads
    // as 0 and fails.
    EXPECT_EQ (valueOf (lines, "tail seconds").getDoubleValue(), 300.0) << valueOf (lines, "tail seconds");
    EXPECT_EQ (valueOf (lines, "program list"), "1");
    // The host prints names in quotes, so an empty name shows as two quote characters.
    EXPECT_EQ (valueOf (lines, "program 0 name"), "\"\"");
    EXPECT_EQ (valueOf (lines, "midi in"), "no");
    EXPECT_EQ (valueOf (lines, "midi out"), "no");
}

TEST (DravikHostRender, WritesTheAskedLengthChannelsAndFormat)
{
    // The fields are strings because they go onto the command line as they are; the checks below
    // turn them back into numbers.
    struct RenderCase
    {
        const char* signal;
        const char* channelsIn;
        const char* channelsOut;
        const char* block;
        bool varyBlocks;
        const char* rate;
        const char* seconds;
        const char* format;
        int expectedSamples;
    };

    // The expected length is rate times seconds, whatever the block size: 44100 * 0.25 = 11025 and
    // 96000 * 0.01 = 960. Blocks of 1 and 16384 samples are the smallest and largest the host
    // takes.
    const RenderCase cases[] {
        { "sine", "2", "2", "512", false, "48000", "0.5", "float", 24000 },
        { "noise", "1", "2", "333", true, "44100", "0.25", "24", 11025 },
        { "impulse", "1", "1", "1", false, "96000", "0.01", "float", 960 },
        { "sine", "2", "2", "16384", true, "48000", "1", "24", 48000 },
    };

    TemporaryFolder folder;
    // All the cases write to this one file, so each later render also has to replace an existing
    // output.
    const auto out = folder / "out.wav";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.signal) + " " + c.channelsIn + "->" + c.channelsOut + " block " + c.block);

        juce::StringArray arguments { "render", DRAVIK_BUNDLE_PATH, "--signal", c.signal, "--seconds", c.seconds,
                                      "--rate", c.rate, "--channels-in", c.channelsIn, "--channels-out",
                                      c.channelsOut, "--block", c.block, "--format", c.format,
                                      "--out", out.getFullPathName() };
        if (c.varyBlocks)
            arguments.add ("--vary-blocks");

        const auto run = runHost (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        auto reader = readWav (out);
        ASSERT_NE (reader, nullptr);

        EXPECT_EQ ((int) reader->numChannels, juce::String (c.channelsOut).getIntValue());
        EXPECT_EQ (reader->sampleRate, juce::String (c.rate).getDoubleValue());
        // Ties the length to the time asked for, so a last, partly filled block must not round it
        // up.
        EXPECT_EQ ((int) reader->lengthInSamples, c.expectedSamples);
        EXPECT_EQ (reader->usesFloatingPointData, juce::String (c.format) == "float");
        EXPECT_EQ ((int) reader->bitsPerSample, juce::String (c.format) == "float" ? 32 : 24);

        juce::AudioBuffer<float> audio ((int) reader->numChannels, c.expectedSamples);
        // Reads from the start of the file into the start of the buffer, with both channels
        // switched on.
        reader->read (&audio, 0, c.expectedSamples, 0, true, true);

        // Matters for the float files, which can carry a NaN or an infinity; 24-bit samples are
        // finite by nature.
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << "channel " << ch << " sample " << i;
    }
}

TEST (DravikHostRender, ReadsAnInputFileAndRunsOnPastItsEnd)
{
    TemporaryFolder folder;
    const auto in = folder / "in.wav";
    const auto out = folder / "out.wav";

    // The host makes its own input file: half a second of mono noise at 44100 Hz.
    ASSERT_EQ (runHost ({ "render", DRAVIK_BUNDLE_PATH, "--signal", "noise", "--seconds", "0.5", "--rate", "44100",
                          "--channels-in", "1", "--out", in.getFullPathName() })
                   .exitCode,
               0);

    // No rate is given, so it has to come from the input file. The second asked for is twice the
    // input's length, and the output must still hold all 44100 samples.
    const auto run = runHost ({ "render", DRAVIK_BUNDLE_PATH, "--in", in.getFullPathName(), "--seconds", "1",
                                "--channels-out", "2", "--out", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto reader = readWav (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ ((int) reader->numChannels, 2);
    EXPECT_EQ ((int) reader->lengthInSamples, 44100);
}

TEST (DravikHostRender, SetTakesValuesInTheParametersOwnUnits)
{
    TemporaryFolder folder;
    const auto run = runHost ({ "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--seconds", "0.1",
                                "--set", "Speed=30", "--set", "Wow=-25", "--set", "Stereo=40",
                                "--set", "Feedback=80", "--out", (folder / "out.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = linesOf (run.output);

    // Speed and Stereo go through the quadratic mapping: 30 RPM sits at the square root of 0.4.
    EXPECT_TRUE (lines.contains ("set Speed = \"30.0 RPM\" (normalised 0.632456)")) << run.output;
    // Wow is linear from -100 to 100: (-25 + 100) / 200 = 0.375. The shown text puts a space after
    // the sign.
    EXPECT_TRUE (lines.contains ("set Wow = \"- 25.0 %\" (normalised 0.375)")) << run.output;
    EXPECT_TRUE (lines.contains ("set Stereo = \"40.0 %\" (normalised 0.632456)")) << run.output;
    // Beyond the range, the value is held at its end.
    EXPECT_TRUE (lines.contains ("set Feedback = \"50.0 %\" (normalised 1)")) << run.output;
    // The "set" lines report each change as it is made; this one reports the value the parameter
    // holds afterwards.
    EXPECT_TRUE (lines.contains ("value 0: Speed = \"30.0 RPM\" (normalised 0.632456)")) << run.output;
}

TEST_F (DravikHostInfo, TypingTheShownTextsSetsTheirValues)
{
    ASSERT_EQ (exitCode, 0);

    // For each parameter the texts it shows at both ends and at its default, typed in that order.
    juce::StringArray arguments { "info", DRAVIK_BUNDLE_PATH }, expectedSets, defaults;

    // The key is matched together with its =" so that at0 doesn't find at0.5.
    const auto textOf = [] (const juce::String& line, const char* key) {
        return line.fromFirstOccurrenceOf (juce::String (key) + "=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    };

    for (const auto& line : lines)
    {
        // The first run set nothing, so its "value" lines show the defaults, and they become the
        // expected end state of the second run.
        if (line.startsWith ("value "))
            defaults.add (line);

        // The trailing space leaves out the "parameters" line, which holds the count.
        if (! line.startsWith ("parameter "))
            continue;

        const auto name = line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        // The default is typed last, so each parameter ends where it began and the collected
        // "value" lines must come back unchanged.
        for (auto* key : { "at0", "at1", "default" })
            arguments.addArray ({ "--set", name + "=" + textOf (line, key) });

        // The texts at the ends must give exactly 0 and 1, even though they are rounded to what is
        // shown.
        expectedSets.add ("set " + name + " = \"" + textOf (line, "at0") + "\" (normalised 0)");
        expectedSets.add ("set " + name + " = \"" + textOf (line, "at1") + "\" (normalised 1)");
    }

    // Two ends for each of nine parameters, Bypass included. Without this, a change in the printed
    // format could leave the lists empty and the test would pass.
    ASSERT_EQ (expectedSets.size(), 18);

    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto output = linesOf (run.output);

    for (const auto& set : expectedSets)
        EXPECT_TRUE (output.contains (set)) << set;

    for (const auto& value : defaults)
        EXPECT_TRUE (output.contains (value)) << value;
}

TEST (DravikHostState, SavedStateCarriesTheValuesSetBeforeIt)
{
    TemporaryFolder folder;
    const auto stateFile = folder / "state.bin";

    // The values are set and saved in one run, so the file must hold them and not the defaults.
    ASSERT_EQ (runHost ({ "info", DRAVIK_BUNDLE_PATH, "--set", "Speed=30", "--set", "Mix=40",
                          "--save-state", stateFile.getFullPathName() })
                   .exitCode,
               0);

    // JUCE's host wraps the component's state, which is the plug-in's own state blob, in its own XML.
    juce::MemoryBlock hostState;
    ASSERT_TRUE (stateFile.loadFileAsData (hostState));
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (hostXml, nullptr);

    juce::MemoryBlock componentState;
    // The component's state sits in the host's XML as text, in the encoding that JUCE's
    // MemoryBlock writes, which isn't standard Base64 and needs the matching decoder.
    ASSERT_TRUE (componentState.fromBase64Encoding (hostXml->getChildElementAllSubText ("IComponent", {})));
    auto pluginXml = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    ASSERT_NE (pluginXml, nullptr);

    auto* speed = pluginXml->getChildByAttribute ("id", "Speed");
    auto* mix = pluginXml->getChildByAttribute ("id", "Mix");

    // The parameters may be direct children of the root or sit one level down; the second place is
    // tried only when Speed isn't found in the first.
    if (auto* parameters = pluginXml->getFirstChildElement(); speed == nullptr && parameters != nullptr)
    {
        speed = parameters->getChildByAttribute ("id", "Speed");
        mix = parameters->getChildByAttribute ("id", "Mix");
    }

    ASSERT_NE (speed, nullptr) << pluginXml->toString();
    ASSERT_NE (mix, nullptr) << pluginXml->toString();
    // The state stores values in the parameters' own units, so 30 is in RPM and not a normalised
    // position.
    EXPECT_EQ (speed->getDoubleAttribute ("value"), 30.0);
    EXPECT_EQ (mix->getDoubleAttribute ("value"), 40.0);

    const auto loaded = runHost ({ "info", DRAVIK_BUNDLE_PATH, "--load-state", stateFile.getFullPathName() });
    EXPECT_EQ (loaded.exitCode, 0);
    EXPECT_TRUE (hasLineStartingWith (linesOf (loaded.output), "value 7: Mix = ")) << loaded.output;
}

namespace
{
// A short WAV file of silence.
void writeWav (const juce::File& file, int channels, double rate)
{
    // The assertions in here leave only this helper, not the test that called it.
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) channels, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream once it has been created, so the unique_ptr lets go only after
    // that check. Releasing earlier would leak the stream if no writer came back.
    stream.release();
    juce::AudioBuffer<float> silence (channels, 100);
    silence.clear();
    // The writer is destroyed when the function returns, which completes the WAV header before the
    // host opens the file.
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (silence, 0, 100));
}
} // namespace

TEST (DravikHostErrors, BadInputGivesOneErrorLineThatSaysWhyAndFails)
{
    TemporaryFolder folder;

    const auto emptyBundle = folder / "Empty.vst3";
    // A folder with the right extension but nothing inside, unlike Missing.vst3 below, which
    // doesn't exist at all.
    emptyBundle.createDirectory();

    const auto junkBundle = folder / "Junk.vst3";
    // create also makes the missing parent folders. This is where a VST3 bundle keeps its Linux
    // binary, so the host finds a file there that it can't load.
    junkBundle.getChildFile ("Contents/x86_64-linux/Junk.so").create();
    junkBundle.getChildFile ("Contents/x86_64-linux/Junk.so").replaceWithText ("not a library");

    const auto notABundle = folder / "notes.txt";
    notABundle.replaceWithText ("text");

    const auto mono = (folder / "mono.wav").getFullPathName();
    writeWav (juce::File (mono), 1, 44100.0);
    const auto threeChannels = (folder / "three.wav").getFullPathName();
    writeWav (juce::File (threeChannels), 3, 44100.0);

    // a folder with something in it cannot be replaced by the output file
    const auto occupied = folder / "occupied.wav";
    occupied.getChildFile ("keep").create();

    const auto out = (folder / "out.wav").getFullPathName();
    const auto noFolder = (folder / "missing/out.wav").getFullPathName();

    // JUCE's VST3 hosting takes a bundle without a plug-in factory for a programmer's mistake
    const auto noFactory = "juce_VST3PluginFormat.cpp";

    // says is a fragment that the error line must contain. The last field names the source file
    // whose JUCE assertions are expected; it stays null for cases that should raise none.
    struct ErrorCase
    {
        juce::StringArray arguments;
        const char* says;
        const char* allowedAssertionsFrom = nullptr;
    };
    // The cases run from bundles that can't be loaded, through layouts, parameters and input files
    // that don't fit, to files that can't be read or written. The conflicts with the input file
    // must name both values, such as 44100 against 48000, so that the user sees which one to
    // change.
    const ErrorCase cases[] {
        { { "info", (folder / "Missing.vst3").getFullPathName() }, "bundle not found" },
        { { "info", emptyBundle.getFullPathName() }, "no loadable VST3 plug-in", noFactory },
        { { "info", junkBundle.getFullPathName() }, "no loadable VST3 plug-in", noFactory },
        { { "info", notABundle.getFullPathName() }, "not a VST3 bundle" },
        { { "render", (folder / "Missing.vst3").getFullPathName(), "--signal", "sine", "--out", out },
          "bundle not found" },
        { { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--channels-in", "2", "--channels-out", "1",
            "--out", out },
          "refuses the layout stereo->mono" },
        { { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--set", "Tempo=3", "--out", out }, "Tempo" },
        { { "render", DRAVIK_BUNDLE_PATH, "--in", notABundle.getFullPathName(), "--out", out },
          "cannot read audio file" },
        { { "render", DRAVIK_BUNDLE_PATH, "--in", threeChannels, "--out", out }, "has 3 channels; 1 or 2" },
        { { "render", DRAVIK_BUNDLE_PATH, "--in", mono, "--channels-in", "2", "--out", out },
          "has 1 channels but --channels-in is 2" },
        { { "render", DRAVIK_BUNDLE_PATH, "--in", mono, "--rate", "48000", "--out", out },
          "rate is 44100 Hz but --rate is 48000" },
        { { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--out", noFolder }, "cannot write " },
        { { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--out", occupied.getFullPathName() },
          "cannot replace " },
        { { "info", DRAVIK_BUNDLE_PATH, "--load-state", (folder / "missing.state").getFullPathName() },
          "cannot read state file" },
        { { "info", DRAVIK_BUNDLE_PATH, "--load-state", emptyBundle.getFullPathName() },
          "cannot read state file" },
        { { "info", DRAVIK_BUNDLE_PATH, "--save-state", (folder / "missing/state.bin").getFullPathName() },
          "cannot write state file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));

        // Captures the error stream alone, so the single-line check isn't disturbed by what the
        // host prints as normal output.
        const auto errors = runHost (c.arguments, juce::ChildProcess::wantStdErr, c.allowedAssertionsFrom);
        EXPECT_EQ (errors.exitCode, 1);
        EXPECT_EQ (linesOf (errors.output).size(), 1) << errors.output;
        EXPECT_TRUE (errors.output.startsWith ("dravik-host: ")) << errors.output;
        EXPECT_TRUE (errors.output.contains (c.says)) << errors.output;
    }

    // A failed render must not create the missing folder on its way, nor empty the occupied one.
    EXPECT_FALSE (juce::File (noFolder).exists());
    EXPECT_TRUE (occupied.getChildFile ("keep").existsAsFile());
}

TEST (DravikHostErrors, CommandLineMistakesShowTheUsage)
{
    // Each case breaks one rule of the command line: no command, an unknown one, a --set without
    // its value or its name, an option that info doesn't take, numbers out of range, no output
    // file, and two sources at once. Blocks of 0 and 16385 lie just outside the range of 1 to
    // 16384.
    const juce::StringArray cases[] {
        {},
        { "inspect", DRAVIK_BUNDLE_PATH },
        { "info", DRAVIK_BUNDLE_PATH, "--set", "Speed=" },
        { "info", DRAVIK_BUNDLE_PATH, "--set", "=30" },
        { "info", DRAVIK_BUNDLE_PATH, "--signal", "sine" },
        { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--block", "0", "--out", "x.wav" },
        { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--block", "16385", "--out", "x.wav" },
        { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--channels-in", "3", "--out", "x.wav" },
        { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine" },
        { "render", DRAVIK_BUNDLE_PATH, "--signal", "sine", "--in", "a.wav", "--out", "x.wav" },
    };

    for (const auto& arguments : cases)
    {
        SCOPED_TRACE (arguments.joinIntoString (" "));

        const auto errors = runHost (arguments, juce::ChildProcess::wantStdErr);
        // Kept apart from the 1 of a failed request, so a script can tell a mistyped command from
        // a file or plug-in problem.
        EXPECT_EQ (errors.exitCode, 2);
        // The line that names the mistake must come first, ahead of the usage text.
        EXPECT_TRUE (errors.output.startsWith ("dravik-host: ")) << errors.output;
        EXPECT_TRUE (errors.output.contains ("usage:")) << errors.output;
    }
}
