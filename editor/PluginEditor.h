#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/Marrowick_Editor.h"
#include "editor/Marrowick_EditorInfo.h"
#include "processor/PluginProcessor.h"

// The editor window as the host sees it: the inner editor drawn through a uniform scale by the stored zoom.
class MarrowickTemplateAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MarrowickTemplateAudioProcessorEditor (MarrowickTemplateAudioProcessor& audioProcessor);
    ~MarrowickTemplateAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    MarrowickTemplateAudioProcessor& pluginProcessor;
    marrowick::Marrowick_EditorInfo editorInfo;
    marrowick::Marrowick_Editor innerEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarrowickTemplateAudioProcessorEditor)
};
