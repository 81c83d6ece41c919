#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/look/Marrowick_Fonts.h"

namespace marrowick
{
// Button that draws its own text centred, cut with an ellipsis when too long; fired on mouse down.
class Marrowick_TextButton : public juce::TextButton
{
public:
    enum ColourIds
    {
        buttonColourId = 0x2000100,    // while no mouse button is held on it
        buttonDownColourId = 0x2000101 // while a mouse button is held on it
    };

    Marrowick_TextButton();
    ~Marrowick_TextButton() override;

    void paint (juce::Graphics& g) override;

    // Repaints even when the text is unchanged.
    void setText (const juce::String& newText);

private:
    juce::String text;
    Fonts::Holder fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marrowick_TextButton)
};
} // namespace marrowick
