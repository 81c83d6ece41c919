/*
 * Draws a button as one of six line icons, in a colour that follows the mouse. setShape stores the
 * number and asks for a repaint; paint then builds the path for that number and strokes it once at
 * the end, so a case only describes its outline. This replaces TextButton's own drawing, so the
 * button's name is not shown.
 */
#include "editor/controls/Marrowick_ShapeButton.h"

namespace marrowick
{
Marrowick_ShapeButton::Marrowick_ShapeButton()
    : juce::TextButton ("Shape"),
      shape (0)
{
    setTriggeredOnMouseDown (true);

    // JUCE's pure white, not the palette's
    setColour (buttonColourId, juce::Colours::white);
    setColour (buttonDownColourId, juce::Colours::grey);
}

Marrowick_ShapeButton::~Marrowick_ShapeButton() = default;

void Marrowick_ShapeButton::setShape (int newShape)
{
    if (newShape == shape)
        return;

    shape = newShape;
    repaint();
}

void Marrowick_ShapeButton::paint (juce::Graphics& g)
{
    g.setColour (findColour (isMouseButtonDown() ? buttonDownColourId : buttonColourId));

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    juce::Path path;

    switch (shape)
    {
        // Stretches with the button: at 20 by 20 the corner is at (7, 7) and the arms end at (7,
        // 12) and (12, 7).
        case 0: // corner mark at the top left
            path.startNewSubPath (7.0f, h - 8.0f);
            path.lineTo (7.0f, 7.0f);
            path.lineTo (w - 8.0f, 7.0f);
            break;

        // At 20 by 20 the corner is at (13, 13), with arms ending at (8, 13) and (13, 8).
        case 1: // corner mark at the bottom right
            path.startNewSubPath (8.0f, h - 7.0f);
            path.lineTo (w - 7.0f, h - 7.0f);
            path.lineTo (w - 7.0f, 8.0f);
            break;

        case 2: // chevron pointing left
            path.startNewSubPath (12.0f, 6.0f);
            path.lineTo (8.0f, 10.0f);
            path.lineTo (12.0f, 14.0f);
            break;

        case 3: // chevron pointing right
            path.startNewSubPath (8.0f, 6.0f);
            path.lineTo (12.0f, 10.0f);
            path.lineTo (8.0f, 14.0f);
            break;

        case 4: // plus sign, centred on x = 8
            path.startNewSubPath (8.0f, 6.0f);
            path.lineTo (8.0f, 14.0f);
            // A second sub-path, so no line joins the two strokes.
            path.startNewSubPath (4.0f, 10.0f);
            path.lineTo (12.0f, 10.0f);
            break;

        case 5: // box
            path.addRoundedRectangle (5.0f, 6.0f, 10.0f, 8.0f, 1.5f, 1.5f, true, true, true, true);
            break;

        default:
            return;
    }

    g.strokePath (path,
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform());
}
} // namespace marrowick
