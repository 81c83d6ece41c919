#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace marrowick
{
// The current preset of one plug-in instance, its neighbours in the preset's folder, preset files and the XML of
// the plug-in state. Broadcasts a change whenever the current preset path is assigned.
class PresetManager : public juce::ChangeBroadcaster
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& valueTreeState);

    juce::String getPresetPath();
    void setPresetPath (juce::String path);
    juce::String getPresetName();

    juce::Array<juce::File> getPresetList();
    void loadNextPreset();
    void loadPreviousPreset();
    void loadPreset (juce::File file);
    void showAlertForPreset (juce::String presetName);
    void savePreset (juce::File file);

    juce::XmlElement getStateXml();
    void restoreStateFromXml (juce::XmlElement* xml);

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String presetPath;
};
} // namespace marrowick
