#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A control that counts its paints, to see when it asked to be repainted.
template <typename Control>
struct PaintCounting : Control
{
    using Control::Control;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        Control::paint (g);
    }

    int paints = 0;
};
