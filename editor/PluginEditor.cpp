/*
 * Hosts the inner editor in the plugin window, paints the background behind it and restores the
 * stored zoom.
 */
#include "editor/PluginEditor.h"

#include "editor/look/Marrowick_Colours.h"

MarrowickTemplateAudioProcessorEditor::MarrowickTemplateAudioProcessorEditor (
    MarrowickTemplateAudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor (audioProcessor),
      pluginProcessor (audioProcessor),
      editorInfo { this, 392, 393, 1.0f, 0.2f, 0.8f, 2.0f },
      innerEditor (audioProcessor, editorInfo)
{
    innerEditor.setBounds (0, 0, editorInfo.width, editorInfo.height);
    addAndMakeVisible (innerEditor);

    const auto storedScale = pluginProcessor.getPreferenceManager().getPreference ("EditorScale", 1.0);
    // Comes last because it resizes this window, which leads to resized() and the inner editor's
    // transform.
    editorInfo.setScale ((float) storedScale);
}

MarrowickTemplateAudioProcessorEditor::~MarrowickTemplateAudioProcessorEditor() = default;

void MarrowickTemplateAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setColour (marrowick::Colours::background);
    g.fillAll();
}

void MarrowickTemplateAudioProcessorEditor::resized()
{
    // The inner editor's own bounds stay at 392 by 393; at zoom 2 the transform makes it cover 784
    // by 786.
    innerEditor.setTransform (juce::AffineTransform::scale (editorInfo.scale));
}
