/*
 * Checks that a value label bound to one parameter shows that parameter's formatted text, follows
 * its changes and opens no text editor. The tests build labels on the parameter tree of the
 * fixture's processor, and some then move the parameter with a knob or from a second thread before
 * comparing the text. A change made on the test's own thread shows at once, while one from another
 * thread shows only after the message loop has run.
 */
#include <gtest/gtest.h>

#include "editor/controls/Marrowick_Knob.h"
#include "editor/controls/Marrowick_Label.h"
#include "editor/look/Marrowick_Fonts.h"
#include "params/Marrowick_ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/MessageLoop.h"
#include "tests/editor/MouseDriver.h"

#include <thread>

using marrowick::Marrowick_Label;

namespace
{
struct TextChangeCounter : juce::Label::Listener
{
    void labelTextChanged (juce::Label*) override { ++count; }
    int count = 0;
};
} // namespace

class LabelTest : public ::testing::Test
{
protected:
    juce::AudioProcessorValueTreeState& tree() { return processor.getValueTreeState(); }
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *tree().getParameter (id); }

    // GoogleTest makes a new fixture for each test, so each starts from the parameters' defaults.
    // Labels are locals of the test bodies and are gone before this processor is.
    MarrowickTemplateAudioProcessor processor;
};

TEST_F (LabelTest, ShowsTheValueTextInTheParameterFormatFromTheStart)
{
    const std::pair<juce::String, juce::String> cases[] {
        { marrowick::kParameter_Wow, "+ 50.0 %" },
        { marrowick::kParameter_Speed, "20.0 RPM" },
        { marrowick::kParameter_Mix, "100.0 %" },
    };

    for (auto& [id, text] : cases)
    {
        SCOPED_TRACE (id);
        Marrowick_Label label (tree(), id);
        EXPECT_EQ (label.getText(), text);
        EXPECT_EQ (label.getFont(), marrowick::Fonts::label());
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffdcdcdc));
        EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    }
}

TEST_F (LabelTest, FollowsTheKnobOnEveryDragEventWithoutNotifying)
{
    marrowick::Marrowick_Knob knob (tree(), marrowick::kParameter_Flutter);
    knob.setBounds (0, 0, 66, 66);
    Marrowick_Label label (tree(), marrowick::kParameter_Flutter);
    TextChangeCounter counter;
    label.addListener (&counter);
    MouseDriver mouse (knob);

    mouse.press ({ 33.0f, 40.0f });
    juce::String previous = label.getText();
    for (int i = 1; i <= 5; ++i)
    {
        mouse.dragTo ({ 33.0f, 40.0f - 10.0f * (float) i });
        EXPECT_NE (label.getText(), previous);
        // Each drag goes 10 units further up from the press and adds 3 % to the starting 50 %, so
        // the fifth, at y = -10 and outside the knob, must read 65.0 %.
        EXPECT_EQ (label.getText(), juce::String (50.0f + 3.0f * (float) i, 1) + " %");
        previous = label.getText();
    }
    mouse.release (mouse.position());

    EXPECT_EQ (counter.count, 0);
    label.removeListener (&counter);
}

TEST_F (LabelTest, HostAutomationFromAnotherThreadArrivesLater)
{
    Marrowick_Label label (tree(), marrowick::kParameter_Feedback);

    std::thread host ([this] {
        parameter (marrowick::kParameter_Feedback).setValueNotifyingHost (0.1f);
        parameter (marrowick::kParameter_Feedback).setValueNotifyingHost (0.6f);
    });
    host.join();
    EXPECT_EQ (label.getText(), "20.0 %");

    // Both writes are over by now. The first text other than 20.0 % ends the wait, so a label that
    // showed the earlier 0.1 on its way to 0.6 would fail the check below.
    for (int i = 0; i < 100 && label.getText() == "20.0 %"; ++i)
        runMessageLoop (10);

    EXPECT_EQ (label.getText(), "30.0 %");
}

TEST_F (LabelTest, ClicksOpenNoTextEditor)
{
    // as made, and with JUCE's editing on a single click turned on, which the label's release swallows
    for (bool editOnSingleClick : { false, true })
    {
        SCOPED_TRACE (editOnSingleClick);
        Marrowick_Label label (tree(), marrowick::kParameter_Mix);
        label.setBounds (0, 0, 66, 20);
        label.setEditable (editOnSingleClick, false);
        MouseDriver mouse (label);

        // The driver spaces its events 10 ms apart, so the second click at the same place counts
        // as a double click.
        mouse.click ({ 30.0f, 10.0f });
        mouse.click ({ 30.0f, 10.0f });
        runMessageLoop (50);

        EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
        EXPECT_EQ (label.getText(), "100.0 %");
    }
}

TEST_F (LabelTest, UnknownIdStaysEmpty)
{
    Marrowick_Label label (tree(), "Volume");
    EXPECT_TRUE (label.getText().isEmpty());
}
