#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace marrowick
{
// The current preset of one plug-in instance, its neighbours in the preset's folder, preset files and the XML of
// the plug-in state. Broadcasts a change whenever the current preset path is assigned.
//
// The message thread (preset bar) and the host's state thread (getStateXml, restoreStateFromXml) both use the
// store: the path is guarded by its own lock and the tree is read through copyState, under the tree's lock. The
// audio thread never calls the store.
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

    // Shows a warning box (an incompatible preset, a preset that could not be saved) without waiting for the
    // user. Tests put their own function here, so that no window opens and the title and message can be read.
    using WarningBox = void (*) (const juce::String& title, const juce::String& message);
    static WarningBox warningBox;

private:
    void loadNeighbour (int direction);

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String presetPath;
    juce::CriticalSection presetPathLock;
};
} // namespace marrowick
