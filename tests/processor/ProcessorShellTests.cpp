/*
 * Checks what a host learns from the plug-in processor without running audio: its parameters and
 * their texts, state tree, bus layouts, name, tail and programs. Some tests build the processor
 * through createPluginFilter, the entry point a host's wrapper uses; the others construct the
 * class directly, to reach members that juce::AudioProcessor lacks. The expected parameter values
 * come from parameterTable, indexed in the processor's own parameter order. Each test makes its
 * own processor, so they can run in whatever order.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "tests/params/ParameterTable.h"

#include <memory>
#include <vector>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one bus each way. A disabled set still counts as a bus here, which
// is why the "no input bus" case below has to be built by hand.
juce::AudioProcessor::BusesLayout layout (Set input, Set output)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (input);
    l.outputBuses.add (output);
    return l;
}

std::unique_ptr<juce::AudioProcessor> createFromFactory();
} // namespace

// Declared at global scope because a declaration inside the unnamed namespace would name a
// different, local function and fail to link.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
std::unique_ptr<juce::AudioProcessor> createFromFactory()
{
    // The factory hands over a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}
} // namespace

TEST (ProcessorShell, HasTheEightParametersInOrderAtTheirDefaults)
{
    auto processor = createFromFactory();
    ASSERT_NE (dynamic_cast<MarrowickTemplateAudioProcessor*> (processor.get()), nullptr);

    const auto& parameters = processor->getParameters();
    // Fatal on a mismatch, because the loop below indexes both the parameter list and the table up
    // to 7.
    ASSERT_EQ (parameters.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        const auto& expected = parameterTable[i];
        SCOPED_TRACE (expected.id);
        EXPECT_EQ (p->getParameterID(), expected.id);
        EXPECT_EQ (p->getName (100), expected.id);
        EXPECT_EQ (p->range.start, expected.start);
        EXPECT_EQ (p->range.end, expected.end);
        EXPECT_EQ (p->get(), expected.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), expected.defaultText);
        // Called through the base class, the interface a host works with; the positions are
        // normalised, from 0 to 1, not in the parameter's own units.
        const juce::AudioProcessorParameter& asHostSeesIt = *p;
        EXPECT_EQ (asHostSeesIt.getText (0.0f, 100), expected.at0);
        EXPECT_EQ (asHostSeesIt.getText (0.5f, 100), expected.atHalf);
        EXPECT_EQ (asHostSeesIt.getText (1.0f, 100), expected.at1);
    }

    // Speed and Stereo are quadratic, the rest linear.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (parameters[0])->convertFrom0to1 (0.5f), 22.5f);
    // Quadratic means the position is squared before scaling. Stereo spans 0 to 100, so 0.5 gives
    // 0.25 * 100 = 25; Speed spans 10 to 60, so it gives 10 + 0.25 * 50 = 22.5.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (parameters[4])->convertFrom0to1 (0.5f), 25.0f);
    // Wow spans -100 to 100, so its linear middle is exactly zero.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (parameters[1])->convertFrom0to1 (0.5f), 0.0f);
}

TEST (ProcessorShell, EveryShownTextReadsBackToTheSameText)
{
    auto processor = createFromFactory();

    // The texts have one decimal, so they are compared rather than the values; the sweep is finer than that decimal
    // on every range, and the extra positions give Wow's texts just off zero ("+ 0.0 %", "- 0.0 %").
    std::vector<float> positions { 0.49999f, 0.4999f, 0.50001f, 0.5001f };
    // On Wow, the widest range at 200, one step is 200 / 4000 = 0.05, half of the decimal shown.
    // Both ends are included, since 4000 / 4000 is exactly 1.
    for (int i = 0; i <= 4000; ++i)
        positions.push_back ((float) i / 4000.0f);

    for (auto* parameter : processor->getParameters())
    {
        SCOPED_TRACE (parameter->getName (100));

        for (auto position : positions)
        {
            const auto shown = parameter->getText (position, 100);
            // The text goes back to a position and then to a text again; the position itself may
            // differ from the first one through rounding. The assertion is fatal so that one
            // broken parameter doesn't report thousands of positions.
            ASSERT_EQ (parameter->getText (parameter->getValueForText (shown), 100), shown) << position;
        }
    }
}

TEST (ProcessorShell, TreeHoldsTheParametersUnderItsType)
{
    MarrowickTemplateAudioProcessor processor;
    auto& tree = processor.getValueTreeState();

    EXPECT_EQ (tree.state.getType().toString(), "Parameters");
    EXPECT_EQ (tree.undoManager, nullptr);
    // The raw value is in the parameter's own units: 20 percent, not its normalised place in the
    // range.
    EXPECT_EQ (tree.getRawParameterValue ("Feedback")->load(), 20.0f);
    EXPECT_EQ (tree.getParameter ("Missing"), nullptr);
    EXPECT_EQ (processor.getPresetManager().getPresetName(), "Default");

    // The history has to read as zeros even before the first prepareToPlay.
    for (auto& value : processor.envelopeHistory)
        EXPECT_EQ (value.load(), 0.0f);
}

TEST (ProcessorShell, AcceptsMonoToMonoMonoToStereoAndStereoToStereoOnly)
{
    MarrowickTemplateAudioProcessor processor;

    struct Case
    {
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
        const char* what;
    };
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (Set::stereo());

    // The discrete cases have as many channels as stereo, so a check that merely counted channels
    // would wrongly accept them.
    const Case cases[] {
        { layout (Set::mono(), Set::mono()), true, "mono to mono" },
        { layout (Set::mono(), Set::stereo()), true, "mono to stereo" },
        { layout (Set::stereo(), Set::stereo()), true, "stereo to stereo" },
        { layout (Set::stereo(), Set::mono()), false, "stereo to mono" },
        { layout (Set::disabled(), Set::stereo()), false, "disabled input" },
        { noInput, false, "no input bus" },
        { layout (Set::stereo(), Set::disabled()), false, "disabled output" },
        { layout (Set::create5point1(), Set::create5point1()), false, "5.1" },
        { layout (Set::discreteChannels (2), Set::discreteChannels (2)), false, "two discrete channels" },
        { layout (Set::stereo(), Set::discreteChannels (2)), false, "stereo to two discrete channels" },
    };

    for (auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.accepted) << c.what;

    // Asking about a layout doesn't apply it, so these are still the default buses, stereo in and
    // out.
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorShell, AnswersTheHostsQuestions)
{
    MarrowickTemplateAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Dravik");
    EXPECT_EQ (processor.getTailLengthSeconds(), 300.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // There is no program 3; the index must be ignored and the current program stay 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Renaming has no effect, and an index past the end also gives an empty name instead of
    // failing.
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (7), "");
}

TEST (ProcessorShell, IsDestroyedWithoutEverBeingPrepared)
{
    auto processor = createFromFactory();
    processor.reset();
    // Nothing is compared: the test fails by crashing if the destructor relies on something that
    // only prepareToPlay sets up.
    SUCCEED();
}
