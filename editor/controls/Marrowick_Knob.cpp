/*
 * Draws a rotary control and turns vertical drags into parameter changes. A press opens a gesture,
 * drags send positions through the attachment, and the release closes the gesture. Changes come
 * back through parameterChanged, which sets the drawn position, so a change made elsewhere moves
 * the pointer too.
 */
#include "editor/controls/Marrowick_Knob.h"

#include "editor/look/Marrowick_Colours.h"

namespace marrowick
{
namespace
{
constexpr float sweepRadians = 4.7f;    // from position 0 to position 1, clockwise
// Full travel takes about 333 units of movement, or about 3333 with Shift.
constexpr float dragStep = 0.003f;      // position per unit of upward movement
constexpr float fineDragStep = 0.0003f; // the same with Shift held

float limitToUnit (float position)
{
    return juce::jmax (juce::jmin (position, 1.0f), 0.0f);
}
} // namespace

Marrowick_Knob::Marrowick_Knob (juce::AudioProcessorValueTreeState& valueTreeState, juce::String parameterID)
    : juce::Component(),
      parameterAttachment (valueTreeState, parameterID),
      centreMark (false),
      value (0.0f),
      lastDragY (0.0f),
      resetLatch (0.0f)
{
    setColour (knobPointerColourId, marrowick::Colours::grey);
    setColour (knobColourId, marrowick::Colours::white);

    parameterAttachment.setListener (this);
}

Marrowick_Knob::~Marrowick_Knob() = default;

void Marrowick_Knob::mouseDown (const juce::MouseEvent& e)
{
    lastDragY = e.position.y;
    // The gesture opens before a possible reset, so that the reset belongs to it.
    parameterAttachment.beginGesture();

    if (e.getNumberOfClicks() > 1 || e.mods.isAltDown())
    {
        resetLatch = 1.0f;
        parameterAttachment.setValueAsPartOfGesture (parameterAttachment.getDefaultValue());
    }
}

void Marrowick_Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (resetLatch != 0.0f)
        return;

    const float movement = lastDragY - e.position.y; // upward is positive
    // Updated at each event, so movement is incremental and pressing Shift in mid-drag changes the
    // speed without a jump. Ten units up add 0.03, or 0.003 with Shift.
    lastDragY = e.position.y;

    const float step = e.mods.isShiftDown() ? fineDragStep : dragStep;
    value = limitToUnit (value + step * movement);
    repaint();

    // The parameter's snapped position comes back through parameterChanged before this returns.
    parameterAttachment.setValueAsPartOfGesture (value);
}

void Marrowick_Knob::mouseUp (const juce::MouseEvent&)
{
    resetLatch = 0.0f;
    parameterAttachment.endGesture();
}

void Marrowick_Knob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour (findColour (knobColourId));
    g.fillEllipse (7.0f, 7.0f, w - 14.0f, h - 14.0f);
    g.fillRoundedRectangle (9.0f, h - 13.0f, 2.0f, 2.0f, 1.0f);
    g.fillRoundedRectangle (w - 11.0f, h - 13.0f, 2.0f, 2.0f, 1.0f);

    if (centreMark)
        g.fillRoundedRectangle (w / 2.0f - 1.0f, 1.0f, 2.0f, 2.0f, 1.0f);

    g.setColour (findColour (knobPointerColourId));
    // Only what is drawn after this turns, so the disc and the fixed dots must come first. At
    // position 0 the pointer sits at the lower left; at 0.5 it has turned about 135 degrees and
    // points straight up.
    g.addTransform (juce::AffineTransform::rotation (value * sweepRadians, w / 2.0f, h / 2.0f));
    g.fillEllipse (16.0f, h - 24.0f, 8.0f, 8.0f);
}

void Marrowick_Knob::parameterChanged (juce::RangedAudioParameter* parameter, float newValue)
{
    // newValue is in the parameter's own units, so it is mapped to 0..1 before it can serve as a
    // position.
    value = limitToUnit (parameter->convertTo0to1 (newValue));
    repaint();
}
} // namespace marrowick
