#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/Marrowick_EditorInfo.h"
#include "editor/PresetController.h"
#include "editor/controls/Marrowick_Canvas.h"
#include "editor/controls/Marrowick_Knob.h"
#include "editor/controls/Marrowick_Label.h"
#include "editor/controls/Marrowick_ShapeButton.h"
#include "editor/look/Marrowick_Fonts.h"
#include "processor/PluginProcessor.h"

namespace marrowick
{
// The window's content, always laid out at the base size; the top-level editor scales it by the zoom.
class Marrowick_Editor : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Timer
{
public:
    Marrowick_Editor (MarrowickTemplateAudioProcessor& processor, Marrowick_EditorInfo& info);
    ~Marrowick_Editor() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    PreferenceManager& preferenceManager;
    MarrowickTemplateAudioProcessor& pluginProcessor;
    float history[kHistoryLength];
    Marrowick_EditorInfo& editorInfo;
    Marrowick_Canvas canvas;
    Marrowick_ShapeButton zoomOutButton;
    Marrowick_ShapeButton zoomInButton;
    juce::Label titleLabel;
    PresetController presetController;
    // Speed, Wow, Flutter, Scrape, Feedback, Stereo, Crosstalk, Mix: the window's order, not the tree's.
    Marrowick_Knob knobs[8];
    juce::Label nameLabels[8];
    Marrowick_Label valueLabels[8];
    Fonts::Holder fonts;

    JUCE_DECLARE_NON_COPYABLE (Marrowick_Editor)
};
} // namespace marrowick
