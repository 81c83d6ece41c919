/*
 * Drives a knob as a user and a host would, and checks the drawn pointer, the parameter's value
 * and the gestures the host hears. The fixture gives each test a fresh processor, and the knobs
 * built on its parameters go before it does. Where gestures are recorded, the recorder is attached
 * after the starting value is set, so the sequence holds what the mouse caused and nothing
 * earlier. Changes made on the test's own thread show in the knob at once, while those from
 * another thread wait for the message loop.
 */
#include <gtest/gtest.h>

#include "editor/controls/Marrowick_Knob.h"
#include "params/Marrowick_ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/MessageLoop.h"
#include "tests/editor/GestureRecorder.h"
#include "tests/editor/MouseDriver.h"
#include "tests/editor/Snapshot.h"

#include <thread>

using marrowick::Marrowick_Knob;

namespace
{
// White has full green and pure red has none, which is what lets pointerCentre tell the pointer
// from the disc.
const juce::Colour discColour { 0xffffffff };
const juce::Colour pointerColour { 0xffff0000 };

// Where the pointer dot's centre lies on a 66 by 66 knob: 18.4 from the centre, 225 degrees clockwise from
// straight up at position 0, turning 4.7 radians clockwise over the travel.
struct PointerCase
{
    float position;
    float x, y;
};

// At position 0 the dot lies 13 left of and 13 below the centre (33, 33). The travel of 4.7 is
// slightly less than three quarters of a turn (4.712), so position 0.5 falls just left of the top
// and position 1 does not quite mirror position 0.
const PointerCase pointerCases[] {
    { 0.0f, 20.0f, 46.0f },
    { 0.5f, 32.8861f, 14.6156f },
    { 1.0f, 46.1601f, 45.8379f },
};

// Centre of the red pointer over the white disc: weight is how far a pixel's green has moved to the pointer's.
juce::Point<float> pointerCentre (const juce::Image& image)
{
    double sum = 0.0, sx = 0.0, sy = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // White disc and empty background weigh 0 and a fully red pixel weighs 1; a half red
            // pixel on the pointer's edge weighs 0.5, which gives the centre its accuracy below
            // one pixel.
            const double w = c.getFloatAlpha() * (1.0 - c.getFloatGreen());
            sum += w;
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
        }
    // Needs a pointer in the picture: with none the sum is 0 and the result is not a number, which
    // fails the comparisons that use it.
    return { (float) (sx / sum), (float) (sy / sum) };
}

void giveTestColours (Marrowick_Knob& knob)
{
    knob.setColour (Marrowick_Knob::knobColourId, discColour);
    knob.setColour (Marrowick_Knob::knobPointerColourId, pointerColour);
}

// A knob that also counts what its attachment tells it.
struct CountingKnob : Marrowick_Knob
{
    using Marrowick_Knob::Marrowick_Knob;

    void parameterChanged (juce::RangedAudioParameter* parameter, float newValue) override
    {
        ++calls;
        lastValue = newValue;
        // Passed on, so that the knob still turns its pointer as an ordinary one would.
        Marrowick_Knob::parameterChanged (parameter, newValue);
    }

    int calls = 0;
    float lastValue = -1.0f;
};
} // namespace

class KnobTest : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        // The id must be one of the processor's parameters, since the pointer is used without a
        // check.
        return *processor.getValueTreeState().getParameter (id);
    }

    std::unique_ptr<Marrowick_Knob> makeKnob (const juce::String& id)
    {
        auto knob = std::make_unique<Marrowick_Knob> (processor.getValueTreeState(), id);
        knob->setBounds (0, 0, 66, 66);
        giveTestColours (*knob);
        return knob;
    }

    MarrowickTemplateAudioProcessor processor;
    const juce::Point<float> middle { 33.0f, 40.0f };
};

TEST_F (KnobTest, PointerDotTurnsFromLowerLeftThroughTheSweep)
{
    auto knob = makeKnob (marrowick::kParameter_Wow);

    for (auto& c : pointerCases)
    {
        SCOPED_TRACE (c.position);
        // No message loop runs between this call and the picture, so the knob has to take the new
        // value during the call.
        parameter (marrowick::kParameter_Wow).setValueNotifyingHost (c.position);

        const auto centre = pointerCentre (snapshot::render (*knob));
        // the rasteriser's coverage is quantised, so the centre of the drawn dot is good to a few hundredths
        EXPECT_NEAR (centre.x, c.x, 0.05f);
        EXPECT_NEAR (centre.y, c.y, 0.05f);
    }
}

TEST_F (KnobTest, EndDotsAlwaysAndMiddleMarkOnlyWhenAsked)
{
    auto knob = makeKnob (marrowick::kParameter_Wow);
    const juce::Rectangle<int> endDots[] { { 7, 51, 6, 6 }, { 53, 51, 6, 6 } };
    const juce::Point<float> endDotCentres[] { { 10.0f, 54.0f }, { 56.0f, 54.0f } };
    const juce::Rectangle<int> middleMark { 29, 0, 8, 5 };
    const float dotArea = juce::MathConstants<float>::pi; // 2 by 2 with corner size 1: a circle of radius 1

    for (bool centreMark : { false, true })
    {
        SCOPED_TRACE (centreMark);
        // A plain field read while drawing: the same knob is drawn first without the mark and then
        // with it.
        knob->centreMark = centreMark;
        const auto image = snapshot::render (*knob);

        for (int i = 0; i < 2; ++i)
        {
            EXPECT_NEAR (snapshot::coveredArea (image, endDots[i]), dotArea, 0.1f);
            const auto centre = snapshot::centreOfCoverage (image, endDots[i]);
            EXPECT_NEAR (centre.x, endDotCentres[i].x, 0.02f);
            EXPECT_NEAR (centre.y, endDotCentres[i].y, 0.02f);
            // A circle of radius 1 centred where four pixels meet covers about 0.79 of each, so
            // the alpha is set aside before the colour is compared.
            EXPECT_EQ (image.getPixelAt ((int) endDotCentres[i].x, (int) endDotCentres[i].y).withAlpha (1.0f), discColour);
        }

        EXPECT_NEAR (snapshot::coveredArea (image, middleMark), centreMark ? dotArea : 0.0f, 0.1f);

        if (centreMark)
        {
            const auto centre = snapshot::centreOfCoverage (image, middleMark);
            EXPECT_NEAR (centre.x, 33.0f, 0.02f);
            EXPECT_NEAR (centre.y, 2.0f, 0.02f);
        }
    }
}

TEST_F (KnobTest, DrawsDiscAndPointerInItsDefaultColours)
{
    Marrowick_Knob knob (processor.getValueTreeState(), marrowick::kParameter_Flutter);
    knob.setBounds (0, 0, 66, 66);
    // Position 0 puts the pointer's centre at (20, 46), the pixel read below for the pointer
    // colour.
    parameter (marrowick::kParameter_Flutter).setValueNotifyingHost (0.0f);

    const auto image = snapshot::render (knob);
    EXPECT_EQ (image.getPixelAt (33, 33), juce::Colour (0xffdcdcdc));
    EXPECT_EQ (image.getPixelAt (20, 46), juce::Colour (0xff808080));
    EXPECT_EQ (snapshot::coverage (image, 3, 33), 0.0f); // no background
}

struct DragCase
{
    bool shift;
    float dy;     // downward is positive, as on the screen
    float change; // of the normalised position
};

TEST_F (KnobTest, VerticalDragChangesThreeThousandthsPerUnitAndShiftATenthOfThat)
{
    // 100 units at 0.003 make 0.3, and upward, with a negative dy, raises the value. Starting from
    // 0.5, the results 0.2 and 0.8 stay clear of both ends of the range.
    const DragCase cases[] {
        { false, -100.0f, 0.3f },
        { false, 100.0f, -0.3f },
        { true, -100.0f, 0.03f },
        { true, 100.0f, -0.03f },
    };
    auto& flutter = parameter (marrowick::kParameter_Flutter);

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dy) + (c.shift ? " with shift" : ""));
        flutter.setValueNotifyingHost (0.5f);
        auto knob = makeKnob (marrowick::kParameter_Flutter);
        MouseDriver mouse (*knob);

        mouse.holdKeys (c.shift ? juce::ModifierKeys::shiftModifier : 0);
        mouse.press (middle);
        mouse.dragBy (c.dy);
        // Released where the drag ended, so the release itself adds no movement.
        mouse.release (mouse.position());

        EXPECT_NEAR (flutter.getValue(), 0.5f + c.change, 1.0e-5f);
    }
}

TEST_F (KnobTest, EachPressIsOneHostGesture)
{
    auto knob = makeKnob (marrowick::kParameter_Flutter);
    const int flutterIndex = parameter (marrowick::kParameter_Flutter).getParameterIndex();
    GestureRecorder host (processor);
    MouseDriver mouse (*knob);

    mouse.press (middle);
    EXPECT_EQ (host.sequence(), "b");
    mouse.dragBy (-10.0f);
    mouse.dragBy (5.0f);
    EXPECT_EQ (host.count (GestureRecorder::Kind::end), 0);
    mouse.release (mouse.position());

    // 10 changes from the first drag and 5 from the second, one per unit moved, all inside a
    // single begin and end.
    EXPECT_EQ (host.sequence(), "b" + std::string (15, 'c') + "e");
    for (auto& e : host.events)
        EXPECT_EQ (e.parameterIndex, flutterIndex);
}

TEST_F (KnobTest, DragPastTheTopStopsAtOneAndTurnsBackAtOnce)
{
    auto& flutter = parameter (marrowick::kParameter_Flutter);
    flutter.setValueNotifyingHost (0.5f);
    auto knob = makeKnob (marrowick::kParameter_Flutter);
    GestureRecorder host (processor);
    MouseDriver mouse (*knob);

    mouse.press (middle);
    // From 0.5 the top is reached after about 167 of the 300 units; the other 133 must have no
    // effect.
    mouse.dragBy (-300.0f);
    EXPECT_EQ (flutter.getValue(), 1.0f);

    int changesAtTop = 0;
    for (auto& e : host.events)
        changesAtTop += (e.kind == GestureRecorder::Kind::change && e.value == 1.0f) ? 1 : 0;
    EXPECT_EQ (changesAtTop, 1); // nothing more once the parameter sits at its highest value
    EXPECT_EQ (host.events.back().kind, GestureRecorder::Kind::change);
    EXPECT_EQ (host.events.back().value, 1.0f);

    mouse.dragBy (10.0f);
    // 10 units back from the top give 1 - 0.03 = 0.97. If the overshoot were remembered, the value
    // would still be 1 here.
    EXPECT_NEAR (flutter.getValue(), 0.97f, 1.0e-5f);
    mouse.release (mouse.position());
}

TEST_F (KnobTest, DoubleClickOrAltClickResetsToDefaultAndLatchesUntilRelease)
{
    struct ResetCase
    {
        const char* name;
        bool doubleClick;
        const char* gestures;
    };
    // A double-click is two presses: the first gives "be" and changes nothing, the second resets
    // and gives "bce". The drag that follows the reset adds no "c".
    const ResetCase cases[] { { "double-click", true, "bebce" }, { "Alt-click", false, "bce" } };
    auto& flutter = parameter (marrowick::kParameter_Flutter);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Away from the default of 0.5, so that the reset is a real change and reaches the host.
        flutter.setValueNotifyingHost (0.2f);
        auto knob = makeKnob (marrowick::kParameter_Flutter);
        GestureRecorder host (processor);
        MouseDriver mouse (*knob);

        if (c.doubleClick)
        {
            mouse.click (middle);
            EXPECT_EQ (flutter.getValue(), 0.2f);
        }
        else
        {
            mouse.holdKeys (juce::ModifierKeys::altModifier);
        }

        mouse.press (middle);
        EXPECT_EQ (flutter.getValue(), 0.5f); // Flutter's default
        // Alt is let go while the button is still down, which shows that the latch lasts until the
        // mouse is released and not just as long as the key.
        mouse.holdKeys (0);
        mouse.dragBy (-40.0f);
        EXPECT_EQ (flutter.getValue(), 0.5f);
        mouse.release (mouse.position());
        EXPECT_EQ (host.sequence(), c.gestures);

        mouse.pause(); // so the next press is a click of its own
        mouse.press (middle);
        mouse.dragBy (-10.0f);
        mouse.release (mouse.position());
        EXPECT_NEAR (flutter.getValue(), 0.53f, 1.0e-5f);
        EXPECT_EQ (host.sequence(), std::string (c.gestures) + "b" + std::string (10, 'c') + "e");
    }
}

TEST_F (KnobTest, HostAutomationFromAnotherThreadArrivesLaterAsTheLatestValue)
{
    auto& flutter = parameter (marrowick::kParameter_Flutter);
    CountingKnob knob (processor.getValueTreeState(), marrowick::kParameter_Flutter);
    knob.setBounds (0, 0, 66, 66);
    giveTestColours (knob);

    std::thread host ([&] {
        for (float v : { 0.1f, 0.4f, 0.75f })
            flutter.setValueNotifyingHost (v);
    });
    host.join();
    // The join guarantees that all three changes have been made by now, so a knob called directly
    // from the host's thread would already have counted them.
    EXPECT_EQ (knob.calls, 0); // nothing until the message loop runs

    // Waits in steps of 10 ms, for about a second at most, until the first call arrives.
    for (int i = 0; i < 100 && knob.calls == 0; ++i)
        runMessageLoop (10);
    // Leaves time for surplus calls to arrive, so that the count of 1 below means the three
    // changes were merged.
    runMessageLoop (50);

    EXPECT_EQ (knob.calls, 1);
    // The attachment passes the value in the parameter's own range, where the normalised 0.75 is
    // 75.
    EXPECT_FLOAT_EQ (knob.lastValue, 75.0f);

    const auto centre = pointerCentre (snapshot::render (knob));
    // 225 degrees plus 0.75 * 4.7 = 3.525 radians puts the dot near (49.9, 25.8), to the upper
    // right of the centre.
    const float angle = juce::degreesToRadians (225.0f) + 0.75f * 4.7f;
    EXPECT_NEAR (centre.x, 33.0f + 18.3848f * std::sin (angle), 0.05f);
    EXPECT_NEAR (centre.y, 33.0f - 18.3848f * std::cos (angle), 0.05f);
}
