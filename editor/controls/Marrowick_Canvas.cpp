#include "editor/controls/Marrowick_Canvas.h"

#include "editor/look/Marrowick_Colours.h"

namespace marrowick
{
Marrowick_Canvas::Marrowick_Canvas()
{
    setColour (canvasLineColourId, marrowick::Colours::grey);

    for (auto& v : envelope)
        v = 0.0f;
}

Marrowick_Canvas::~Marrowick_Canvas() = default;

void Marrowick_Canvas::setEnvelope (float* newEnvelope)
{
    for (int i = 0; i < kHistoryLength; ++i)
        envelope[i] = newEnvelope[i];
}

void Marrowick_Canvas::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour (findColour (canvasLineColourId));

    static_assert (kHistoryLength == 256, "the step spreads the history over the width");

    // w / 256 + 1 / 64: the line runs from 2 px left of the edge to about half a pixel past the right edge
    const float step = w * 0.00390625f + 0.015625f;
    juce::Path path;

    for (int i = 0; i < kHistoryLength; ++i)
    {
        const float x = (float) i * step - 2.0f;
        const float y = (envelope[i] * 0.4f + 0.5f) * h; // +-1.25 reach the bottom and top edges

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    g.strokePath (path,
                  juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform());
}
} // namespace marrowick
