/*
 * Keeps a label's text equal to one parameter's value: the attachment calls back with a value and
 * the parameter itself turns it into text.
 */
#include "editor/controls/Marrowick_Label.h"

#include "editor/look/Marrowick_Colours.h"

namespace marrowick
{
namespace
{
constexpr int maximumTextLength = 100;
}

Marrowick_Label::Marrowick_Label (juce::AudioProcessorValueTreeState& valueTreeState, juce::String parameterID)
    : juce::Label (juce::String(), juce::String()),
      parameterAttachment (valueTreeState, parameterID)
{
    setFont (marrowick::Fonts::label());
    setColour (juce::Label::textColourId, marrowick::Colours::white);
    setJustificationType (juce::Justification::centred);

    // Last step, because the attachment answers at once by calling parameterChanged, which sets
    // the first text.
    parameterAttachment.setListener (this);
}

Marrowick_Label::~Marrowick_Label() = default;

void Marrowick_Label::mouseUp (const juce::MouseEvent&)
{
}

void Marrowick_Label::parameterChanged (juce::RangedAudioParameter* parameter, float value)
{
    // getText expects a 0..1 position, so the value is converted first.
    setText (parameter->getText (parameter->convertTo0to1 (value), maximumTextLength), juce::dontSendNotification);
}
} // namespace marrowick
