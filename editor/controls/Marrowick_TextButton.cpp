/*
 * Draws a button that is nothing but its text, in place of TextButton's own look, with a colour
 * that follows the mouse.
 */
#include "editor/controls/Marrowick_TextButton.h"

#include "editor/look/Marrowick_Colours.h"

namespace marrowick
{
Marrowick_TextButton::Marrowick_TextButton()
    : juce::TextButton ("Text")
{
    setTriggeredOnMouseDown (true);
    setColour (buttonColourId, marrowick::Colours::white);
    setColour (buttonDownColourId, marrowick::Colours::grey);
}

Marrowick_TextButton::~Marrowick_TextButton() = default;

void Marrowick_TextButton::setText (const juce::String& newText)
{
    // Kept apart from JUCE's button text, which stays "Text" and is not drawn.
    text = newText;
    repaint();
}

void Marrowick_TextButton::paint (juce::Graphics& g)
{
    g.setColour (findColour (isMouseButtonDown() ? buttonDownColourId : buttonColourId));
    g.setFont (marrowick::Fonts::title());
    g.drawText (text,
                juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) getHeight()),
                juce::Justification::centred,
                true);
}
} // namespace marrowick
