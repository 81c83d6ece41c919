#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marrowick
{
// Icon button, fired on mouse down. Shapes: 0 zoom out, 1 zoom in, 2 previous, 3 next, 4 save, 5 load; any
// other number draws nothing. Shapes 2 to 5 are laid out for a 20 by 20 button.
class Marrowick_ShapeButton : public juce::TextButton
{
public:
    enum ColourIds
    {
        buttonColourId = 0x2000100,    // while no mouse button is held on it
        buttonDownColourId = 0x2000101 // while a mouse button is held on it
    };

    Marrowick_ShapeButton();
    ~Marrowick_ShapeButton() override;

    void paint (juce::Graphics& g) override;

    void setShape (int newShape);

private:
    int shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marrowick_ShapeButton)
};
} // namespace marrowick
