/*
 * Checks how an attachment carries values between one parameter and its listener: positions from 0
 * to 1 go in, and values in the parameter's own units come out. Setting a listener reports the
 * current value at once, and changes made through the attachment on this thread are heard before
 * the call returns. Changes from another thread wait for the message loop, so destruction with
 * updates pending has a test of its own.
 */
#include <gtest/gtest.h>

#include "editor/controls/Marrowick_Knob.h"
#include "editor/controls/Marrowick_Label.h"
#include "editor/controls/Marrowick_ParameterAttachment.h"
#include "params/Marrowick_ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/MessageLoop.h"
#include "tests/editor/GestureRecorder.h"
#include "tests/editor/MouseDriver.h"
#include "tests/editor/Snapshot.h"

#include <thread>

using marrowick::Marrowick_ParameterAttachment;

namespace
{
struct RecordingListener : marrowick::Marrowick_ParameterListener
{
    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override
    {
        // Both lists grow together, so equal indices belong to one call and back() is the latest.
        parameters.push_back (parameter);
        values.push_back (value);
    }

    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<float> values;
};

void pump (int milliseconds)
{
    // Messages posted to the message thread are delivered only while this runs.
    runMessageLoop (milliseconds);
}
} // namespace

class ParameterAttachmentTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& flutter() { return *processor.getValueTreeState().getParameter (marrowick::kParameter_Flutter); }

    MarrowickTemplateAudioProcessor processor;
};

TEST_F (ParameterAttachmentTest, ListenerHearsTheCurrentValueInParameterUnitsWhenSet)
{
    Marrowick_ParameterAttachment attachment (processor.getValueTreeState(), marrowick::kParameter_Speed);
    RecordingListener listener;

    attachment.setListener (&listener);

    ASSERT_EQ (listener.values.size(), 1u);
    EXPECT_EQ (listener.parameters[0], processor.getValueTreeState().getParameter (marrowick::kParameter_Speed));
    // The listener gets 20 RPM, while the default is a position on the travel: about 0.447, whose
    // square is 0.2.
    EXPECT_NEAR (listener.values[0], 20.0f, 1.0e-4f);
    EXPECT_NEAR (attachment.getDefaultValue(), std::sqrt (0.2f), 1.0e-6f); // Speed's quadratic travel
}

TEST_F (ParameterAttachmentTest, PositionsOutsideTheTravelSetTheEnds)
{
    Marrowick_ParameterAttachment attachment (processor.getValueTreeState(), marrowick::kParameter_Flutter);
    RecordingListener listener;
    attachment.setListener (&listener);

    // The travel runs from 0 to 1, so -0.5 stops at 0, which is 0 %, and 1.5 stops at 1, which is
    // 100 %, while 0.25 passes unchanged as 25 %.
    const std::pair<float, float> cases[] { { -0.5f, 0.0f }, { 1.5f, 100.0f }, { 0.25f, 25.0f } };
    for (auto& [position, value] : cases)
    {
        SCOPED_TRACE (position);
        attachment.beginGesture();
        attachment.setValueAsPartOfGesture (position);
        attachment.endGesture();
        EXPECT_NEAR (listener.values.back(), value, 1.0e-4f); // heard before the call returned
        EXPECT_NEAR (flutter().convertFrom0to1 (flutter().getValue()), value, 1.0e-4f);
    }
}

TEST_F (ParameterAttachmentTest, SettingTheCurrentPositionSendsNothing)
{
    Marrowick_ParameterAttachment attachment (processor.getValueTreeState(), marrowick::kParameter_Flutter);
    RecordingListener listener;
    attachment.setListener (&listener);
    GestureRecorder host (processor);

    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (0.5f); // Flutter's default position
    attachment.endGesture();

    // The host still sees the gesture begin and end, with no value between. The listener's one
    // entry is the value it got from setListener.
    EXPECT_EQ (host.sequence(), "be");
    EXPECT_EQ (listener.values.size(), 1u);
}

TEST_F (ParameterAttachmentTest, UnknownIdLeavesEverythingAlone)
{
    // One letter short of a real id: ids must match in full, and an attachment without a parameter
    // accepts the calls below and does nothing.
    Marrowick_ParameterAttachment attachment (processor.getValueTreeState(), "Flutte");
    RecordingListener listener;
    GestureRecorder host (processor);

    attachment.setListener (&listener);
    attachment.beginGesture();
    attachment.setValueAsPartOfGesture (0.9f);
    attachment.endGesture();

    EXPECT_TRUE (listener.values.empty());
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (attachment.getDefaultValue(), 0.0f);
    EXPECT_EQ (flutter().getValue(), 0.5f);
}

TEST_F (ParameterAttachmentTest, NothingReachesAListenerOrControlAfterDestruction)
{
    RecordingListener listener;
    // Held by pointers so that all three can be destroyed while their updates are still queued.
    auto attachment = std::make_unique<Marrowick_ParameterAttachment> (processor.getValueTreeState(),
                                                                       marrowick::kParameter_Flutter);
    attachment->setListener (&listener);
    auto knob = std::make_unique<marrowick::Marrowick_Knob> (processor.getValueTreeState(), marrowick::kParameter_Flutter);
    auto label = std::make_unique<marrowick::Marrowick_Label> (processor.getValueTreeState(), marrowick::kParameter_Flutter);

    std::thread host ([this] { flutter().setValueNotifyingHost (0.9f); });
    host.join();

    // updates are now pending for all three
    attachment.reset();
    knob.reset();
    label.reset();
    // The first round lets anything left in the queue arrive. The write after it, made on this
    // thread, would reach a listener directly if the parameter still had one.
    pump (100);
    flutter().setValueNotifyingHost (0.1f);
    pump (20);

    EXPECT_EQ (listener.values.size(), 1u);
}
