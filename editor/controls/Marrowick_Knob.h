#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/Marrowick_ParameterAttachment.h"

namespace marrowick
{
// Rotary control: a vertical drag changes the parameter within one host gesture per press, Shift makes it ten
// times finer, and a double-click or Alt-click resets it to its default.
class Marrowick_Knob : public juce::Component,
                       public Marrowick_ParameterListener
{
public:
    enum ColourIds
    {
        knobPointerColourId = 0x2000300, // the pointer dot
        knobColourId = 0x2000301         // the disc, the end dots and the middle mark
    };

    Marrowick_Knob (juce::AudioProcessorValueTreeState& valueTreeState, juce::String parameterID);
    ~Marrowick_Knob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void parameterChanged (juce::RangedAudioParameter* parameter, float newValue) override;

private:
    Marrowick_ParameterAttachment parameterAttachment;

public:
    // Draws a dot above the disc that marks the middle of the travel.
    bool centreMark;

private:
    float value;      // drawn position, 0..1
    float lastDragY;  // y of the previous event of this press, in the knob's own coordinates
    float resetLatch; // not 0 after a press that reset the parameter: drags do nothing until release

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marrowick_Knob)
};
} // namespace marrowick
