#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marrowick
{
// The window's zoom: the top-level editor is sized to the base size times the zoom, the content is scaled to fit.
struct Marrowick_EditorInfo
{
    juce::Component* editor = nullptr; // not owned
    int width = 392;
    int height = 393;
    float scale = 1.0f;
    float scaleStep = 0.2f;
    float minScale = 0.8f;
    float maxScale = 2.0f;

    // Limits the zoom (not-a-number counts as too low), then hides, resizes and shows the editor.
    void setScale (float newScale);
};
} // namespace marrowick
