#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/Marrowick_ParameterAttachment.h"
#include "editor/look/Marrowick_Fonts.h"

namespace marrowick
{
// Shows its parameter's value in the parameter's own text format; it cannot be edited.
class Marrowick_Label : public juce::Label,
                        public Marrowick_ParameterListener
{
public:
    Marrowick_Label (juce::AudioProcessorValueTreeState& valueTreeState, juce::String parameterID);
    ~Marrowick_Label() override;

    // Swallows the click so the label's text editor never opens.
    void mouseUp (const juce::MouseEvent& e) override;

    void parameterChanged (juce::RangedAudioParameter* parameter, float value) override;

private:
    Marrowick_ParameterAttachment parameterAttachment;
    Fonts::Holder fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marrowick_Label)
};
} // namespace marrowick
